#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class QDateTime;

namespace quorix::record {

// The program's texts break lines with CR LF, as the record file does.
inline const QString lineBreak = QStringLiteral("\r\n");

// The first line of each text as the window starts, and of a record file
// saved before anything was written.
inline const QString speakersListPlaceholder = QStringLiteral("<发言名单>");
inline const QString recordPlaceholder = QStringLiteral("<会议记录>");

// The stamp in front of every entry: an empty line to part it from the one
// before, then the stamp's line, "MM-DD-YYYY  HH:MM:SS", on a line of its own.
QString entryStamp(const QDateTime &moment);

// The stamp's line alone: the date, two blanks and the time.
QString stampLine(const QDateTime &moment);

// Whether a line is exactly a stamp's line as entries are made (years 0 to
// 9999), so that readers of the record (the minutes) find the entries.
bool isEntryStamp(QStringView line);

// A stamped entry: the stamp followed by the content exactly as given.
QString entry(const QDateTime &moment, const QString &content);

// An input that is empty once its leading spaces are removed is refused.
// Only spaces count: tabs and line breaks are content.
bool isBlankInput(const QString &input);

// The ready-made entries of the "插入模板" menu, in menu order.
enum class Template {
    Motion,
    ModeratedCaucus,
    UnmoderatedCaucus,
    WorkingPaper,
    DraftResolution,
};

// The template's lines; the blanks in them are the gaps the chair fills in.
QStringList templateLines(Template kind);

// The lines joined by line breaks, with none after the last.
QString templateContent(Template kind);

} // namespace quorix::record
