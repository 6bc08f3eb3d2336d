/*
 * Drives the speaking workflow, its countdown and its settings store against an in-memory window.
 * A test usually puts names into the window's list text, lets SpeakersWorkflow take a speaker or
 * start a caucus, and plays seconds through Session::second. It then compares the record text, the
 * countdown fields and the logged boxes with what it expects. FakeWindow is the state shared by
 * all of them: the workflow reaches it as SpeakersHost and the countdown as CountdownPanel, and
 * both write the same minutes and seconds. Work queued during a tick runs at runPending, so a tick
 * made without it leaves that work waiting.
 */
#include "committee/SpeakersStore.h"
#include "committee/SpeakersWorkflow.h"
#include "record/RecordEntry.h"
#include "record/SpeechEntries.h"

#include "RecordEntries.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quorix;
using records::contents;
using namespace Qt::Literals::StringLiterals;
using namespace quorix::committee;
using record::YieldTarget;

namespace {

// The list and the record use two-character line breaks, so the offsets and lengths expected below
// count 2 for each break.
const QString crlf = QStringLiteral("\r\n");
// Eight characters long, six for the placeholder and two for the break. That is why the first name
// right after it is expected at offset 8.
const QString placeholderLine = record::speakersListPlaceholder + crlf;

// The main window as the workflow sees it: the list and the record as
// texts, the speech countdown on fields of its own, a box log, and what
// waits for the event loop's next turn.
class FakeWindow final : public SpeakersHost, public timer::CountdownPanel {
public:
    // SpeakersHost.
    QString speakersList() const override { return list; }
    // Removes just the range it is given, with no tidying of its own, so a wrong start or length
    // from the workflow shows up in the list text. The counter lets a test tell one cut from
    // several.
    void cutFromSpeakersList(qsizetype start, qsizetype length) override
    {
        ++cuts;
        list.remove(start, length);
    }
    // The clock moves on by a second after each entry, so entries submitted in a row carry
    // different stamps even if their contents are the same.
    void submitEntry(const QString &content) override
    {
        record += record::entry(moment, content);
        moment = moment.addSecs(1);
    }
    // Remembers the length before whatever comes next; text appended afterwards is what
    // recordFromMark then returns.
    void markRecordEnd() override { mark = record.size(); }
    void markRecordAt(qsizetype position) override { mark = position; }
    // The mark is not adjusted when a test edits the record directly. After record.clear() it may
    // lie beyond the end, and the clamp turns that into an empty text from position 0.
    QString recordFromMark() const override { return record.mid(std::min(mark, record.size())); }
    // The offset counts from the mark and not from the record's start, so a position found in the
    // text of recordFromMark can be passed here unchanged. With the mark at 40 and an offset of 5,
    // the text goes in at 45.
    void insertInRecord(qsizetype offset, const QString &text) override { record.insert(mark + offset, text); }
    QString recordText() const override { return record; }
    timer::Countdown &speechCountdown() override { return countdown; }
    QString minutesText() const override { return minutes; }
    QString secondsText() const override { return seconds; }
    // Writes the same two strings as setMinutesText and setSecondsText. What the workflow puts
    // here is therefore what the countdown goes on from, and the tests read the result of both in
    // one place.
    void setCountdownFields(const QString &m, const QString &s) override
    {
        minutes = m;
        seconds = s;
    }
    // Flattens a box into one string, text|title|style, so that a whole log can be compared with a
    // QStringList. The box is logged before whileOpen runs, so boxes raised by ticks inside it
    // come later in the log.
    void showMessage(const QString &text, const QString &title, int style) override
    {
        messages << QStringLiteral("%1|%2|%3").arg(text, title).arg(style);
        // What happens while the modal box is open: the timer's ticks.
        if (whileOpen)
            whileOpen();
    }
    // Shares its queue with afterTick, so work from the workflow and from the countdown runs in
    // the order in which it was posted.
    void later(std::function<void()> work) override { pending.append(std::move(work)); }
    void restoreMainWindow() override { ++restored; }

    // CountdownPanel.
    void setMinutesText(const QString &text) override { minutes = text; }
    void setSecondsText(const QString &text) override { seconds = text; }
    // The value is -1 while the countdown runs and 0 when it is paused or stopped, which is why
    // the tests compare with -1 and not with true.
    std::int16_t timerRunning() const override { return running; }
    void setTimerRunning(std::int16_t value) override { running = value; }
    QString pauseCaption() const override { return caption; }
    void setPauseCaption(const QString &text) override { caption = text; }
    void setButtons(const timer::Buttons &state) override { buttons = state; }
    // Counts each request to hide, even if the display is hidden already. A test can thus prove
    // that no hide happened between two speeches, which the final visibility alone would not show.
    void setDisplayVisible(bool visible) override
    {
        displayVisible = visible;
        hides += visible ? 0 : 1;
    }
    void afterTick(std::function<void()> work) override { pending.append(std::move(work)); }
    void beep(unsigned) override { }

    // Goes on until the queue is empty, so work that queues more work is finished in the same
    // turn. Each item is taken out before it is called: a box's whileOpen may play seconds and
    // enter this method again, and the item in progress must not run twice.
    void runPending()
    {
        while (!pending.isEmpty())
            pending.takeFirst()();
    }

    // Public and freely writable, so a test can edit the list and the record behind the workflow's
    // back, as the chair can by typing.
    QString list = placeholderLine;
    // The member has the name of the namespace. That works because a name before :: is looked up
    // among namespaces, types and templates, so record::entry still means the namespace inside
    // this class.
    QString record = record::recordPlaceholder + crlf;
    QDateTime moment = QDateTime(QDate(2014, 3, 5), QTime(14, 3, 7));
    // Position in the record from which recordFromMark reads and insertInRecord counts.
    qsizetype mark = 0;
    int cuts = 0;
    QString minutes = timer::zeroText;
    QString seconds = timer::zeroText;
    std::int16_t running = 0;
    QString caption = timer::pauseCaption;
    timer::Buttons buttons = timer::stoppedButtons;
    bool displayVisible = false;
    int hides = 0;
    QStringList messages;
    int restored = 0;
    QList<std::function<void()>> pending;
    // Empty unless a test sets it. It stands for time passing while a modal box blocks its caller.
    std::function<void()> whileOpen;
    // Declared last because it receives *this: members are built in declaration order and
    // destroyed in reverse, so the fields it reaches through the panel exist for its whole life.
    // Moving it up would break that.
    timer::Countdown countdown{*this};
};

// The window's one-second tick as Form1 runs it: the speech countdown, then
// the workflow, then the event loop's next turn.
struct Session {
    FakeWindow window;
    // Must follow window, since it is constructed with a reference to it and has to be destroyed
    // before it.
    SpeakersWorkflow workflow{window};

    // Each pass is one complete second. Draining the queue inside the loop, and not after it,
    // makes a box raised in one second appear before the next tick, so a test may check the
    // messages directly after this returns.
    void second(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            window.countdown.tick();
            workflow.tick();
            window.runPending();
        }
    }
};

// The content of a speech's entry once it has ended: what was written at the start plus the time
// used. While the speech runs, the entry has the first part alone.
QString speech(const QString &name, int used)
{
    return record::speechContent(name) + record::timeUsedSuffix(used);
}

} // namespace

// Qt Test runs the private slots in turn. A slot with a _data partner runs once per row, and since
// the workflow tests build their Session inside the slot, no state passes from one row or test to
// another.
class TestSpeakers : public QObject {
    Q_OBJECT

private slots:
    void firstNameInTheList_data();
    void firstNameInTheList();
    void nextSpeakerTakesTheNameWritesTheEntryAndStarts();
    void emptyListChangesNothing_data();
    void emptyListChangesNothing();
    void timeUsedAtTheSpeechsEnd_data();
    void timeUsedAtTheSpeechsEnd();
    void pausedSecondsAreNotUsedAndNextStartsUnpaused();
    void suffixAfterTheChairEditedTheEntry_data();
    void suffixAfterTheChairEditedTheEntry();
    void yields_data();
    void yields();
    void yieldsRefused();
    void caucusTotalEndsMidSpeech();
    void caucusEndedByCommandAndUnmoderated();
    void yieldDuringACaucus();
    void runningPastZero();
    void runOverOffStopsAtZero();
    void ticksWhileTheBoxIsOpenAreNotUsed();
    void countdownRunOverAlone();
    void displayView();
    void stateRestoredPaused();
    void stateRefused_data();
    void stateRefused();
    void settingsKept();
    void settingsFileRefusedOrLinked_data();
    void settingsFileRefusedOrLinked();
};

// A start of -1 marks the rows in which no speaker is to be found. The length covers the whole
// line with its blanks and its break, because that is what gets cut from the list, while the name
// is expected trimmed.
void TestSpeakers::firstNameInTheList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    QTest::newRow("after the placeholder") << placeholderLine + u"法国\r\n德国\r\n"_s << u"法国"_s << 8 << 4;
    // The start is 8 for the placeholder line, then 2, 4 and 3 for the three blank lines, which
    // makes 17. The length is 2 for the name and 2 for the break.
    QTest::newRow("blank lines skipped") << placeholderLine + u"\r\n  \r\n\t\r\n日本\r\n"_s << u"日本"_s << 17 << 4;
    // Two blanks, four characters, one blank and the break make 9, all counted from the line's
    // start at 0 and not from the name.
    QTest::newRow("blanks around the name") << QStringLiteral("  大韩民国 \r\n") << "大韩民国" << 0 << 9;
    // The ideographic space counts as blank too, so this line is skipped: one character and its
    // break put the name at 3.
    QTest::newRow("full-width blank line") << QStringLiteral("\u3000\r\n巴西") << "巴西" << 3 << 2;
    QTest::newRow("last line without a break") << placeholderLine + u"印度"_s << u"印度"_s << 8 << 2;
    // The placeholder is skipped wherever it stands: 2 for the empty line and 8 for the
    // placeholder's line give 10.
    QTest::newRow("placeholder not at the top") << QStringLiteral("\r\n<发言名单>\r\n古巴\r\n") << "古巴" << 10 << 4;
    // A single line feed also ends a line and counts 1, hence a length of 3 for a two-character
    // name.
    QTest::newRow("lone line feeds") << QStringLiteral("\n法国\n") << "法国" << 1 << 3;
    QTest::newRow("placeholder only") << placeholderLine << QString() << -1 << 0;
    QTest::newRow("empty") << QString() << QString() << -1 << 0;
    QTest::newRow("blank lines only") << QStringLiteral("\r\n \r\n\r\n") << QString() << -1 << 0;
}

void TestSpeakers::firstNameInTheList()
{
    QFETCH(QString, list);
    QFETCH(QString, name);
    QFETCH(int, start);
    QFETCH(int, length);
    const std::optional<QueuedSpeaker> next = nextInList(list);
    if (start < 0) {
        QVERIFY(!next);
        return;
    }
    QVERIFY(next);
    QCOMPARE(next->name, name);
    QCOMPARE(next->start, start);
    QCOMPARE(next->length, length);
    // What is cut is the name's line and no other.
    QVERIFY(list.mid(start, length).contains(name));
}

void TestSpeakers::nextSpeakerTakesTheNameWritesTheEntryAndStarts()
{
    Session s;
    // The blank line ahead of the name has to survive. The expected list below still has it, which
    // shows that the cut begins at the name's own line and not at the end of the placeholder.
    s.window.list = placeholderLine + u"\r\n法国\r\n德国\r\n"_s;
    s.workflow.setSpeakingTime(90);
    QVERIFY(s.workflow.nextSpeaker());
    QCOMPARE(s.window.list, placeholderLine + u"\r\n德国\r\n"_s);
    QCOMPARE(s.window.cuts, 1);
    // The entry begins after two further line breaks and ends without one. The time used can
    // therefore be appended directly to the content when the speech ends.
    QCOMPARE(s.window.record,
        record::recordPlaceholder + crlf + crlf + crlf + QStringLiteral("03-05-2014  14:03:07\r\n法国发言"));
    // 90 seconds are split over the two fields as 01 and 30, each padded to two digits.
    QCOMPARE(s.window.minutes, QStringLiteral("01"));
    QCOMPARE(s.window.seconds, QStringLiteral("30"));
    QCOMPARE(s.window.running, std::int16_t(-1));
    QCOMPARE(s.window.buttons, timer::runningButtons);
    QVERIFY(s.window.displayVisible);
    QCOMPARE(s.workflow.speaker(), QStringLiteral("法国"));
    QVERIFY(s.window.messages.isEmpty());
    s.second(2);
    QCOMPARE(s.window.seconds, QStringLiteral("28"));
    QCOMPARE(s.workflow.speechSecondsUsed(), 2);
}

void TestSpeakers::emptyListChangesNothing_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("speechRunning");
    QTest::newRow("placeholder only") << placeholderLine << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank lines") << QStringLiteral("\r\n   \r\n") << false;
    // Asking for the next speaker with nobody left must not end the speech in progress, so this
    // row checks that it goes on counting.
    QTest::newRow("while a speech runs") << placeholderLine << true;
}

void TestSpeakers::emptyListChangesNothing()
{
    QFETCH(QString, list);
    QFETCH(bool, speechRunning);
    Session s;
    if (speechRunning) {
        s.window.list = QStringLiteral("法国\r\n");
        QVERIFY(s.workflow.nextSpeaker());
        s.second(3);
    }
    s.window.list = list;
    const QString recordBefore = s.window.record;
    const QString secondsBefore = s.window.seconds;
    const std::int16_t runningBefore = s.window.running;
    QVERIFY(!s.workflow.nextSpeaker());
    // No second is played between the call and this check, so the box has to be shown within
    // nextSpeaker itself and not queued for later.
    QCOMPARE(s.window.messages, QStringList{QStringLiteral("发言名单中没有下一位发言者。|提示|64")});
    QCOMPARE(s.window.list, list);
    QCOMPARE(s.window.record, recordBefore);
    QCOMPARE(s.window.seconds, secondsBefore);
    QCOMPARE(s.window.running, runningBefore);
    QCOMPARE(s.workflow.speechInProgress(), speechRunning);
    if (speechRunning) {
        // Three seconds were used before the refused call and one follows. A count of 4 shows that
        // the speech was neither ended nor restarted.
        s.second();
        QCOMPARE(s.workflow.speechSecondsUsed(), 4);
    }
}

void TestSpeakers::timeUsedAtTheSpeechsEnd_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("messages");
    const QString timeUp = QStringLiteral("时间到！|警告！|48");
    QTest::newRow("time up") << u"time up"_s << 5 << QStringList{speech(u"法国"_s, 5)} << QStringList{timeUp};
    QTest::newRow("停止") << u"stop"_s << 3 << QStringList{speech(u"法国"_s, 3)} << QStringList{};
    // Here the old speech gets its time before the new entry is written, so the first entry is
    // complete and the second still lacks a time.
    QTest::newRow("the next speaker") << u"next"_s << 3 << QStringList{speech(u"法国"_s, 3), QStringLiteral("德国发言")}
                                      << QStringList{};
    QTest::newRow("at once") << u"stop"_s << 0 << QStringList{speech(u"法国"_s, 0)} << QStringList{};
}

void TestSpeakers::timeUsedAtTheSpeechsEnd()
{
    QFETCH(QString, end);
    QFETCH(int, seconds);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, messages);
    Session s;
    s.window.list = QStringLiteral("法国\r\n德国\r\n");
    s.workflow.setSpeakingTime(5);
    QVERIFY(s.workflow.nextSpeaker());
    s.second(seconds);
    // The stop is given to the countdown and not to the workflow. The workflow still has to notice
    // it and complete the entry.
    if (end == QStringLiteral("stop"))
        s.window.countdown.stopTimer(); // 停止
    else if (end == QStringLiteral("next"))
        QVERIFY(s.workflow.nextSpeaker());
    QCOMPARE(contents(s.window.record), entries);
    QCOMPARE(s.window.messages, messages);
    if (end != QStringLiteral("next")) {
        QVERIFY(!s.workflow.speechInProgress());
        QCOMPARE(s.window.running, std::int16_t(0));
        QVERIFY(!s.window.displayVisible);
    } else {
        QCOMPARE(s.workflow.speaker(), QStringLiteral("德国"));
        QCOMPARE(s.window.seconds, QStringLiteral("05"));
        // Straight on: the display was never hidden between the two.
        QCOMPARE(s.window.hides, 0);
        QVERIFY(s.window.displayVisible);
    }
    // Ticks after the end add nothing to an entry.
    s.second(2);
    QCOMPARE(contents(s.window.record).constFirst(), entries.constFirst());
}

void TestSpeakers::pausedSecondsAreNotUsedAndNextStartsUnpaused()
{
    Session s;
    s.window.list = QStringLiteral("法国\r\n德国\r\n");
    QVERIFY(s.workflow.nextSpeaker());
    // Two seconds run, three pass while paused and one more runs, so the speech has used 3 when
    // the next speaker is called.
    s.second(2);
    s.window.countdown.togglePause();
    s.second(3);
    s.window.countdown.togglePause();
    s.second();
    s.window.countdown.togglePause();
    QCOMPARE(s.window.caption, timer::resumeCaption);
    // Next while paused: the paused speech ends, the next runs, and its
    // pause button pauses at the first press.
    QVERIFY(s.workflow.nextSpeaker());
    QCOMPARE(contents(s.window.record), (QStringList{speech(u"法国"_s, 3), QStringLiteral("德国发言")}));
    QCOMPARE(s.window.running, std::int16_t(-1));
    QCOMPARE(s.window.caption, timer::pauseCaption);
    s.window.countdown.togglePause();
    QCOMPARE(s.window.running, std::int16_t(0));
}

// The time used goes onto the speech's own entry only while that entry still reads as it was
// written and has nothing added to it. Otherwise the chair's text stays untouched and a complete
// new entry is written, so the time is not lost.
void TestSpeakers::suffixAfterTheChairEditedTheEntry_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("entries");
    // A later entry does not count as an edit: the time lands on the earlier one and the note
    // stays last.
    QTest::newRow("a note after it") << u"note"_s << QStringList{speech(u"法国"_s, 4), QStringLiteral("附议")};
    QTest::newRow("content changed") << "changed" << QStringList{QStringLiteral("法国代表发言"), speech(u"法国"_s, 4)};
    QTest::newRow("words added on its line")
        << "added" << QStringList{QStringLiteral("法国发言 很精彩"), speech(u"法国"_s, 4)};
    QTest::newRow("a second line") << u"line"_s << QStringList{QStringLiteral("法国发言"), speech(u"法国"_s, 4)};
    QTest::newRow("record cleared") << u"cleared"_s << QStringList{speech(u"法国"_s, 4)};
}

void TestSpeakers::suffixAfterTheChairEditedTheEntry()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, entries);
    Session s;
    s.window.list = QStringLiteral("法国\r\n");
    QVERIFY(s.workflow.nextSpeaker());
    s.second(4);
    // Hides the namespace name for ordinary use, but record::speechesInRecord below still
    // resolves, since a lookup before :: passes over variables.
    QString &record = s.window.record;
    if (edit == QStringLiteral("note"))
        s.window.submitEntry(QStringLiteral("附议"));
    else if (edit == QStringLiteral("changed"))
        record.replace(QStringLiteral("法国发言"), QStringLiteral("法国代表发言"));
    else if (edit == QStringLiteral("added"))
        record.append(QStringLiteral(" 很精彩"));
    else if (edit == QStringLiteral("line"))
        record.append(QStringLiteral("\r\n备注"));
    else if (edit == QStringLiteral("cleared"))
        record.clear();
    s.window.countdown.stopTimer();
    QCOMPARE(contents(record), entries);
    // What the statistics read back: the speech once, whatever the edit.
    QCOMPARE(record::speechesInRecord(record),
        (QList<record::SpokenTime>{{record::SpokenTime::Kind::Speech, QStringLiteral("法国"), 4}}));
}

// The rows rest on a default speaking time of 90 seconds: after 10 seconds, 80 remain, written as
// 1:20. A yield to the chair ends the turn, so its entry has no time used, while the other two run
// on and get one when stopped.
void TestSpeakers::yields_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("to the chair") << int(YieldTarget::Chair) << QString()
                                  << QStringList{speech(u"法国"_s, 10), QStringLiteral("法国让渡给主席，剩余 1:20")}
                                  << false;
    QTest::newRow("to a delegation") << int(YieldTarget::Delegation) << QStringLiteral("德国")
                                     << QStringList{speech(u"法国"_s, 10),
                                            QStringLiteral("法国让渡给德国，剩余 1:20（用时 0:05）")}
                                     << true;
    QTest::newRow("to questions") << int(YieldTarget::Questions) << QString()
                                  << QStringList{speech(u"法国"_s, 10),
                                         QStringLiteral("法国让渡给提问，剩余 1:20（用时 0:05）")}
                                  << true;
}

void TestSpeakers::yields()
{
    QFETCH(int, target);
    QFETCH(QString, to);
    QFETCH(QStringList, entries);
    QFETCH(bool, goesOn);
    Session s;
    s.window.list = QStringLiteral("法国\r\n");
    QVERIFY(s.workflow.nextSpeaker());
    s.second(10);
    QVERIFY(s.workflow.canYield());
    QVERIFY(s.workflow.yieldTo(YieldTarget(target), to));
    QCOMPARE(s.workflow.speechInProgress(), goesOn);
    QCOMPARE(s.window.running, std::int16_t(goesOn ? -1 : 0));
    if (goesOn) {
        // With questions the same delegation keeps the floor; with a delegation the recipient
        // becomes the speaker.
        QCOMPARE(s.workflow.speaker(), to.isEmpty() ? QStringLiteral("法国") : to);
        // Time yielded is not yielded again.
        QVERIFY(!s.workflow.canYield());
        QVERIFY(!s.workflow.yieldTo(YieldTarget::Chair));
        s.second(5);
        // The yielded 80 seconds go on without a reset, so five more leave 1:15.
        QCOMPARE(s.window.seconds, QStringLiteral("15"));
        s.window.countdown.stopTimer();
    }
    QCOMPARE(contents(s.window.record), entries);
}

void TestSpeakers::yieldsRefused()
{
    Session s;
    QVERIFY(!s.workflow.canYield());
    QVERIFY(!s.workflow.yieldTo(YieldTarget::Chair));
    s.window.list = QStringLiteral("法国\r\n");
    QVERIFY(s.workflow.nextSpeaker());
    const QString before = s.window.record;
    QVERIFY(!s.workflow.yieldTo(YieldTarget::Delegation, QString()));
    // The blanks around the name must not disguise a yield to the speaker's own delegation.
    QVERIFY(!s.workflow.yieldTo(YieldTarget::Delegation, QStringLiteral(" 法国 ")));
    QCOMPARE(s.window.record, before);
    // A refused yield does not use up the right to yield.
    QVERIFY(s.workflow.canYield());
}

void TestSpeakers::caucusTotalEndsMidSpeech()
{
    Session s;
    s.window.list = QStringLiteral("法国\r\n德国\r\n");
    s.workflow.setSpeakingTime(90);
    // The topic is given with blanks on both sides; the record and lastCaucus are expected to hold
    // it trimmed. Of the 10 seconds in total, 3 pass without a speaker and 7 belong to the speech,
    // so the caucus ends long before the speech's own 45 seconds do.
    QVERIFY(s.workflow.startCaucus({record::CaucusKind::Moderated, QStringLiteral(" 气候变化 "), 10, 45}));
    QCOMPARE(contents(s.window.record),
        QStringList{QStringLiteral("有主持核心磋商开始：就气候变化问题，总时间 0:10，每位代表发言时间 0:45")});
    // A second caucus is refused while one runs, even though its own values are valid.
    QVERIFY(!s.workflow.startCaucus({record::CaucusKind::Unmoderated, QString(), 60, 0}));
    s.second(3);
    QVERIFY(s.workflow.nextSpeaker());
    // A moderated caucus's speaking time, not the usual one.
    QCOMPARE(s.window.minutes, QStringLiteral("00"));
    QCOMPARE(s.window.seconds, QStringLiteral("45"));
    s.second(6);
    QCOMPARE(s.workflow.caucusSecondsLeft(), 1);
    QVERIFY(s.window.messages.isEmpty());
    s.second();
    // The total ran out: the speech ended with it, the end is in the record,
    // the chair told once, and the speech countdown stopped.
    QCOMPARE(contents(s.window.record),
        (QStringList{QStringLiteral("有主持核心磋商开始：就气候变化问题，总时间 0:10，每位代表发言时间 0:45"),
            speech(u"法国"_s, 7), QStringLiteral("有主持核心磋商结束（用时 0:10）")}));
    QCOMPARE(s.window.messages, QStringList{QStringLiteral("磋商时间到！|警告！|48")});
    QVERIFY(!s.workflow.caucusRunning());
    QVERIFY(!s.workflow.speechInProgress());
    QCOMPARE(s.window.running, std::int16_t(0));
    QCOMPARE(s.window.restored, 1);
    // Further seconds must not raise the box again, neither for the caucus nor for the speech that
    // ended with it.
    s.second(3);
    QCOMPARE(s.window.messages.size(), 1);
    // The next speaker after the caucus has the usual time again.
    QVERIFY(s.workflow.nextSpeaker());
    QCOMPARE(s.window.minutes, QStringLiteral("01"));
    QCOMPARE(s.window.seconds, QStringLiteral("30"));
    QCOMPARE(s.workflow.lastCaucus()->topic, QStringLiteral("气候变化"));
}

void TestSpeakers::caucusEndedByCommandAndUnmoderated()
{
    Session s;
    s.window.list = QStringLiteral("法国\r\n");
    s.workflow.setSpeakingTime(60);
    // A moderated caucus needs a speaking time for its speakers, and any kind needs a total above
    // zero. Both refusals leave no entry behind, as the comparison of the record further down
    // shows.
    QVERIFY(!s.workflow.startCaucus({record::CaucusKind::Moderated, QString(), 180, 0}));
    QVERIFY(!s.workflow.startCaucus({record::CaucusKind::Unmoderated, QString(), 0, 0}));
    QVERIFY(s.workflow.startCaucus({record::CaucusKind::Unmoderated, QString(), 600, 45}));
    s.second(5);
    s.workflow.toggleCaucusPause();
    QVERIFY(s.workflow.caucusPaused());
    s.second(4);
    s.workflow.toggleCaucusPause();
    s.second(2);
    // 600 less 5 and 2 gives 593; the 4 paused seconds do not count. The two seconds of the speech
    // later bring the time used to the 0:09 in the closing entry.
    QCOMPARE(s.workflow.caucusSecondsLeft(), 593);
    // An unmoderated caucus leaves the speaking time as it is.
    QVERIFY(s.workflow.nextSpeaker());
    QCOMPARE(s.window.minutes, QStringLiteral("01"));
    s.second(2);
    // Ending the caucus by command also ends the running speech, whose time is written before the
    // caucus's closing entry. The chair asked for it, so no box appears.
    s.workflow.endCaucus();
    QCOMPARE(contents(s.window.record),
        (QStringList{QStringLiteral("自由磋商开始：总时间 10:00"), speech(u"法国"_s, 2),
            QStringLiteral("自由磋商结束（用时 0:09）")}));
    QVERIFY(s.window.messages.isEmpty());
    QCOMPARE(s.window.running, std::int16_t(0));
    // Longer than the 591 seconds that were left, so a caucus still counting in secret would reach
    // its end and show a box.
    s.second(700);
    QVERIFY(s.window.messages.isEmpty());
}

void TestSpeakers::yieldDuringACaucus()
{
    Session s;
    s.window.list = QStringLiteral("法国\r\n");
    // Of the speaker's 10 seconds, 4 are used and 6 are yielded, so time is up at second 10 with
    // half of the 20-second total left.
    QVERIFY(s.workflow.startCaucus({record::CaucusKind::Moderated, QString(), 20, 10}));
    QVERIFY(s.workflow.nextSpeaker());
    s.second(4);
    QVERIFY(s.workflow.yieldTo(YieldTarget::Delegation, QStringLiteral("德国")));
    s.second(6);
    // The speech's time ran out before the caucus's.
    QCOMPARE(s.window.messages, QStringList{QStringLiteral("时间到！|警告！|48")});
    QVERIFY(s.workflow.caucusRunning());
    QCOMPARE(s.workflow.caucusSecondsLeft(), 10);
    s.second(10);
    QCOMPARE(contents(s.window.record),
        (QStringList{QStringLiteral("有主持核心磋商开始：总时间 0:20，每位代表发言时间 0:10"), speech(u"法国"_s, 4),
            QStringLiteral("法国让渡给德国，剩余 0:06（用时 0:06）"),
            QStringLiteral("有主持核心磋商结束（用时 0:20）")}));
    // The yielded time is credited to the delegation that received it: 4 seconds for the first
    // speaker and 6 for the second, not 10 for the first.
    QCOMPARE(record::speakingStatistics(s.window.record),
        (QList<record::SpeakingTotal>{{QStringLiteral("法国"), 1, 4}, {QStringLiteral("德国"), 1, 6}}));
}

void TestSpeakers::runningPastZero()
{
    Session s;
    s.window.list = QStringLiteral("法国\r\n德国\r\n");
    s.workflow.setSpeakingTime(3);
    s.workflow.setRunOver(true);
    QVERIFY(s.workflow.nextSpeaker());
    s.second(3);
    // Told once, as at time up, and brought back; it goes on.
    QCOMPARE(s.window.messages, QStringList{QStringLiteral("时间到！|警告！|48")});
    QCOMPARE(s.window.restored, 1);
    QCOMPARE(s.window.running, std::int16_t(-1));
    QVERIFY(s.workflow.speechPastZero());
    // At the moment of reaching zero the overrun is 0, which differs from having no value: it
    // already marks the speech as past zero.
    QCOMPARE(s.workflow.display().overrunSeconds, std::optional<int>(0));
    s.second(12);
    QCOMPARE(s.window.minutes, QStringLiteral("00"));
    QCOMPARE(s.window.seconds, QStringLiteral("00"));
    QCOMPARE(s.window.messages.size(), 1);
    const WorkflowDisplay view = s.workflow.display();
    QCOMPARE(view.warning, DisplayWarning::PastZero);
    QCOMPARE(view.overrunSeconds, std::optional<int>(12));
    // The next speaker ends it with the whole time, overrun included, and
    // starts from zero again.
    QVERIFY(s.workflow.nextSpeaker());
    // 3 seconds of speaking time and 12 of overrun make the 15 in the entry.
    QCOMPARE(contents(s.window.record), (QStringList{speech(u"法国"_s, 15), QStringLiteral("德国发言")}));
    QVERIFY(!s.workflow.speechPastZero());
    QCOMPARE(s.window.seconds, QStringLiteral("03"));
    s.second(3);
    QCOMPARE(s.window.messages.size(), 2);
    s.second(2);
    s.window.countdown.stopTimer();
    // The second speech also runs over, with 3 and 2 seconds, and its stop has to record both
    // parts.
    QCOMPARE(contents(s.window.record).constLast(), speech(u"德国"_s, 5));
    // The plain 开始 afterwards does not run over.
    s.window.setCountdownFields(QStringLiteral("00"), QStringLiteral("02"));
    s.window.countdown.startTimer();
    s.second(2);
    QCOMPARE(s.window.running, std::int16_t(0));
    QCOMPARE(s.window.messages.size(), 3);
}

void TestSpeakers::runOverOffStopsAtZero()
{
    Session s;
    s.window.list = QStringLiteral("法国\r\n");
    s.workflow.setSpeakingTime(3);
    QVERIFY(s.workflow.nextSpeaker());
    s.second(3);
    QCOMPARE(s.window.running, std::int16_t(0));
    QVERIFY(!s.workflow.speechInProgress());
    // Once the speech is over and no caucus runs, the view equals a default-built one, with no
    // speaker or warning left behind.
    QCOMPARE(s.workflow.display(), WorkflowDisplay());
    QCOMPARE(contents(s.window.record), QStringList{speech(u"法国"_s, 3)});
}

void TestSpeakers::ticksWhileTheBoxIsOpenAreNotUsed()
{
    // The box at zero holds the countdown until the chair closes it; the
    // seconds meanwhile are not the speech's, for a speech or a caucus.
    Session s;
    s.window.list = QStringLiteral("法国\r\n");
    s.workflow.setSpeakingTime(3);
    QVERIFY(s.workflow.startCaucus({record::CaucusKind::Unmoderated, QString(), 5, 0}));
    int open = 0;
    // Only the first box plays extra seconds; without the counter, each box raised meanwhile would
    // play three more. Six ticks pass in all, yet the speech is expected with 3, and the caucus
    // with its full total of 5.
    s.window.whileOpen = [&] {
        if (open++ == 0)
            s.second(3);
    };
    QVERIFY(s.workflow.nextSpeaker());
    s.second(3);
    QCOMPARE(contents(s.window.record),
        (QStringList{QStringLiteral("自由磋商开始：总时间 0:05"), speech(u"法国"_s, 3),
            QStringLiteral("自由磋商结束（用时 0:05）")}));
    QCOMPARE(s.window.messages,
        (QStringList{QStringLiteral("时间到！|警告！|48"), QStringLiteral("磋商时间到！|警告！|48")}));
}

void TestSpeakers::countdownRunOverAlone()
{
    // The countdown's hook, without the workflow: past zero the fields stay,
    // the ticks count, and any stop ends it and tells the listener.
    FakeWindow window;
    int stops = 0;
    window.countdown.setStopListener([&stops] { ++stops; });
    window.setCountdownFields(QStringLiteral("00"), QStringLiteral("01"));
    // Holds for one run: stopTimer clears it again, as the end of this test checks, so it has to
    // be set before each start that may run over.
    window.countdown.setRunOver(true);
    window.countdown.startTimer();
    QVERIFY(!window.countdown.overrunSeconds());
    window.countdown.tick();
    QVERIFY(window.countdown.pastZero());
    window.runPending();
    QCOMPARE(window.messages, QStringList{QStringLiteral("时间到！|警告！|48")});
    for (int i = 0; i < 4; ++i)
        window.countdown.tick();
    QCOMPARE(window.countdown.overrunSeconds(), std::optional<int>(4));
    QCOMPARE(window.seconds, QStringLiteral("00"));
    // A pause is not a stop. It holds the overrun at 4 and leaves the listener uncalled.
    window.countdown.togglePause();
    window.countdown.tick();
    QCOMPARE(window.countdown.overrunSeconds(), std::optional<int>(4));
    QCOMPARE(stops, 0);
    window.countdown.stopTimer();
    QCOMPARE(stops, 1);
    QVERIFY(!window.countdown.pastZero());
    QVERIFY(!window.countdown.runOver());
    QVERIFY(!window.countdown.overrunSeconds());
}

void TestSpeakers::displayView()
{
    Session s;
    QCOMPARE(s.workflow.display(), WorkflowDisplay());
    s.window.list = QStringLiteral("法国\r\n");
    // Two seconds bring 32 down to 30, so the warning is expected with exactly 30 seconds left and
    // not first at 29.
    s.workflow.setSpeakingTime(32);
    QVERIFY(s.workflow.nextSpeaker());
    QCOMPARE(s.workflow.display(), (WorkflowDisplay{QStringLiteral("法国"), QString(), DisplayWarning::None, {}}));
    s.second(2);
    QCOMPARE(s.workflow.display().warning, DisplayWarning::LastThirtySeconds);
    // A yield to questions keeps the speaker's name and adds a note that questions are being
    // answered.
    QVERIFY(s.workflow.yieldTo(YieldTarget::Questions));
    QCOMPARE(s.workflow.display().speaker, QStringLiteral("法国（回答提问）"));
    QVERIFY(s.workflow.startCaucus({record::CaucusKind::Moderated, QString(), 135, 45}));
    // Starting a caucus ended the speech.
    QCOMPARE(s.workflow.display(),
        (WorkflowDisplay{QString(), QStringLiteral("有主持核心磋商 剩余 2:15"), DisplayWarning::None, {}}));
    s.second();
    QCOMPARE(s.workflow.display().caucus, QStringLiteral("有主持核心磋商 剩余 2:14"));
}

void TestSpeakers::stateRestoredPaused()
{
    Session s;
    // With nothing in progress there is no state to keep, and the text is empty.
    QCOMPARE(s.workflow.stateText(), QString());
    s.window.list = QStringLiteral("法国\r\n");
    QVERIFY(s.workflow.startCaucus({record::CaucusKind::Moderated, QStringLiteral("气候变化"), 180, 45}));
    s.second(5);
    QVERIFY(s.workflow.nextSpeaker());
    s.second(7);
    // The chair kept typing: the entry is no longer the record's last.
    s.window.submitEntry(QStringLiteral("附议"));
    // At this point the caucus has run 12 of its 180 seconds and the speech 7 of its 45, which is
    // where the 168 and 0:38 expected after the restore come from.
    const QString state = s.workflow.stateText();
    QVERIFY(!state.isEmpty());

    // A new run, with the record as the snapshot gave it back.
    Session again;
    // The record has to be put back before restoreState, since the speech's entry, which later
    // receives its time, is in the record and not written anew by the restore.
    again.window.record = s.window.record;
    QVERIFY(again.workflow.restoreState(state));
    QCOMPARE(again.workflow.speaker(), QStringLiteral("法国"));
    QCOMPARE(again.workflow.speechSecondsUsed(), 7);
    QCOMPARE(again.window.minutes, QStringLiteral("00"));
    QCOMPARE(again.window.seconds, QStringLiteral("38"));
    QCOMPARE(again.window.running, std::int16_t(0));
    QVERIFY(again.workflow.caucusRunning());
    QVERIFY(again.workflow.caucusPaused());
    QCOMPARE(again.workflow.caucusSecondsLeft(), 168);
    // Nothing runs until the chair says so.
    again.second(3);
    QCOMPARE(again.workflow.speechSecondsUsed(), 7);
    QCOMPARE(again.workflow.caucusSecondsLeft(), 168);
    // The same text was accepted a moment ago. With a speech and a caucus now in progress it is
    // refused, so that a restore cannot replace them.
    QVERIFY(!again.workflow.restoreState(state));
    // 开始 and 继续磋商 go on.
    again.window.countdown.startTimer();
    again.workflow.toggleCaucusPause();
    again.second(3);
    QCOMPARE(again.workflow.caucusSecondsLeft(), 165);
    again.workflow.endCaucus();
    // Time from before and after the restore adds up: 7 and 3 seconds for the speech, 12 and 3 for
    // the caucus. The speech's time goes onto its original entry, ahead of the note.
    QCOMPARE(contents(again.window.record),
        (QStringList{QStringLiteral("有主持核心磋商开始：就气候变化问题，总时间 3:00，每位代表发言时间 0:45"),
            speech(u"法国"_s, 10), QStringLiteral("附议"), QStringLiteral("有主持核心磋商结束（用时 0:15）")}));
}

void TestSpeakers::stateRefused_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("empty") << QString();
    QTest::newRow("not JSON") << QStringLiteral("speech 法国");
    QTest::newRow("nothing in progress") << QStringLiteral("{}");
    // The stamp here has a time but no date, unlike the date and time written at the head of an
    // entry, so the speech is not accepted.
    QTest::newRow("a speech without its stamp")
        << QStringLiteral(R"({"speech":{"delegation":"法国","content":"法国发言","stamp":"14:03:07","used":3}})");
    // The time left alone is not enough; without the total the state is refused.
    QTest::newRow("a caucus without its total") << QStringLiteral(R"({"caucus":{"kind":"moderated","left":30}})");
}

void TestSpeakers::stateRefused()
{
    QFETCH(QString, state);
    Session s;
    // A refusal has to be complete: no speech, no caucus, and neither the fields nor the record
    // changed.
    const QString before = s.window.record;
    QVERIFY(!s.workflow.restoreState(state));
    QVERIFY(!s.workflow.speechInProgress());
    QVERIFY(!s.workflow.caucusRunning());
    QCOMPARE(s.window.minutes, timer::zeroText);
    QCOMPARE(s.window.record, before);
}

void TestSpeakers::settingsKept()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A folder that does not exist yet, so the test can tell whether saving creates it.
    const QString data = folder.filePath(QStringLiteral("data"));
    SpeakersStore store(data);
    // A missing file is not an error and gives the defaults.
    QCOMPARE(store.load(), SpeakersSettings());
    QString reason;
    // The defaults are no file, and no folder.
    QVERIFY(store.save(SpeakersSettings(), &reason));
    QVERIFY(!QFileInfo::exists(data));
    QVERIFY2(store.save({75, true}, &reason), qPrintable(reason));
    QCOMPARE(SpeakersStore(data).load(), (SpeakersSettings{75, true}));
    {
        // Closed before the removal below: Windows removes no open file.
        QFile file(store.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Pins the exact bytes: a first line naming the format, then one key, a tab and the value
        // per line. A change here would make existing files unreadable to load, which falls back
        // to the defaults.
        QCOMPARE(file.readAll(), QByteArray("Quorix speakers 1\nspeaking-time\t75\nrun-over\tyes\n"));
    }
#ifndef Q_OS_WIN
    // The user's alone: nothing for the group or others.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The file must not be executable even for its owner, whereas the folder needs that bit, since
    // without it the owner could not open anything inside.
    QCOMPARE(QFileInfo(store.path()).permissions() & (others | QFileDevice::ExeOwner), QFileDevice::Permissions());
    QCOMPARE(QFileInfo(data).permissions() & others, QFileDevice::Permissions());
    QVERIFY(QFileInfo(data).permissions().testFlag(QFileDevice::ExeOwner));
#endif
    // Going back to the defaults removes the file written earlier, so a missing file keeps its
    // single meaning.
    QVERIFY(store.save(SpeakersSettings(), &reason));
    QVERIFY(!QFileInfo::exists(store.path()));
    // A store without a folder has nowhere to write and must report failure, even for settings
    // that are otherwise valid.
    QVERIFY(!SpeakersStore(QString()).save({75, true}, &reason));
}

// Each file row breaks one rule of the format: the first line, completeness, a time above zero, a
// plain number, or yes or no. The empty bytes of the last row serve as a marker for the link case.
void TestSpeakers::settingsFileRefusedOrLinked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("another program's") << QByteArray("speaking-time\t75\n");
    QTest::newRow("cut short") << QByteArray("Quorix speakers 1\nspeaking-time\t75\n");
    QTest::newRow("no time") << QByteArray("Quorix speakers 1\nspeaking-time\t0\nrun-over\tno\n");
    QTest::newRow("not a number") << QByteArray("Quorix speakers 1\nspeaking-time\t1:30\nrun-over\tno\n");
    QTest::newRow("neither yes nor no") << QByteArray("Quorix speakers 1\nspeaking-time\t75\nrun-over\t1\n");
    QTest::newRow("a link") << QByteArray();
}

void TestSpeakers::settingsFileRefusedOrLinked()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    SpeakersStore store(folder.path());
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.txt"));
    // The link's target holds well-formed settings on purpose. If load followed the link, it would
    // return 75 and yes instead of the defaults.
    const QByteArray valid = "Quorix speakers 1\nspeaking-time\t75\nrun-over\tyes\n";
    if (bytes.isEmpty()) {
        QFile target(elsewhere);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write(valid);
        target.close();
        if (!QFile::link(elsewhere, store.path()))
            QSKIP("no symbolic links here");
    } else {
        QFile file(store.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file with one bad line is dropped as a whole; the valid 75 in some rows is not taken over.
    QCOMPARE(store.load(), SpeakersSettings());
    QString reason;
    // Content that load refuses must not block saving: the new settings take its place and can be
    // read back.
    QVERIFY2(store.save({60, false}, &reason), qPrintable(reason));
    // Saving replaces the link itself with an ordinary file. Writing through it would have changed
    // the target, whose bytes are compared at the end.
    QVERIFY(!QFileInfo(store.path()).isSymLink());
    QCOMPARE(store.load(), (SpeakersSettings{60, false}));
    if (bytes.isEmpty()) {
        QFile target(elsewhere);
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), valid);
    }
}

// Runs the tests under a QCoreApplication, so no display is needed; the window is a fake. The moc
// file has to be included at the end because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestSpeakers)
#include "tst_speakers.moc"
