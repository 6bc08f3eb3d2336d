/*
 * Drives a Countdown against an in-memory panel and checks the texts, flag, buttons and messages
 * it leaves there. A typical test fills the panel's fields, starts or ticks the countdown, and
 * compares either the fields or the ordered log of effects. Work that a tick postpones sits in a
 * queue on the panel until the test runs it, so the state before and after that work can be
 * checked separately. Table-driven tests take their rows from the slot of the same name ending in
 * _data. The number rules for stepping and padding are also tested directly, without a panel.
 */
#include "timer/Countdown.h"

#include <QStringList>
#include <QTest>

#include <functional>

using namespace quorix;
using namespace quorix::timer;

namespace {

// The window as the countdown sees it: two fields, the flag, the pause
// button's caption. Every effect is written to a log, in order.
class RecordingPanel final : public CountdownPanel {
public:
    // The getters read public fields that a test may assign directly. Such an assignment stands
    // for the user typing and adds nothing to the log, so the log holds only what came in through
    // the interface.
    QString minutesText() const override { return minutes; }
    void setMinutesText(const QString &text) override
    {
        minutes = text;
        log << QStringLiteral("minutes ") + text;
    }
    QString secondsText() const override { return seconds; }
    void setSecondsText(const QString &text) override
    {
        seconds = text;
        log << QStringLiteral("seconds ") + text;
    }
    std::int16_t timerRunning() const override { return running; }
    void setTimerRunning(std::int16_t value) override
    {
        running = value;
        log << QStringLiteral("running %1").arg(value);
    }
    QString pauseCaption() const override { return caption; }
    void setPauseCaption(const QString &text) override
    {
        caption = text;
        log << QStringLiteral("caption ") + text;
    }
    void setButtons(const Buttons &state) override
    {
        buttons = state;
        // Any state other than runningButtons is logged as stopped, so a test that needs the exact
        // state compares the buttons field instead.
        log << (state == runningButtons ? QStringLiteral("buttons running") : QStringLiteral("buttons stopped"));
    }
    void setDisplayVisible(bool visible) override
    {
        displayVisible = visible;
        log << (visible ? QStringLiteral("display shown") : QStringLiteral("display hidden"));
    }
    void showMessage(const QString &text, const QString &title, int style) override
    {
        log << QStringLiteral("message %1|%2|%3").arg(text, title).arg(style);
        // The message is logged before the callback runs, so whatever the callback causes comes
        // later in the log. The callback runs inside this call, which makes the call last as long
        // as the box is open.
        if (whileMessageOpen)
            whileMessageOpen();
    }
    // The work is only queued here. Running it at once would put its effects inside tick, and the
    // tests could no longer tell the two stages apart.
    void afterTick(std::function<void()> work) override { pending.append(std::move(work)); }
    void beep(unsigned type) override { log << QStringLiteral("beep %1").arg(type); }
    void restoreMainWindow() override { log << QStringLiteral("restore"); }

    QString minutes = zeroText;
    QString seconds = zeroText;
    std::int16_t running = 0;
    // The namespace must be named here, because inside the class the plain name finds the member
    // function pauseCaption instead of the constant.
    QString caption = timer::pauseCaption;
    Buttons buttons = stoppedButtons;
    bool displayVisible = false;
    // One entry per effect, compared as whole strings. Tests clear it after the set-up to look at
    // the later effects alone.
    QStringList log;
    // Runs while a message counts as open. It may be empty, and showMessage checks for that before
    // calling it.
    std::function<void()> whileMessageOpen;
    // What waits for the event loop's next turn.
    QList<std::function<void()>> pending;

    void runPending()
    {
        // An entry is taken out of the list before it is called, so a nested runPending, started
        // from an open message, cannot run the same entry twice. The list is checked again on each
        // round, so work queued by other work runs too.
        while (!pending.isEmpty())
            pending.takeFirst()();
    }
};

// A tick of the timer, then the event loop's next turn.
void tickThenNextTurn(Countdown &countdown, RecordingPanel &panel)
{
    countdown.tick();
    panel.runPending();
}

// Must give the same format as showMessage above, since the expected entries are matched against
// the log as whole strings.
QString message(const QString &text, const QString &title, int style)
{
    return QStringLiteral("message %1|%2|%3").arg(text, title).arg(style);
}

// The style number is part of the entry, so a message with the right text but a different style
// fails the comparison as well.
const QString timeUpMessage = message(timeUpText, timeUpTitle, 48);
const QString notSetMessage = message(notSetText, errorTitle, 64);
const QString invalidMessage = message(invalidText, errorTitle, 64);

} // namespace

// Qt Test calls the private slots as tests and uses a slot ending in _data to supply rows to its
// namesake. The class has no fields: tests that need a panel and a countdown create them locally,
// so nothing carries over from one test or row to the next.
class TestCountdown : public QObject {
    Q_OBJECT

private slots:
    void padNumber_data();
    void padNumber();
    void tick_data();
    void tick();
    void stepBeyondSixteenBits_data();
    void stepBeyondSixteenBits();
    void start_data();
    void start();

    void onlyTheExactFlagSteps_data();
    void onlyTheExactFlagSteps();
    void timeUpShowsTheMessageThenStopsThenRestores();
    void ticksWhileTheTimeUpMessageIsOpenDoNotStep();
    void messagesOpenAfterTheTickHasReturned();
    void oneBeepPerPassThroughThirty();
    void pauseAndResume();
    void stopWhilePausedThenStartLeavesResumeOnTheButton();
    void stopKeepsTheFieldsAndTheCaption();
    void resetWritesMinutesThenSeconds();
    void typedValuesAreSteppedFrom();
    void valueTypedBeyondSixteenBitsStopsAtTheNextTick_data();
    void valueTypedBeyondSixteenBitsStopsAtTheNextTick();
};

// The width is a minimum that counts the sign, and longer texts are left whole. Zeros go in front
// of the sign: -5 is already two characters, so width 2 leaves it alone and width 3 gives 0-5.
void TestCountdown::padNumber_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit") << 4 << 2 << QStringLiteral("04");
    QTest::newRow("zero") << 0 << 2 << QStringLiteral("00");
    QTest::newRow("two digits") << 59 << 2 << QStringLiteral("59");
    QTest::newRow("three digits stay") << 119 << 2 << QStringLiteral("119");
    QTest::newRow("negative stays") << -5 << 2 << QStringLiteral("-5");
    QTest::newRow("minus one") << -1 << 2 << QStringLiteral("-1");
    QTest::newRow("negative padded to width") << -5 << 3 << QStringLiteral("0-5");
    QTest::newRow("largest") << 32767 << 2 << QStringLiteral("32767");
    QTest::newRow("smallest") << -32768 << 2 << QStringLiteral("-32768");
    QTest::newRow("width 0") << 7 << 0 << QStringLiteral("7");
}

void TestCountdown::padNumber()
{
    QFETCH(int, number);
    QFETCH(int, width);
    QFETCH(QString, text);
    // The qualified name is needed because the slot padNumber hides the function inside this
    // class. The column is an int, so the rows must stay within -32768 to 32767 for the cast to
    // keep their value.
    QCOMPARE(timer::padNumber(static_cast<std::int16_t>(number), width), text);
}

// One tick of a running countdown: the fields' texts before and after, and
// whether it beeps and finds the time up.
void TestCountdown::tick_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("minutesAfter");
    QTest::addColumn<QString>("secondsAfter");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<bool>("timeUp");

    // The values are streamed in the order in which the columns were added, so a change to the
    // columns has to be made here too.
    auto row = [](const char *name, const char *m, const char *s, const char *m2, const char *s2, bool beep,
                   bool timeUp) {
        QTest::newRow(name) << QString::fromUtf8(m) << QString::fromUtf8(s) << QString::fromUtf8(m2)
                            << QString::fromUtf8(s2) << beep << timeUp;
    };
    row("plain step", "02", "45", "02", "44", false, false);
    // Taking one from 0 seconds gives -1. The borrow adds 60, which makes 59, and lowers the
    // minutes from 1 to 0.
    row("borrow one minute", "01", "00", "00", "59", false, false);
    row("one-digit minutes kept until a borrow", "5", "10", "5", "09", false, false);
    row("one-digit minutes padded by the borrow", "5", "00", "04", "59", false, false);
    row("three-digit minutes stay three", "120", "00", "119", "59", false, false);
    row("seconds above 59 are not normalised", "00", "90", "00", "89", false, false);
    // The beep depends on the minutes' text as well as on the new seconds: 00 beeps on reaching
    // 30, while 0 in the row after next does not, although both are zero.
    row("to thirty beeps", "00", "31", "00", "30", true, false);
    row("from thirty no beep", "00", "30", "00", "29", false, false);
    row("one-digit minutes no beep", "0", "31", "0", "30", false, false);
    row("thirty with minutes left no beep", "01", "31", "01", "30", false, false);
    // The second is subtracted before rounding: 10.5 becomes 9.5, which rounds to the even 10.
    // Rounding first would give 10 and then 9. In the next row 11.5 becomes 10.5, which also
    // rounds to 10.
    row("half goes to even", "00", "10.5", "00", "10", false, false);
    row("other half goes to even", "00", "11.5", "00", "10", false, false);
    // Time is up when the seconds reach 0 with no minutes left. Unlike the beep, this goes by
    // value, so 0, an empty text and even -1 count as no minutes left.
    row("last second", "00", "01", "00", "00", false, true);
    row("last second with one-digit minutes", "0", "01", "0", "00", false, true);
    row("empty minutes count as zero", "", "01", "", "00", false, true);
    row("time up with negative minutes", "-1", "01", "-1", "00", false, true);
    // A first borrow is made even when the minutes are already zero or below, so 00 and 00 step to
    // -1 and 59 and do not count as time up.
    row("zero minutes still borrow once", "00", "00", "-1", "59", false, false);
    row("negative minutes borrow once", "-3", "00", "-4", "59", false, false);
    // The seconds go from -130 to -131, then by borrows to -71, -11 and 49. Three borrows take the
    // minutes from 10 to 7.
    row("many borrows in one step", "10", "-130", "07", "49", false, false);
    // The seconds go from -200 to -201, then to -141 and -81. The minutes have then fallen from 2
    // to 0, so borrowing ends with the seconds still negative.
    row("borrow loop stops at zero minutes", "2", "-200", "00", "-81", false, false);
    row("text after the number is dropped", "1min", "0sec", "00", "59", false, false);
    row("blanks inside the number", "1 0", "00", "09", "59", false, false);
    row("largest seconds", "00", "32767", "00", "32766", false, false);
    row("largest minutes borrow", "32767", "00", "32766", "59", false, false);
}

void TestCountdown::tick()
{
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(QString, minutesAfter);
    QFETCH(QString, secondsAfter);
    QFETCH(bool, beep);
    QFETCH(bool, timeUp);

    RecordingPanel panel;
    panel.minutes = minutes;
    panel.seconds = seconds;
    // The running state is set by hand instead of through startTimer, which refuses some of these
    // rows, such as 00 and 00 or negative minutes.
    panel.running = -1;
    panel.buttons = runningButtons;
    panel.displayVisible = true;
    Countdown countdown(panel);
    tickThenNextTurn(countdown, panel);

    QCOMPARE(panel.minutes, minutesAfter);
    QCOMPARE(panel.seconds, secondsAfter);
    QCOMPARE(panel.log.contains(QStringLiteral("beep 64")), beep);
    QCOMPARE(panel.log.contains(timeUpMessage), timeUp);
    // The flag, the buttons and the display must change together, and only when the time is up. In
    // the other rows they keep the values set above.
    QCOMPARE(panel.running, std::int16_t(timeUp ? 0 : -1));
    QCOMPARE(panel.buttons, timeUp ? stoppedButtons : runningButtons);
    QCOMPARE(panel.displayVisible, !timeUp);
    // The minutes are written only on a borrow, and then before the seconds.
    const bool borrow = panel.log.filter(QStringLiteral("minutes ")).size() == 1;
    // Whether a borrow took place is read from the log. Two writes of the minutes would also land
    // in the else branch and fail there, because it demands none.
    if (borrow)
        QVERIFY(panel.log.indexOf(QStringLiteral("minutes ") + minutesAfter) <
            panel.log.indexOf(QStringLiteral("seconds ") + secondsAfter));
    else
        QCOMPARE(panel.log.filter(QStringLiteral("minutes ")).size(), 0);
}

void TestCountdown::stepBeyondSixteenBits_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("steps");
    QTest::newRow("seconds too large") << QStringLiteral("00") << QStringLiteral("40000") << false;
    // The range applies to the result and not to the typed value: 32768 less one is 32767, which
    // fits.
    QTest::newRow("seconds just fit after the step") << QStringLiteral("00") << QStringLiteral("32768") << true;
    // One less is -32769. A borrow would add 60 and bring it back into range, but the step is
    // refused all the same, so the range is checked before the borrow.
    QTest::newRow("seconds too small") << QStringLiteral("00") << QStringLiteral("-32768") << false;
    QTest::newRow("minutes too large on a borrow") << QStringLiteral("40000") << QStringLiteral("00") << false;
    // With 10 seconds no borrow is due, so the oversized minutes do not stop the step here. The
    // row above differs only in needing the borrow.
    QTest::newRow("minutes too large without a borrow") << QStringLiteral("40000") << QStringLiteral("10") << true;
    // The borrow would make the minutes -32769. The next row ends exactly on -32768 and is
    // accepted.
    QTest::newRow("smallest minutes cannot borrow") << QStringLiteral("-32768") << QStringLiteral("00") << false;
    QTest::newRow("next smallest minutes borrow") << QStringLiteral("-32767") << QStringLiteral("00") << true;
    // 1e400 is larger than a double can hold, so this row covers a number that is infinite once
    // read.
    QTest::newRow("infinite seconds") << QStringLiteral("00") << QStringLiteral("1e400") << false;
}

void TestCountdown::stepBeyondSixteenBits()
{
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(bool, steps);
    // Only the presence of a result is checked here. The stepped values themselves are covered by
    // the tick rows.
    QCOMPARE(stepCountdown(minutes, seconds, -1).has_value(), steps);
}

void TestCountdown::start_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("refusal");

    // An empty refusal marks a row that must start. The test chooses its branch by it.
    const QString none;
    QTest::newRow("both zero") << QStringLiteral("00") << QStringLiteral("00") << notSetMessage;
    // Empty texts and texts without a number count as zero, so they get the same message as 00 and
    // 00, not the one for invalid values.
    QTest::newRow("both empty") << QString() << QString() << notSetMessage;
    QTest::newRow("not numbers") << QStringLiteral("abc") << QStringLiteral("abc") << notSetMessage;
    QTest::newRow("negative minutes") << QStringLiteral("-1") << QStringLiteral("00") << invalidMessage;
    QTest::newRow("negative seconds") << QStringLiteral("0") << QStringLiteral("-5") << invalidMessage;
    // The sign is tested before rounding: -0.2 would round to zero but is still refused as
    // negative. Likewise 0.3 minutes, further down, is accepted although it would round to zero.
    QTest::newRow("negative fraction") << QStringLiteral("00") << QStringLiteral("-0.2") << invalidMessage;
    QTest::newRow("minutes beyond 16 bits") << QStringLiteral("40000") << QStringLiteral("00") << invalidMessage;
    QTest::newRow("seconds beyond 16 bits") << QStringLiteral("00") << QStringLiteral("40000") << invalidMessage;
    // 32767.5 lies halfway and rounds to the even 32768, one above the largest 16-bit value.
    QTest::newRow("seconds round beyond 16 bits")
        << QStringLiteral("00") << QStringLiteral("32767.5") << invalidMessage;
    QTest::newRow("one minute") << QStringLiteral("01") << QStringLiteral("00") << none;
    QTest::newRow("seconds only") << QStringLiteral("") << QStringLiteral("5") << none;
    QTest::newRow("seconds above 59") << QStringLiteral("00") << QStringLiteral("90") << none;
    QTest::newRow("fractions") << QStringLiteral("0.3") << QStringLiteral("0") << none;
    QTest::newRow("largest values") << QStringLiteral("32767") << QStringLiteral("32767") << none;
}

void TestCountdown::start()
{
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(QString, refusal);

    RecordingPanel panel;
    panel.minutes = minutes;
    panel.seconds = seconds;
    Countdown countdown(panel);
    countdown.startTimer();

    if (refusal.isEmpty()) {
        // Comparing the whole log fixes the order of the three effects and shows that a start
        // writes neither field nor the caption.
        QCOMPARE(panel.log,
            QStringList(
                {QStringLiteral("running -1"), QStringLiteral("buttons running"), QStringLiteral("display shown")}));
    } else {
        // A refusal changes nothing but shows its message.
        QCOMPARE(panel.log, QStringList{refusal});
        QCOMPARE(panel.running, std::int16_t(0));
    }
    // The texts stay exactly as typed, so a 5 is not padded to 05 on starting. Padding comes with
    // the first write by a tick.
    QCOMPARE(panel.minutes, minutes);
    QCOMPARE(panel.seconds, seconds);
    QCOMPARE(panel.caption, pauseCaption);
}

void TestCountdown::onlyTheExactFlagSteps_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("steps");
    QTest::newRow("true") << -1 << true;
    QTest::newRow("false") << 0 << false;
    // A plain test for non-zero would let this row step. Only -1 counts as running.
    QTest::newRow("one is not true") << 1 << false;
}

void TestCountdown::onlyTheExactFlagSteps()
{
    QFETCH(int, flag);
    QFETCH(bool, steps);
    RecordingPanel panel;
    panel.minutes = QStringLiteral("01");
    panel.seconds = QStringLiteral("10");
    panel.running = static_cast<std::int16_t>(flag);
    Countdown countdown(panel);
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.seconds, steps ? QStringLiteral("09") : QStringLiteral("10"));
}

void TestCountdown::timeUpShowsTheMessageThenStopsThenRestores()
{
    RecordingPanel panel;
    panel.seconds = QStringLiteral("01");
    Countdown countdown(panel);
    countdown.startTimer();
    // Drops the entries made by startTimer, so the comparison below covers the tick and its
    // postponed work alone.
    panel.log.clear();

    // Starts at 0, the opposite of the expected -1, so the last check also fails if the message
    // never opened.
    std::int16_t runningWhileOpen = 0;
    panel.whileMessageOpen = [&] { runningWhileOpen = panel.running; };
    tickThenNextTurn(countdown, panel);

    QCOMPARE(panel.log,
        QStringList({QStringLiteral("seconds 00"), timeUpMessage, QStringLiteral("running 0"),
            QStringLiteral("buttons stopped"), QStringLiteral("display hidden"), QStringLiteral("restore")}));
    // The flag turns false only after the message has been closed.
    QCOMPARE(runningWhileOpen, std::int16_t(-1));
}

void TestCountdown::ticksWhileTheTimeUpMessageIsOpenDoNotStep()
{
    RecordingPanel panel;
    panel.seconds = QStringLiteral("01");
    Countdown countdown(panel);
    countdown.startTimer();
    int nested = 0;
    // The flag is still -1 and both fields read 00 at this point. A step from there would borrow
    // to -1 and 59, which the comparisons with zeroText below would show.
    panel.whileMessageOpen = [&] {
        // As a message box that lets the thread's timer events through.
        for (; nested < 3; ++nested)
            tickThenNextTurn(countdown, panel);
    };
    tickThenNextTurn(countdown, panel);

    // Confirms that the callback really ran its ticks. Without it the checks that follow could
    // pass with no nested tick made.
    QCOMPARE(nested, 3);
    QCOMPARE(panel.log.count(timeUpMessage), 1);
    QCOMPARE(panel.minutes, zeroText);
    QCOMPARE(panel.seconds, zeroText);
    QCOMPARE(panel.running, std::int16_t(0));

    // Once the message is closed, the countdown is stopped and stays so.
    panel.whileMessageOpen = nullptr;
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.seconds, zeroText);
}

// The timer does not tick again while its own handler runs: a box opened
// inside the tick would stop the clock for as long as it is open.
void TestCountdown::messagesOpenAfterTheTickHasReturned()
{
    RecordingPanel panel;
    panel.seconds = QStringLiteral("01");
    Countdown countdown(panel);
    countdown.startTimer();
    panel.log.clear();

    // Calls tick directly, without running the queue, to look at the panel between the tick and
    // its postponed message.
    countdown.tick();
    QCOMPARE(panel.log, QStringList{QStringLiteral("seconds 00")});
    QCOMPARE(panel.pending.size(), 1);
    QCOMPARE(panel.running, std::int16_t(-1));
    // A tick before the box opens steps nothing and asks for no second box.
    countdown.tick();
    QCOMPARE(panel.log, QStringList{QStringLiteral("seconds 00")});
    QCOMPARE(panel.pending.size(), 1);

    panel.runPending();
    QCOMPARE(panel.log,
        QStringList({QStringLiteral("seconds 00"), timeUpMessage, QStringLiteral("running 0"),
            QStringLiteral("buttons stopped"), QStringLiteral("display hidden"), QStringLiteral("restore")}));

    // A value typed beyond 16 bits: stopped at the tick, told after it.
    panel.minutes = QStringLiteral("00");
    panel.seconds = QStringLiteral("10");
    countdown.startTimer();
    // The large value is typed after the start, since startTimer would refuse it. The order is the
    // reverse of time up: here the countdown stops first and the message follows.
    panel.seconds = QStringLiteral("40000");
    panel.log.clear();
    countdown.tick();
    QCOMPARE(panel.log,
        QStringList(
            {QStringLiteral("running 0"), QStringLiteral("buttons stopped"), QStringLiteral("display hidden")}));
    panel.runPending();
    QCOMPARE(panel.log.last(), invalidMessage);
}

void TestCountdown::oneBeepPerPassThroughThirty()
{
    RecordingPanel panel;
    panel.seconds = QStringLiteral("33");
    Countdown countdown(panel);
    countdown.startTimer();
    // From 33, the third tick writes 30 and the thirty-third writes 00, so the loop covers one
    // whole run, including the time-up message.
    for (int i = 0; i < 33; ++i)
        tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.log.count(QStringLiteral("beep 64")), 1);
    QCOMPARE(panel.log.count(timeUpMessage), 1);
    QVERIFY(panel.log.indexOf(QStringLiteral("seconds 30")) + 1 == panel.log.indexOf(QStringLiteral("beep 64")));

    // Typed back to 31 while running: the next pass beeps again.
    panel.log.clear();
    panel.seconds = QStringLiteral("31");
    // The run above ended with the countdown stopped, so it has to be started again. The two ticks
    // give 30 and 29, and only the first may beep.
    countdown.startTimer();
    tickThenNextTurn(countdown, panel);
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.log.count(QStringLiteral("beep 64")), 1);
}

void TestCountdown::pauseAndResume()
{
    RecordingPanel panel;
    panel.minutes = QStringLiteral("01");
    panel.seconds = QStringLiteral("00");
    Countdown countdown(panel);
    countdown.startTimer();
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.seconds, QStringLiteral("59"));

    countdown.togglePause();
    QCOMPARE(panel.running, std::int16_t(0));
    QCOMPARE(panel.caption, resumeCaption);
    // Two ticks while paused must leave 59 alone. The tick after resuming then gives 58, so paused
    // ticks are neither counted nor made up for.
    tickThenNextTurn(countdown, panel);
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.seconds, QStringLiteral("59"));
    // Paused: the buttons and the display stay as they were.
    QCOMPARE(panel.buttons, runningButtons);
    QVERIFY(panel.displayVisible);

    countdown.togglePause();
    QCOMPARE(panel.running, std::int16_t(-1));
    QCOMPARE(panel.caption, pauseCaption);
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.minutes, QStringLiteral("00"));
    QCOMPARE(panel.seconds, QStringLiteral("58"));
}

void TestCountdown::stopWhilePausedThenStartLeavesResumeOnTheButton()
{
    RecordingPanel panel;
    panel.seconds = QStringLiteral("20");
    Countdown countdown(panel);
    countdown.startTimer();
    countdown.togglePause();
    countdown.stopTimer();
    QCOMPARE(panel.caption, resumeCaption);
    QCOMPARE(panel.buttons, stoppedButtons);

    // Neither stopping nor starting touches the caption. A click goes by the caption and not by
    // the flag, so with the resume caption showing it sets the flag to -1, which it already is.
    countdown.startTimer();
    QCOMPARE(panel.caption, resumeCaption);
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.seconds, QStringLiteral("19"));

    // "恢复" on a running countdown only puts "暂停" back; it keeps running.
    countdown.togglePause();
    QCOMPARE(panel.caption, pauseCaption);
    QCOMPARE(panel.running, std::int16_t(-1));
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.seconds, QStringLiteral("18"));

    // The second click pauses.
    countdown.togglePause();
    QCOMPARE(panel.running, std::int16_t(0));
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.seconds, QStringLiteral("18"));
}

void TestCountdown::stopKeepsTheFieldsAndTheCaption()
{
    RecordingPanel panel;
    panel.minutes = QStringLiteral("3");
    panel.seconds = QStringLiteral("07");
    Countdown countdown(panel);
    countdown.startTimer();
    panel.log.clear();
    countdown.stopTimer();
    // The exact log shows that stopping writes no field and no caption. The 3 therefore stays a
    // single digit.
    QCOMPARE(panel.log,
        QStringList(
            {QStringLiteral("running 0"), QStringLiteral("buttons stopped"), QStringLiteral("display hidden")}));
    QCOMPARE(panel.minutes, QStringLiteral("3"));
    QCOMPARE(panel.seconds, QStringLiteral("07"));
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.seconds, QStringLiteral("07"));
}

void TestCountdown::resetWritesMinutesThenSeconds()
{
    RecordingPanel panel;
    panel.minutes = QStringLiteral("12");
    panel.seconds = QStringLiteral("34");
    Countdown countdown(panel);
    countdown.reset();
    // The log holds the two writes and nothing else, so a reset leaves the flag, the buttons and
    // the display as they are.
    QCOMPARE(panel.log, QStringList({QStringLiteral("minutes 00"), QStringLiteral("seconds 00")}));
}

void TestCountdown::typedValuesAreSteppedFrom()
{
    RecordingPanel panel;
    panel.minutes = QStringLiteral("05");
    panel.seconds = QStringLiteral("00");
    Countdown countdown(panel);
    countdown.startTimer();
    tickThenNextTurn(countdown, panel);
    // Typed over the 04 and 59 left by the first tick. The next tick reads the fields again, so it
    // goes from 2 and 0 to 01 and 59 and not from 04 and 59 to 04 and 58.
    panel.minutes = QStringLiteral("2");
    panel.seconds = QStringLiteral("0");
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.minutes, QStringLiteral("01"));
    QCOMPARE(panel.seconds, QStringLiteral("59"));
}

void TestCountdown::valueTypedBeyondSixteenBitsStopsAtTheNextTick_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::newRow("seconds") << QStringLiteral("01") << QStringLiteral("99999");
    // stepCountdown is expected to accept this pair, as the earlier rows show, yet the running
    // countdown must still stop on it. The tick is therefore stricter than the step alone.
    QTest::newRow("minutes with no borrow due") << QStringLiteral("40000") << QStringLiteral("10");
    QTest::newRow("minutes with a borrow due") << QStringLiteral("40000") << QStringLiteral("00");
    QTest::newRow("smallest minutes borrowing") << QStringLiteral("-32768") << QStringLiteral("00");
}

void TestCountdown::valueTypedBeyondSixteenBitsStopsAtTheNextTick()
{
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    RecordingPanel panel;
    panel.minutes = QStringLiteral("01");
    panel.seconds = QStringLiteral("00");
    Countdown countdown(panel);
    // Started from valid values first, because startTimer would refuse the texts under test.
    countdown.startTimer();
    panel.minutes = minutes;
    panel.seconds = seconds;
    panel.log.clear();

    // Starts at -1, so the check for 0 also proves that the message opened, and that it did so
    // after the flag was cleared.
    std::int16_t runningWhileOpen = -1;
    panel.whileMessageOpen = [&] { runningWhileOpen = panel.running; };
    tickThenNextTurn(countdown, panel);
    QCOMPARE(panel.log,
        QStringList({QStringLiteral("running 0"), QStringLiteral("buttons stopped"), QStringLiteral("display hidden"),
            invalidMessage}));
    QCOMPARE(runningWhileOpen, std::int16_t(0));
    // The typed texts stay in the fields, so the user can still see and correct the value that was
    // refused.
    QCOMPARE(panel.minutes, minutes);
    QCOMPARE(panel.seconds, seconds);
}

// Runs the tests without a GUI application, which is enough because the panel is only an object in
// memory. The include after it is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestCountdown)
#include "tst_countdown.moc"
