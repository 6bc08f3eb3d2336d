/*
 * Writes and reads back the text of meeting-record entries about speaking time and caucuses. The
 * content functions build the lines, and the parsers take them apart using the same literals, so a
 * changed literal leaves entries already in a record unrecognised. Reading goes one way: Lines
 * splits the record, forEachEntry collects the content under each stamp, and spokenTime or
 * caucusTemplate decides whether it fits a known form. What does not fit is skipped without an
 * error. The functions share no state beyond constants, and results own copies of their strings,
 * so the record need only outlive the call.
 */
#include "record/SpeechEntries.h"

#include "record/RecordEntry.h"

#include <QHash>

#include <limits>

namespace quorix::record {

namespace {

// The blank at the end is part of the match. It also keeps a prefix that was found from
// overlapping the closing bracket, so the length computed in takeTimeUsed cannot be negative.
const QString usedPrefix = QStringLiteral("（用时 ");
const QString usedEnd = QStringLiteral("）");
const QString speechEnd = QStringLiteral("发言");
const QString yieldWord = QStringLiteral("让渡给");
const QString leftWord = QStringLiteral("，剩余 ");
const QString chairName = QStringLiteral("主席");
const QString questionsName = QStringLiteral("提问");

// QChar::isDigit also accepts the digits of other scripts, for which subtracting '0' as the
// parsers here do would give a wrong value.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A name in an entry is what the workflow wrote; one of blanks only, or
// none, cannot have been a delegation taken off the speakers list.
bool isName(QStringView name)
{
    return !name.trimmed().isEmpty();
}

// The lines of a text, CR LF or lone LF, without their line breaks: one
// pass, no copies.
class Lines {
public:
    explicit Lines(QStringView text)
        : m_text(text)
    {
    }
    bool next(QStringView &line)
    {
        // The test is > and not >=, so an empty text still gives one empty line, and a text ending
        // in a line break gives an empty last line.
        if (m_position > m_text.size())
            return false;
        qsizetype end = m_text.indexOf(u'\n', m_position);
        if (end < 0)
            end = m_text.size();
        line = m_text.sliced(m_position, end - m_position);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // With no line break left this becomes size + 1, which is what ends the next call.
        m_position = end + 1;
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_position = 0;
};

// Caps at the largest int instead of overflowing. It needs b to be 0 or more, since the
// subtraction would itself overflow for a negative b; parsed times never are negative.
int saturatedSum(int a, int b)
{
    return a > std::numeric_limits<int>::max() - b ? std::numeric_limits<int>::max() : a + b;
}

// "（用时 1:25）" at the end of `content`: its seconds, and the content
// before it.
std::optional<int> takeTimeUsed(QStringView &content)
{
    if (!content.endsWith(usedEnd))
        return std::nullopt;
    // The last prefix is taken, so a name that itself contains one stays in the content.
    const qsizetype start = content.lastIndexOf(usedPrefix);
    if (start < 0)
        return std::nullopt;
    const auto seconds = parseSpeechTime(
        content.sliced(start + usedPrefix.size(), content.size() - usedEnd.size() - start - usedPrefix.size()));
    // The content is cut only once the time has parsed; on every failure the caller's view is
    // unchanged.
    if (seconds)
        content.truncate(start);
    return seconds;
}

// The time suffix has to come off first, because the forms are told apart by what then ends the
// content. "A发言（用时 1:25）" becomes "A发言" with 85 seconds, a speech by A.
std::optional<SpokenTime> spokenTime(QStringView content)
{
    const auto seconds = takeTimeUsed(content);
    if (!seconds)
        return std::nullopt;
    if (content.endsWith(speechEnd)) {
        const QStringView delegation = content.chopped(speechEnd.size());
        if (!isName(delegation))
            return std::nullopt;
        return SpokenTime{SpokenTime::Kind::Speech, delegation.toString(), *seconds};
    }
    // A yield: ‹from›让渡给‹to›，剩余 m:ss. A name that holds 让渡给 would make
    // the split a guess, so such an entry is not counted.
    const qsizetype left = content.lastIndexOf(leftWord);
    // The time left must parse for the line to count as a yield, but its value is not used; the
    // seconds reported are those of the suffix.
    if (left < 0 || !parseSpeechTime(content.sliced(left + leftWord.size())))
        return std::nullopt;
    const QStringView names = content.first(left);
    const qsizetype yield = names.indexOf(yieldWord);
    if (yield < 0 || names.indexOf(yieldWord, yield + 1) >= 0)
        return std::nullopt;
    const QStringView from = names.first(yield);
    const QStringView to = names.sliced(yield + yieldWord.size());
    // A yield to the chair gives no delegation any speaking time, so it is not reported.
    if (!isName(from) || !isName(to) || to == chairName)
        return std::nullopt;
    // Time spent on questions goes to the delegation that yielded, while time yielded to another
    // delegation goes to the receiver: "A让渡给B，剩余 0:30（用时 0:20）" gives B 20 seconds.
    if (to == questionsName)
        return SpokenTime{SpokenTime::Kind::Questions, from.toString(), *seconds};
    return SpokenTime{SpokenTime::Kind::Yielded, to.toString(), *seconds};
}

// Calls `visit` with the lines under each stamp's line up to the empty line
// or the end of the text that closes the entry, when there are at most
// `maxLines` of them (what the callers can use). Entries without a content
// line are skipped.
template <int maxLines, typename Visit> void forEachEntry(QStringView record, Visit visit)
{
    Lines lines(record);
    QStringView line;
    while (lines.next(line)) {
        if (!isEntryStamp(line))
            continue;
        // Read ahead on a copy: a stamp's line typed inside the content is
        // still looked at as a stamp of its own.
        Lines ahead = lines;
        QStringView content[maxLines];
        int count = 0;
        QStringView next;
        while (ahead.next(next) && !next.isEmpty()) {
            if (count == maxLines) {
                // Marks the entry as too long, so that it is dropped whole instead of being
                // visited with its first lines only. Stopping here also keeps the read-ahead to
                // maxLines + 1 lines for each stamp.
                count = -1;
                break;
            }
            content[count++] = next;
        }
        if (count > 0)
            visit(content, count);
    }
}

// "总时间: 10 分钟": the number between `head` and `tail`, blanks around it
// as typed; a whole number from 1 up.
std::optional<int> filledNumber(QStringView line, QStringView head, QStringView tail)
{
    // The size check rejects a line in which head and tail would share characters, which would
    // make the length below negative.
    if (!line.startsWith(head) || !line.endsWith(tail) || line.size() < head.size() + tail.size())
        return std::nullopt;
    const QStringView number = line.sliced(head.size(), line.size() - head.size() - tail.size()).trimmed();
    // Six digits at most keep the value within 999999, so the loop cannot overflow an int.
    if (number.isEmpty() || number.size() > 6)
        return std::nullopt;
    int value = 0;
    for (const QChar c : number) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value == 0)
        return std::nullopt;
    return value;
}

// The line count picks the form: three lines for a moderated caucus, two for an unmoderated one.
// The total is typed in minutes and returned in seconds, so 10 gives 600, while the speaking time
// is already in seconds. An empty topic is accepted.
std::optional<CaucusTemplateValues> caucusTemplate(const QStringView *lines, int count)
{
    static const QString totalHead = QStringLiteral("总时间:");
    static const QString minutes = QStringLiteral("分钟");
    if (count == 3) {
        static const QString topicHead = QStringLiteral("就");
        static const QString topicTail = QStringLiteral("问题进行有主持核心磋商");
        const QStringView first = lines[0];
        if (!first.startsWith(topicHead) || !first.endsWith(topicTail) ||
            first.size() < topicHead.size() + topicTail.size())
            return std::nullopt;
        const auto total = filledNumber(lines[1], totalHead, minutes);
        const auto speaking = filledNumber(lines[2], QStringLiteral("每位代表发言时间:"), QStringLiteral("秒"));
        if (!total || !speaking || *total > std::numeric_limits<int>::max() / 60)
            return std::nullopt;
        const QStringView topic =
            first.sliced(topicHead.size(), first.size() - topicHead.size() - topicTail.size()).trimmed();
        return CaucusTemplateValues{CaucusKind::Moderated, topic.toString(), *total * 60, *speaking};
    }
    if (count == 2 && lines[0] == QStringLiteral("自由磋商")) {
        const auto total = filledNumber(lines[1], totalHead, minutes);
        if (!total || *total > std::numeric_limits<int>::max() / 60)
            return std::nullopt;
        return CaucusTemplateValues{CaucusKind::Unmoderated, QString(), *total * 60, 0};
    }
    return std::nullopt;
}

QString caucusName(CaucusKind kind)
{
    return kind == CaucusKind::Moderated ? QStringLiteral("有主持核心磋商") : QStringLiteral("自由磋商");
}

} // namespace

// Minutes are not wrapped into hours and seconds always have two digits: 5 gives "0:05" and 3600
// gives "60:00". A negative time is written as "0:00", so parseSpeechTime can read back whatever
// this writes.
QString speechTimeText(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QString::number(seconds / 60) + u':' + QString::number(seconds % 60).rightJustified(2, u'0');
}

std::optional<int> parseSpeechTime(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    // Requires at least one character before the first colon and exactly two after it: in "1:25"
    // the colon is at 1 and 4 - 1 is 3.
    if (colon < 1 || text.size() - colon != 3)
        return std::nullopt;
    long long minutes = 0;
    for (const QChar c : text.first(colon)) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        minutes = minutes * 10 + (c.unicode() - u'0');
        // Checked after each digit, so a long run of digits is refused before the long long could
        // overflow.
        if (minutes > std::numeric_limits<int>::max() / 60)
            return std::nullopt;
    }
    const QChar tens = text[colon + 1];
    const QChar ones = text[colon + 2];
    if (!isAsciiDigit(tens) || !isAsciiDigit(ones) || tens > u'5')
        return std::nullopt;
    const long long total = minutes * 60 + (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
    // The largest minute count passes the check above but leaves room for only 7 seconds:
    // "35791394:07" is accepted and "35791394:08" is not.
    if (total > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(total);
}

QString speechContent(const QString &delegation)
{
    return delegation + speechEnd;
}

// spokenTime counts an entry only when this suffix ends its line, so nothing may be appended after
// it.
QString timeUsedSuffix(int seconds)
{
    return usedPrefix + speechTimeText(seconds) + usedEnd;
}

// `to` is used only when the target is neither the chair nor questions. Those two are written as
// fixed words in the place of a name, and spokenTime reads them back by that word alone.
QString yieldContent(const QString &from, YieldTarget target, const QString &to, int secondsLeft)
{
    const QString whom = target == YieldTarget::Chair ? chairName
        : target == YieldTarget::Questions            ? questionsName
                                                      : to;
    return from + yieldWord + whom + leftWord + speechTimeText(secondsLeft);
}

QString caucusStartContent(CaucusKind kind, const QString &topic, int totalSeconds, int speakingSeconds)
{
    QString content = caucusName(kind) + QStringLiteral("开始：");
    const QString trimmedTopic = topic.trimmed();
    if (!trimmedTopic.isEmpty())
        content += QStringLiteral("就") + trimmedTopic + QStringLiteral("问题，");
    content += QStringLiteral("总时间 ") + speechTimeText(totalSeconds);
    if (kind == CaucusKind::Moderated)
        content += QStringLiteral("，每位代表发言时间 ") + speechTimeText(speakingSeconds);
    return content;
}

// This ends in the same suffix as a speech, but the word before it is neither 发言 nor part of a
// yield, so spokenTime does not count caucus time as anyone's speech.
QString caucusEndContent(CaucusKind kind, int secondsUsed)
{
    return caucusName(kind) + QStringLiteral("结束") + timeUsedSuffix(secondsUsed);
}

QList<SpokenTime> speechesInRecord(QStringView record)
{
    QList<SpokenTime> speeches;
    // Speeches and yields are written as one line, so an entry with more content lines is passed
    // over.
    forEachEntry<1>(record, [&](const QStringView *lines, int) {
        if (auto spoken = spokenTime(lines[0]))
            speeches.append(std::move(*spoken));
    });
    return speeches;
}

// Totals come in the order in which delegations first appear. Names are compared exactly, so a
// differing blank makes a separate row.
QList<SpeakingTotal> speakingStatistics(QStringView record)
{
    QList<SpeakingTotal> totals;
    // Holds indexes into `totals` and not pointers, because an append may move the elements.
    QHash<QString, qsizetype> rows;
    for (const SpokenTime &spoken : speechesInRecord(record)) {
        auto row = rows.constFind(spoken.delegation);
        if (row == rows.cend()) {
            row = rows.insert(spoken.delegation, totals.size());
            totals.append(SpeakingTotal{spoken.delegation, 0, 0});
        }
        SpeakingTotal &total = totals[*row];
        // Answering questions adds time but no speech: a speech of 1:00 followed by 0:20 of
        // questions gives one speech and 80 seconds.
        if (spoken.kind != SpokenTime::Kind::Questions)
            ++total.speeches;
        total.seconds = saturatedSum(total.seconds, spoken.seconds);
    }
    return totals;
}

std::optional<CaucusTemplateValues> lastCaucusTemplate(QStringView record)
{
    std::optional<CaucusTemplateValues> last;
    forEachEntry<3>(record, [&](const QStringView *lines, int count) {
        // Each match replaces the one before it, and an entry that does not match leaves the last
        // good values in place.
        if (auto values = caucusTemplate(lines, count))
            last = std::move(values);
    });
    return last;
}

} // namespace quorix::record
