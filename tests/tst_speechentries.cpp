/*
 * Checks the text the record:: writers produce for speeches, yields and caucuses, and the readers
 * that turn a whole record back into speaking times, per-delegation totals and caucus template
 * values. Most checks are table-driven: a slot ending in _data fills rows, and Qt Test then runs
 * the slot of the same base name once per row, where QFETCH pulls the values out by column name.
 * Many records are built with the writers and then read back, while malformed and hand-edited ones
 * are spelled out or patched. The tests share no mutable state, so their order does not matter.
 */
#include "record/RecordEntry.h"
#include "record/SpeechEntries.h"

#include "RecordEntries.h"
#include "RecordText.h"

#include <QDateTime>
#include <QTest>

using namespace quorix;
using record::CaucusKind;
using record::CaucusTemplateValues;
using record::SpeakingTotal;
using record::SpokenTime;
using record::YieldTarget;
using records::recordOf;

// Lets these types travel through QVariant, which is how addColumn and QFETCH pass row values. The
// macro specialises a Qt template, so it has to stand at global scope, outside the namespaces
// below.
Q_DECLARE_METATYPE(SpokenTime)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<CaucusTemplateValues>)

namespace {

// Takes its argument by value, so the replacement works on a copy and the caller's record keeps
// its CR LF breaks. It changes CR LF pairs and leaves a CR standing alone as it is.
QString withLoneLineFeeds(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Builds the content of a finished speech: 法国 with 85 seconds gives 法国发言（用时 1:25）. Without the
// suffix the text is a speech still running, which the reader has to ignore.
QString speech(const QString &delegation, int seconds)
{
    return record::speechContent(delegation) + record::timeUsedSuffix(seconds);
}

// The seconds are the time used, not the time left: a yield written with 40 left and 38 used is
// expected back as 38.
SpokenTime spoken(SpokenTime::Kind kind, const QString &delegation, int seconds)
{
    return SpokenTime{kind, delegation, seconds};
}

// Two blanks stand between date and time. They are part of the format: a row below has the same
// stamp with one blank and expects no speech to be found.
const QString stamp = QStringLiteral("01-04-2027  10:00:00");

} // namespace

namespace QTest {
// QCOMPARE calls this to print values when a comparison fails, and for lists it prints the first
// pair that differs. The caller frees the result with delete[], so it has to come from qstrdup;
// the copy is made before the temporary byte array is destroyed at the end of the statement. The
// specialisations must precede the first QCOMPARE that uses them.
template <> char *toString(const SpokenTime &spoken)
{
    return qstrdup(QStringLiteral("(%1 %2 %3)")
                       .arg(int(spoken.kind))
                       .arg(spoken.delegation)
                       .arg(spoken.seconds)
                       .toUtf8()
                       .constData());
}
template <> char *toString(const SpeakingTotal &total)
{
    return qstrdup(
        QStringLiteral("(%1 %2 %3)").arg(total.delegation).arg(total.speeches).arg(total.seconds).toUtf8().constData());
}
// An empty optional prints as none. The topic is put in quotes so that an empty one, or one with
// stray blanks, shows up in the failure message.
template <> char *toString(const std::optional<CaucusTemplateValues> &values)
{
    if (!values)
        return qstrdup("none");
    return qstrdup(QStringLiteral("(%1 \"%2\" %3 %4)")
                       .arg(int(values->kind))
                       .arg(values->topic)
                       .arg(values->totalSeconds)
                       .arg(values->speakingSeconds)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TestSpeechEntries : public QObject {
    Q_OBJECT

private slots:
    void speechTimeText_data();
    void speechTimeText();
    void parseSpeechTime_data();
    void parseSpeechTime();
    void contents_data();
    void contents();
    void everyFormReadsBack_data();
    void everyFormReadsBack();
    void entriesThatDoNotMatchAreIgnored_data();
    void entriesThatDoNotMatchAreIgnored();
    void statisticsOfAWorkflowRecord();
    void statisticsOfAnEditedRecord();
    void lastCaucusTemplate_data();
    void lastCaucusTemplate();
    void aLargeRecordIsReadWhole();
};

void TestSpeechEntries::speechTimeText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << QStringLiteral("0:00");
    QTest::newRow("seconds only") << 5 << QStringLiteral("0:05");
    QTest::newRow("minute and seconds") << 85 << QStringLiteral("1:25");
    QTest::newRow("whole minutes") << 720 << QStringLiteral("12:00");
    QTest::newRow("last second of an hour") << 3599 << QStringLiteral("59:59");
    // There is no hours field: 6000 / 60 is 100, so the minutes simply grow past two digits.
    QTest::newRow("minutes past an hour stay minutes") << 6000 << QStringLiteral("100:00");
    QTest::newRow("negative gives zero") << -3 << QStringLiteral("0:00");
}

void TestSpeechEntries::speechTimeText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(record::speechTimeText(seconds), text);
    // A negative input is written as 0:00, which reads back as 0 and not as the original number,
    // so only rows from zero up can make the round trip.
    if (seconds >= 0)
        QCOMPARE(record::parseSpeechTime(text), std::optional<int>(seconds));
}

// The rows down to "largest" must parse. From the empty text on, the result must be an empty
// optional rather than a zero, because 0:00 is a valid time.
void TestSpeechEntries::parseSpeechTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("seconds");

    QTest::newRow("0:00") << QStringLiteral("0:00") << std::optional<int>(0);
    QTest::newRow("0:59") << QStringLiteral("0:59") << std::optional<int>(59);
    QTest::newRow("1:25") << QStringLiteral("1:25") << std::optional<int>(85);
    QTest::newRow("leading zero minutes") << QStringLiteral("01:25") << std::optional<int>(85);
    // 123 * 60 + 45 = 7425; the number of minute digits is not limited to two.
    QTest::newRow("many minutes") << QStringLiteral("123:45") << std::optional<int>(7425);
    // 35791394 * 60 + 7 is 2147483647, the largest 32-bit int. The row "past the largest" adds one
    // second and has to fail instead of wrapping round.
    QTest::newRow("largest") << QStringLiteral("35791394:07") << std::optional<int>(2147483647);

    const std::optional<int> none;
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("no minutes") << QStringLiteral(":25") << none;
    QTest::newRow("no colon") << QStringLiteral("125") << none;
    QTest::newRow("one seconds digit") << QStringLiteral("1:5") << none;
    QTest::newRow("three seconds digits") << QStringLiteral("1:250") << none;
    QTest::newRow("sixty seconds") << QStringLiteral("1:60") << none;
    // The record's own text uses full-width punctuation, so such a colon or digit is easily typed,
    // but a time is made of ASCII characters only.
    QTest::newRow("full-width colon") << QStringLiteral("1：25") << none;
    QTest::newRow("full-width digit") << QStringLiteral("１:25") << none;
    QTest::newRow("blank before") << QStringLiteral(" 1:25") << none;
    QTest::newRow("blank after") << QStringLiteral("1:25 ") << none;
    QTest::newRow("sign") << QStringLiteral("-1:25") << none;
    QTest::newRow("letter in seconds") << QStringLiteral("1:2a") << none;
    QTest::newRow("decimal point") << QStringLiteral("1.25") << none;
    QTest::newRow("hours") << QStringLiteral("1:25:00") << none;
    QTest::newRow("past the largest") << QStringLiteral("35791394:08") << none;
    // Here the minutes alone are too large for an int, before they are multiplied by 60, so
    // checking just the final sum would come too late.
    QTest::newRow("minutes overflow") << QStringLiteral("99999999999:00") << none;
}

void TestSpeechEntries::parseSpeechTime()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, seconds);
    QCOMPARE(record::parseSpeechTime(text), seconds);
}

// The expected texts are spelled out in full. The reading tests build many of their records with
// these same writers, so a change made to writer and reader alike could pass there, but it fails
// here.
void TestSpeechEntries::contents_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    QTest::newRow("speech") << record::speechContent(QStringLiteral("法国")) << QStringLiteral("法国发言");
    // The suffix has full-width parentheses and a blank after 用时. The reader insists on both, so
    // neither can change on one side only.
    QTest::newRow("time used") << record::timeUsedSuffix(85) << QStringLiteral("（用时 1:25）");
    QTest::newRow("yield to a delegation")
        << record::yieldContent(QStringLiteral("法国"), YieldTarget::Delegation, QStringLiteral("德国"), 40)
        << QStringLiteral("法国让渡给德国，剩余 0:40");
    // Passes 德国 on purpose: for the chair the target name is dropped and 主席 is written in its
    // place.
    QTest::newRow("yield to the chair ignores the name")
        << record::yieldContent(QStringLiteral("法国"), YieldTarget::Chair, QStringLiteral("德国"), 40)
        << QStringLiteral("法国让渡给主席，剩余 0:40");
    QTest::newRow("yield to questions") << record::yieldContent(
                                               QStringLiteral("法国"), YieldTarget::Questions, QString(), 40)
                                        << QStringLiteral("法国让渡给提问，剩余 0:40");
    QTest::newRow("moderated caucus") << record::caucusStartContent(
                                             CaucusKind::Moderated, QStringLiteral("气候变化"), 180, 45)
                                      << QStringLiteral(
                                             "有主持核心磋商开始：就气候变化问题，总时间 3:00，每位代表发言时间 0:45");
    // A topic made of blanks counts as no topic, and then the whole clause 就…问题， disappears
    // instead of being left with a gap.
    QTest::newRow("moderated caucus without a topic")
        << record::caucusStartContent(CaucusKind::Moderated, QStringLiteral("  "), 180, 45)
        << QStringLiteral("有主持核心磋商开始：总时间 3:00，每位代表发言时间 0:45");
    // The 45 seconds of speaking time are passed in but must not appear, since an unmoderated
    // caucus has no time per speaker.
    QTest::newRow("unmoderated caucus") << record::caucusStartContent(CaucusKind::Unmoderated, QString(), 600, 45)
                                        << QStringLiteral("自由磋商开始：总时间 10:00");
    QTest::newRow("unmoderated caucus with a topic, trimmed")
        << record::caucusStartContent(CaucusKind::Unmoderated, QStringLiteral(" 气候变化 "), 600, 0)
        << QStringLiteral("自由磋商开始：就气候变化问题，总时间 10:00");
    QTest::newRow("moderated caucus ends")
        << record::caucusEndContent(CaucusKind::Moderated, 180) << QStringLiteral("有主持核心磋商结束（用时 3:00）");
    // 552 seconds are 9 * 60 + 12, hence 9:12.
    QTest::newRow("unmoderated caucus ends")
        << record::caucusEndContent(CaucusKind::Unmoderated, 552) << QStringLiteral("自由磋商结束（用时 9:12）");
}

void TestSpeechEntries::contents()
{
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QCOMPARE(content, expected);
}

void TestSpeechEntries::everyFormReadsBack_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QList<SpokenTime>>("speeches");

    // A session as the workflow writes it: speeches, a yield of each kind,
    // a caucus around a speech, the roster's roll call, a note.
    const QString yieldToGermany =
        record::yieldContent(QStringLiteral("法国"), YieldTarget::Delegation, QStringLiteral("德国"), 40) +
        record::timeUsedSuffix(38);
    // Time spent on questions belongs to the delegation that yielded, so this entry reads back as
    // 中国 with 30 seconds.
    const QString yieldToQuestions =
        record::yieldContent(QStringLiteral("中国"), YieldTarget::Questions, QString(), 20) +
        record::timeUsedSuffix(30);
    // Has no time-used suffix, as a yield to the chair gives nobody further speaking time. It
    // therefore has no counterpart in the expected list.
    const QString yieldToChair = record::yieldContent(QStringLiteral("日本"), YieldTarget::Chair, QString(), 15);
    const QString session = recordOf({
        QStringLiteral("点名：出席 3 个代表团，缺席 1 个：日本。"),
        speech(QStringLiteral("法国"), 50),
        yieldToGermany,
        speech(QStringLiteral("中国"), 70),
        yieldToQuestions,
        record::caucusStartContent(CaucusKind::Moderated, QStringLiteral("气候变化"), 180, 45),
        speech(QStringLiteral("日本"), 30),
        yieldToChair,
        record::caucusEndContent(CaucusKind::Moderated, 180),
        QStringLiteral("中国代表发言"),
        speech(QStringLiteral("法国"), 612),
    });
    // Six of the eleven entries come back, in record order. The roll call, the caucus's start and
    // end, the yield to the chair and the note 中国代表发言 give nothing. The yield to 德国 is credited to
    // 德国, not to 法国.
    const QList<SpokenTime> expected = {
        spoken(SpokenTime::Kind::Speech, QStringLiteral("法国"), 50),
        spoken(SpokenTime::Kind::Yielded, QStringLiteral("德国"), 38),
        spoken(SpokenTime::Kind::Speech, QStringLiteral("中国"), 70),
        spoken(SpokenTime::Kind::Questions, QStringLiteral("中国"), 30),
        spoken(SpokenTime::Kind::Speech, QStringLiteral("日本"), 30),
        spoken(SpokenTime::Kind::Speech, QStringLiteral("法国"), 612),
    };
    QTest::newRow("CR LF") << session << expected;
    QTest::newRow("lone LF") << withLoneLineFeeds(session) << expected;
    QTest::newRow("a line break after the last entry") << session + record::lineBreak << expected;
    // Cuts the first line off, so the same entries must be found without whatever the record
    // opened with.
    QTest::newRow("from an emptied record") << session.sliced(session.indexOf(u'\n') + 1) << expected;

    // Names that hold the format's own words are read from the end of the
    // entry, where the workflow's text is.
    QTest::newRow("names that look like the format")
        << recordOf({
               speech(QStringLiteral("发言国"), 10),
               speech(QStringLiteral("法国发言"), 11),
               speech(QStringLiteral("A让渡给B"), 12),
               speech(QStringLiteral("用时 1:00"), 13),
               record::yieldContent(QStringLiteral("法国"), YieldTarget::Delegation, QStringLiteral("德国发言"), 5) +
                   record::timeUsedSuffix(14),
               record::yieldContent(QStringLiteral("法国，剩余"), YieldTarget::Delegation, QStringLiteral("德国"), 5) +
                   record::timeUsedSuffix(15),
               speech(QStringLiteral("Côte d'Ivoire, \"CI\""), 16),
           })
        << QList<SpokenTime>{
               spoken(SpokenTime::Kind::Speech, QStringLiteral("发言国"), 10),
               spoken(SpokenTime::Kind::Speech, QStringLiteral("法国发言"), 11),
               spoken(SpokenTime::Kind::Speech, QStringLiteral("A让渡给B"), 12),
               spoken(SpokenTime::Kind::Speech, QStringLiteral("用时 1:00"), 13),
               spoken(SpokenTime::Kind::Yielded, QStringLiteral("德国发言"), 14),
               spoken(SpokenTime::Kind::Yielded, QStringLiteral("德国"), 15),
               spoken(SpokenTime::Kind::Speech, QStringLiteral("Côte d'Ivoire, \"CI\""), 16),
           };
}

void TestSpeechEntries::everyFormReadsBack()
{
    // The variable has to be called record to match the column. It hides the namespace of that
    // name for plain uses, but record:: below still works, because a name before :: is looked up
    // among namespaces and types only.
    QFETCH(QString, record);
    QFETCH(QList<SpokenTime>, speeches);
    // Comparing the lists checks count and order as well as the values.
    QCOMPARE(record::speechesInRecord(record), speeches);
}

void TestSpeechEntries::entriesThatDoNotMatchAreIgnored_data()
{
    QTest::addColumn<QString>("record");

    // A well-formed entry content. Several rows below add something to it or change its
    // surroundings, so that a single deviation is what makes the reader skip it.
    const QString good = speech(QStringLiteral("法国"), 85);
    auto oneEntry = [](const QString &content) { return recordOf({content}); };
    QTest::newRow("typed by hand") << oneEntry(QStringLiteral("中国代表发言"));
    QTest::newRow("a speech still running") << oneEntry(record::speechContent(QStringLiteral("法国")));
    QTest::newRow("a yield still running")
        << oneEntry(record::yieldContent(QStringLiteral("法国"), YieldTarget::Delegation, QStringLiteral("德国"), 40));
    QTest::newRow("a yield to the chair") << oneEntry(QStringLiteral("法国让渡给主席，剩余 0:40"));
    // Adding a time used does not turn a yield to the chair into speaking time.
    QTest::newRow("a yield to the chair with a time used")
        << oneEntry(QStringLiteral("法国让渡给主席，剩余 0:40（用时 0:10）"));
    QTest::newRow("seconds past 59") << oneEntry(QStringLiteral("法国发言（用时 1:60）"));
    QTest::newRow("one seconds digit") << oneEntry(QStringLiteral("法国发言（用时 1:5）"));
    QTest::newRow("full-width colon in the time") << oneEntry(QStringLiteral("法国发言（用时 1：25）"));
    QTest::newRow("no blank after 用时") << oneEntry(QStringLiteral("法国发言（用时1:25）"));
    QTest::newRow("ASCII parentheses") << oneEntry(QStringLiteral("法国发言(用时 1:25)"));
    // The time used must end the line; even one trailing blank takes the entry out.
    QTest::newRow("text after the time used") << oneEntry(good + QStringLiteral(" "));
    QTest::newRow("no name") << oneEntry(speech(QString(), 85));
    QTest::newRow("a name of blanks") << oneEntry(speech(QStringLiteral("  "), 85));
    QTest::newRow("neither a speech nor a yield") << oneEntry(QStringLiteral("法国（用时 1:25）"));
    // A yield needs both times: the part ，剩余 m:ss has to come before the time used.
    QTest::newRow("a yield without its time left") << oneEntry(QStringLiteral("法国让渡给德国（用时 0:38）"));
    QTest::newRow("a yield with a bad time left") << oneEntry(QStringLiteral("法国让渡给德国，剩余 0:4（用时 0:38）"));
    QTest::newRow("a yield from nobody") << oneEntry(QStringLiteral("让渡给德国，剩余 0:40（用时 0:38）"));
    QTest::newRow("a yield to nobody") << oneEntry(QStringLiteral("法国让渡给，剩余 0:40（用时 0:38）"));
    // With 让渡给 twice, the text could split as A and B让渡给C or as A让渡给B and C. The reader must not
    // guess who spoke. The same name in a plain speech is fine, since there the entry's end
    // settles it.
    QTest::newRow("a yield between names holding 让渡给")
        << oneEntry(record::yieldContent(QStringLiteral("A让渡给B"), YieldTarget::Delegation, QStringLiteral("C"), 5) +
               record::timeUsedSuffix(9));
    QTest::newRow("a caucus's end") << oneEntry(record::caucusEndContent(CaucusKind::Unmoderated, 552));
    // A speech's content is exactly one line directly under its stamp. This row and the next two
    // put a line below it, a line above it and an empty line between stamp and speech.
    QTest::newRow("a second content line") << oneEntry(good + record::lineBreak + QStringLiteral("附议"));
    QTest::newRow("a line before the speech") << oneEntry(QStringLiteral("附议") + record::lineBreak + good);
    QTest::newRow("an empty line after the stamp") << oneEntry(record::lineBreak + good);
    // From here on the records are put together by hand, because what varies is the stamp and the
    // line it stands on, not the content.
    QTest::newRow("the stamp not on its own line")
        << record::recordPlaceholder + QStringLiteral("\r\n\r\n记录 ") + stamp + QStringLiteral("\r\n") + good;
    QTest::newRow("one blank in the stamp")
        << record::recordPlaceholder + QStringLiteral("\r\n\r\n01-04-2027 10:00:00\r\n") + good;
    QTest::newRow("no stamp") << record::recordPlaceholder + QStringLiteral("\r\n\r\n") + good;
    QTest::newRow("a stamp's line with the speech on it")
        << record::recordPlaceholder + QStringLiteral("\r\n\r\n") + stamp + QStringLiteral("  ") + good;
    // With only a CR between them, stamp and speech count as one line, so there is neither a
    // proper stamp line nor a speech line.
    QTest::newRow("a lone CR is no line break")
        << record::recordPlaceholder + QStringLiteral("\r\n\r\n") + stamp + QStringLiteral("\r") + good;
}

void TestSpeechEntries::entriesThatDoNotMatchAreIgnored()
{
    QFETCH(QString, record);
    // The entry alone, and then followed by a good one, which must still be
    // found: nothing swallows what comes after.
    QCOMPARE(record::speechesInRecord(record), QList<SpokenTime>());
    // The totals must skip the same entries as the list of speeches, giving no row at all rather
    // than a row of zeros.
    QCOMPARE(record::speakingStatistics(record), QList<SpeakingTotal>());
    // The good entry is appended straight to the record, without a separator added here, so it
    // directly follows the rejected text.
    const QString followed =
        record + record::entry(QDateTime(QDate(2027, 1, 4), QTime(11, 0, 0)), speech(QStringLiteral("德国"), 61));
    QCOMPARE(record::speechesInRecord(followed),
        QList<SpokenTime>{spoken(SpokenTime::Kind::Speech, QStringLiteral("德国"), 61)});
}

void TestSpeechEntries::statisticsOfAWorkflowRecord()
{
    const QString session = recordOf({
        speech(QStringLiteral("法国"), 50),
        record::yieldContent(QStringLiteral("法国"), YieldTarget::Delegation, QStringLiteral("德国"), 40) +
            record::timeUsedSuffix(38),
        speech(QStringLiteral("中国"), 70),
        record::yieldContent(QStringLiteral("中国"), YieldTarget::Questions, QString(), 20) +
            record::timeUsedSuffix(30),
        // Questions before the delegation's own first speech: a row with
        // no speech, in the order the delegation first appears.
        record::yieldContent(QStringLiteral("日本"), YieldTarget::Questions, QString(), 20) +
            record::timeUsedSuffix(12),
        speech(QStringLiteral("德国"), 90),
        speech(QStringLiteral("法国"), 5),
    });
    // Rows follow first appearance, so 德国 comes second through the time yielded to it. That time
    // counts as a speech: 38 + 90 = 128 in two speeches. Time on questions adds seconds but no
    // speech: 中国 has 70 + 30 = 100 in one.
    const QList<SpeakingTotal> expected = {
        SpeakingTotal{QStringLiteral("法国"), 2, 55},
        SpeakingTotal{QStringLiteral("德国"), 2, 128},
        SpeakingTotal{QStringLiteral("中国"), 1, 100},
        SpeakingTotal{QStringLiteral("日本"), 0, 12},
    };
    QCOMPARE(record::speakingStatistics(session), expected);
    QCOMPARE(record::speakingStatistics(withLoneLineFeeds(session)), expected);
    QCOMPARE(record::speakingStatistics(QString()), QList<SpeakingTotal>());
    QCOMPARE(record::speakingStatistics(record::recordPlaceholder + record::lineBreak), QList<SpeakingTotal>());

    // Totals too large for an int stay at the largest one.
    const QString huge = recordOf({QStringLiteral("法国发言（用时 35791394:07）"), speech(QStringLiteral("法国"), 1)});
    // 2147483647 + 1 would overflow; the seconds stop at the maximum while the number of speeches
    // still rises to 2.
    QCOMPARE(
        record::speakingStatistics(huge), (QList<SpeakingTotal>{SpeakingTotal{QStringLiteral("法国"), 2, 2147483647}}));
}

void TestSpeechEntries::statisticsOfAnEditedRecord()
{
    // The workflow's entries after the chair has worked on the record: a
    // time corrected by hand counts as corrected, a line added under an
    // entry takes it out, names are told apart exactly, the stamps moved
    // together without their empty line, a stamp typed into a note.
    QString edited = recordOf({speech(QStringLiteral("法国"), 50), speech(QStringLiteral("德国"), 40)});
    // The corrected time is read from the text as it stands: 1:05 gives the 65 seconds expected
    // for 法国.
    edited.replace(QStringLiteral("（用时 0:50）"), QStringLiteral("（用时 1:05）"));
    // The second line under the speech takes 德国 out, which is why it has no row in the expected
    // totals.
    edited.replace(QStringLiteral("德国发言（用时 0:40）"), QStringLiteral("德国发言（用时 0:40）\r\n附议"));
    // The trailing blank in the name is intended: it must give a row of its own with 7 seconds,
    // not be trimmed and added to 法国.
    edited += record::entry(QDateTime(QDate(2027, 1, 4), QTime(10, 0, 0)), speech(QStringLiteral("法国 "), 7));
    // The second stamp follows 中国's speech with no empty line between. 中国 is expected to drop out,
    // because its speech has another line right below it, while 日本 counts although no empty line
    // precedes its stamp.
    edited += QStringLiteral("\r\n\r\n") + stamp + QStringLiteral("\r\n") + speech(QStringLiteral("中国"), 9) +
        QStringLiteral("\r\n") + stamp + QStringLiteral("\r\n") + speech(QStringLiteral("日本"), 11);
    // The stamp sits inside a note, under the line 备注：, yet the speech below it still counts for
    // 英国: what stands above a stamp does not matter.
    edited +=
        QStringLiteral("\r\n\r\n备注：\r\n") + stamp + QStringLiteral("\r\n") + speech(QStringLiteral("英国"), 13);

    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    QCOMPARE(record::speakingStatistics(edited),
        (QList<SpeakingTotal>{
            SpeakingTotal{QStringLiteral("法国"), 1, 65},
            SpeakingTotal{QStringLiteral("法国 "), 1, 7},
            SpeakingTotal{QStringLiteral("日本"), 1, 11},
            SpeakingTotal{QStringLiteral("英国"), 1, 13},
        }));
}

void TestSpeechEntries::lastCaucusTemplate_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<std::optional<CaucusTemplateValues>>("values");

    // These two are the templates as inserted, before anyone fills them in. They must never be
    // read as values, even when they come after a filled one.
    const QString moderated = record::templateContent(record::Template::ModeratedCaucus);
    const QString unmoderated = record::templateContent(record::Template::UnmoderatedCaucus);
    // Unlike a speech, a template's content spans several lines, joined with the record's own line
    // break.
    const auto fill = [](QStringList lines) { return lines.join(record::lineBreak); };
    // The total is given in minutes and the time per speaker in seconds; both come back in
    // seconds, so 10 分钟 becomes 600 and 45 秒 stays 45.
    const QString filledModerated = fill({QStringLiteral("就 气候变化 问题进行有主持核心磋商"),
        QStringLiteral("总时间: 10 分钟"), QStringLiteral("每位代表发言时间: 45 秒")});
    const QString filledUnmoderated = fill({QStringLiteral("自由磋商"), QStringLiteral("总时间: 5 分钟")});
    const std::optional<CaucusTemplateValues> none;
    const std::optional<CaucusTemplateValues> moderatedValues =
        CaucusTemplateValues{CaucusKind::Moderated, QStringLiteral("气候变化"), 600, 45};
    // An unmoderated template has neither topic nor time per speaker, so these come back as an
    // empty text and 0, with 5 * 60 = 300 for the total.
    const std::optional<CaucusTemplateValues> unmoderatedValues =
        CaucusTemplateValues{CaucusKind::Unmoderated, QString(), 300, 0};

    QTest::newRow("no template") << recordOf({speech(QStringLiteral("法国"), 5)}) << none;
    QTest::newRow("moderated, unfilled") << recordOf({moderated}) << none;
    QTest::newRow("unmoderated, unfilled") << recordOf({unmoderated}) << none;
    QTest::newRow("moderated, filled") << recordOf({filledModerated}) << moderatedValues;
    QTest::newRow("moderated, filled, lone LF") << withLoneLineFeeds(recordOf({filledModerated})) << moderatedValues;
    QTest::newRow("unmoderated, filled") << recordOf({filledUnmoderated}) << unmoderatedValues;
    QTest::newRow("the last filled one counts") << recordOf({filledModerated, filledUnmoderated}) << unmoderatedValues;
    QTest::newRow("an unfilled one after it leaves the filled one")
        << recordOf({filledModerated, moderated, unmoderated}) << moderatedValues;
    // The blanks around the numbers are optional, and a moderated caucus may lack a topic; with
    // both numbers present the values still count.
    QTest::newRow("no blanks, no topic")
        << recordOf({fill({QStringLiteral("就问题进行有主持核心磋商"), QStringLiteral("总时间:3分钟"),
               QStringLiteral("每位代表发言时间:30秒")})})
        << std::optional<CaucusTemplateValues>(CaucusTemplateValues{CaucusKind::Moderated, QString(), 180, 30});
    // A moderated template needs both numbers. One left blank makes the whole template unfilled,
    // with no partial result.
    QTest::newRow("only the total filled")
        << recordOf({fill({QStringLiteral("就 气候变化 问题进行有主持核心磋商"), QStringLiteral("总时间: 10 分钟"),
               QStringLiteral("每位代表发言时间:  秒")})})
        << none;
    QTest::newRow("a number in words") << recordOf(
                                              {fill({QStringLiteral("自由磋商"), QStringLiteral("总时间: 十 分钟")})})
                                       << none;
    // Only a whole number above zero, in digits, is accepted as the minutes. The rows around this
    // one try a number in words, a fraction, zero and two numbers.
    QTest::newRow("a fraction") << recordOf({fill({QStringLiteral("自由磋商"), QStringLiteral("总时间: 1.5 分钟")})})
                                << none;
    QTest::newRow("zero minutes") << recordOf({fill({QStringLiteral("自由磋商"), QStringLiteral("总时间: 0 分钟")})})
                                  << none;
    QTest::newRow("two numbers") << recordOf({fill({QStringLiteral("自由磋商"), QStringLiteral("总时间: 1 2 分钟")})})
                                 << none;
    // As with speeches, an extra line under the expected ones takes the entry out.
    QTest::newRow("a line added under it")
        << recordOf({filledUnmoderated + record::lineBreak + QStringLiteral("动议国：法国")}) << none;
    QTest::newRow("a caucus's own entries are not templates")
        << recordOf({record::caucusStartContent(CaucusKind::Moderated, QStringLiteral("气候变化"), 180, 45)}) << none;
}

void TestSpeechEntries::lastCaucusTemplate()
{
    QFETCH(QString, record);
    QFETCH(std::optional<CaucusTemplateValues>, values);
    QCOMPARE(record::lastCaucusTemplate(record), values);
}

void TestSpeechEntries::aLargeRecordIsReadWhole()
{
    // A long session's record: made-up notes (several say 发言 in passing)
    // with a workflow entry after every hundredth, and a filled template
    // near the end. Every workflow entry is found, nothing else is.
    const QString notes = records::recordText(1024 * 1024);
    QString session;
    // Leaves a tenth more room than the notes need, to avoid repeated reallocation. It is only a
    // hint: the string would grow past it if the added entries took more.
    session.reserve(notes.size() * 11 / 10);
    QList<SpokenTime> expected;
    qsizetype from = 0;
    for (int i = 0;; ++i) {
        // At every pass but the first, from points at a separator, so the search starts one
        // character later. Without the + 1 it would find the same place again and the loop would
        // never end.
        const qsizetype next = notes.indexOf(QStringLiteral("\r\n\r\n"), from + 1);
        // Each piece keeps its leading separator, so the pieces put together give the notes back
        // unchanged. An added entry is thereby followed by an empty line, which its one-line
        // speech needs to be recognised.
        session += notes.sliced(from, (next < 0 ? notes.size() : next) - from);
        if (next < 0)
            break;
        from = next;
        if (i % 100 == 0) {
            // The steps of 100 run through all seven remainders: i = 0, 100, 200 to 600 gives 0,
            // 2, 4, 6, 1, 3, 5. The seconds stay below ten minutes, and the first entry has 0:00,
            // which must be found as well.
            const QString name = QStringLiteral("代表团%1").arg(i % 7);
            session += record::entry(QDateTime(QDate(2027, 1, 4), QTime(12, 0, 0)), speech(name, i % 600));
            expected.append(spoken(SpokenTime::Kind::Speech, name, i % 600));
        }
    }
    // Makes sure the notes were long enough for the test to mean something. Over 20 entries also
    // guarantee that each of the seven names occurs, as the last check needs.
    QVERIFY(expected.size() > 20);
    // The notes alone must give no speeches; otherwise a match in the mixed record could come from
    // them and not from an added entry.
    QCOMPARE(record::speechesInRecord(notes), QList<SpokenTime>());
    QCOMPARE(record::speechesInRecord(session), expected);
    QCOMPARE(record::speakingStatistics(session).size(), 7);
}

// Generates a main without an application object, which these tests of plain text and values do
// not need. The moc file included below holds the meta-object code for the class, which is needed
// here because a Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestSpeechEntries)
#include "tst_speechentries.moc"
