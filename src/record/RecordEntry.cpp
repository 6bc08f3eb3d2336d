/*
 * Builds the texts that go into the record and recognises their stamps. entry puts entryStamp
 * before the content, and entryStamp sets stampLine between line breaks. isEntryStamp checks that
 * same layout by position, so a change to the stamp's format has to be made in both.
 */
#include "record/RecordEntry.h"

#include "common/Numbers.h"

#include <QDateTime>

#include <algorithm>

namespace quorix::record {

namespace {

// Takes ASCII digits only; full-width ones, which QChar::isDigit accepts, fail.
bool isDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString stampLine(const QDateTime &moment)
{
    // One reading of the clock gives both halves, so an entry made on the
    // stroke of midnight cannot pair the old date with the new day's time.
    return dateText(moment) + QStringLiteral("  ") + timeText(moment);
}

QString entryStamp(const QDateTime &moment)
{
    return lineBreak + lineBreak + stampLine(moment) + lineBreak;
}

bool isEntryStamp(QStringView text)
{
    // The length comes first because the slices need all 20 characters. Dashes stand at 2 and 5,
    // the two blanks at 10 and the colons at 14 and 17. Digits are not checked for range, so
    // "99-99-0000  99:99:99" passes.
    return text.size() == 20 && isDigits(text.sliced(0, 2)) && text[2] == u'-' && isDigits(text.sliced(3, 2)) &&
        text[5] == u'-' && isDigits(text.sliced(6, 4)) && text.sliced(10, 2) == u"  " && isDigits(text.sliced(12, 2)) &&
        text[14] == u':' && isDigits(text.sliced(15, 2)) && text[17] == u':' && isDigits(text.sliced(18, 2));
}

QString entry(const QDateTime &moment, const QString &content)
{
    return entryStamp(moment) + content;
}

bool isBlankInput(const QString &input)
{
    for (const QChar c : input) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

QStringList templateLines(Template kind)
{
    switch (kind) {
    case Template::Motion:
        return {QStringLiteral("动议")};
    case Template::ModeratedCaucus:
        return {QStringLiteral("就      问题进行有主持核心磋商"), QStringLiteral("总时间:   分钟"),
            QStringLiteral("每位代表发言时间:  秒")};
    case Template::UnmoderatedCaucus:
        return {QStringLiteral("自由磋商"), QStringLiteral("总时间:  分钟")};
    case Template::WorkingPaper:
        return {QStringLiteral("工作文件"), QStringLiteral("起草国:")};
    case Template::DraftResolution:
        return {QStringLiteral("决议草案"), QStringLiteral("起草国:"), QStringLiteral("复议国:")};
    }
    // Reached only by a value that names no enumerator.
    return {};
}

QString templateContent(Template kind)
{
    return templateLines(kind).join(lineBreak);
}

} // namespace quorix::record
