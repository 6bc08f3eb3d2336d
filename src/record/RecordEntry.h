#pragma once

#include <QString>
#include <QStringList>

class QDateTime;

namespace quorix::record {

// The program's texts break lines with CR LF, as the record file does.
inline const QString lineBreak = QStringLiteral("\r\n");

// The stamp in front of every entry: an empty line to part it from the one
// before, then "MM-DD-YYYY  HH:MM:SS" on a line of its own.
QString entryStamp(const QDateTime &moment);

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
