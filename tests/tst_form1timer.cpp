// The countdown and the clock as the main window binds them, and the large
// time display window.

#include "FindDisplay.h"
#include "Form1Fixture.h"

#include "forms/DisplayFullScreen.h"
#include "forms/Form1.h"
#include "forms/Form2.h"
#include "layout/DisplayScale.h"
#include "layout/Twips.h"
#include "look/Contrast.h"
#include "look/Fonts.h"
#include "widgets/TextBox.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <tuple>

using namespace quorix;

namespace {

// The first two are the refusals of 开始: the countdown set to nothing, or set to a value it cannot
// take. The third is the message when the countdown reaches zero. They are compared letter for
// letter, full-width exclamation mark included.
const QString notSet = QStringLiteral("请先设置定时器！");
const QString invalid = QStringLiteral("请正确设置定时器！");
const QString timeUp = QStringLiteral("时间到！");

// The enabled states of 开始, 暂停, 停止 and 重置.
using Enabled = QList<bool>;
// The exact opposite of running, entry by entry. A paused countdown still counts as running here,
// although timerRunning is then 0, so the two have to be checked separately.
const Enabled stopped = {true, false, false, true};
const Enabled running = {false, true, true, false};

// Records, at the main window's first state change (the restore), what the
// countdown looked like.
class RestoreWatcher : public QObject {
public:
    // Called once, before the watched window handles the event, so the callback sees the state the
    // restore starts from. While it is empty, events pass without setting seen.
    std::function<void()> atRestore;
    bool seen = false;

protected:
    // A hidden window comes back with a Show event and a minimised one with a WindowStateChange,
    // so both count as the start of a restore. An event filter runs ahead of the watched object's
    // own handling.
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool restoring = event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show;
        if (restoring && !seen && atRestore) {
            // Set before the callback, so that later events of the same restore, or events the
            // callback itself causes, cannot overwrite the first picture.
            seen = true;
            atRestore();
        }
        // False lets the event travel on to the window; true would swallow it and the restore
        // under test would not take its normal course.
        return false;
    }
};

} // namespace

class TestForm1Timer : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clockShowsPlaceholdersUntilTheFirstTick();
    void clockReadsTheClockOnceATick();
    void startRefusals_data();
    void startRefusals();
    void buttonsThroughRunPauseResumeStop();
    void thirtySecondBeepGoesThroughTheBeeper();
    void timeUpStopsThenRestores_data();
    void timeUpStopsThenRestores();
    void clockRunsWhileTimeUpIsOpen();
    void resetButton();
    void messagesBelongToTheMainWindow();

    void firstKeystrokeCreatesTheDisplayHidden();
    void displayCopiesEachFieldAsTyped();
    void displayFollowsTheCountdown();
    void closeBoxDestroysTheDisplay();
    void largeDisplayButtonShowsItInEveryState();
    void displayWindow();
    void displayLabels_data();
    void displayLabels();
    void displayGoesWithTheMainWindow();
    void minimisedDisplayComesBack_data();
    void minimisedDisplayComesBack();
    void centredFramePlace_data();
    void centredFramePlace();
    void hiddenKeepsItsPlaceCreatedAgainIsCentred();
    void closingTheDisplayAloneEndsNothing();
    void drag_data();
    void drag();
    void otherButtonsInTheMiddleOfADrag();

    void defaultViewIsTheDisplayAsItWas();
    void workflowRows_data();
    void workflowRows();
    void warningColours_data();
    void warningColours();
    void timePastZeroAndBack();
    void viewOutlivesTheCloseBox();

private:
    // The widgets are looked up by object name, so a renamed widget in the form breaks these tests
    // at run time and not at compile time.
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QString minutes() const { return box("Text2")->text(); }
    QString seconds() const { return box("Text3")->text(); }
    void type(const char *box, const QString &text);
    void tick();
    Enabled enabled() const;
    QString shownOn(Form2 *display, const char *label) const;
};

void TestForm1Timer::init()
{
    // Has to come first: the timer lookup and show() both need the form. Every test gets a new
    // one, so the boxes start at "00" and no display exists yet.
    makeForm();
    // The test gives the ticks itself.
    child<QTimer>("Timer1")->stop();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestForm1Timer::cleanup()
{
    // The display is a separate top-level window, so its going is waited for as well. One left
    // over would be found by findDisplay() in the next test, and
    // firstKeystrokeCreatesTheDisplayHidden() begins by checking that there is none.
    dropForm();
    QTRY_VERIFY(!findDisplay());
}

// Replaces the box's text by typing, as the operator does.
void TestForm1Timer::type(const char *box, const QString &text)
{
    auto *edit = child<QLineEdit>(box);
    edit->setFocus();
    // With everything selected the first key replaces the old text. Without it "5" typed into "00"
    // would give "005".
    edit->selectAll();
    // keyClicks() with an empty string sends no key at all, so the old text would stay; Delete
    // removes the selection instead.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    // Catches a box that refuses or reshapes what is typed. A failure here returns from this
    // helper alone, and the calling test carries on although it is already marked as failed.
    QCOMPARE(edit->text(), text);
}

// One call stands for one second of countdown. It does not move the fake clock on; a test that
// wants a new time sets moment or upcoming first.
void TestForm1Timer::tick()
{
    // Through the timer's own signal, so the connection is tested too; then
    // the event loop's next turn, where the countdown's boxes open.
    QVERIFY(QMetaObject::invokeMethod(child<QTimer>("Timer1"), "timeout"));
    // Delivers the queued calls and no other kind of event. Deferred deletion is not among them,
    // which is why tests that close the display wait with QTRY_VERIFY.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

Enabled TestForm1Timer::enabled() const
{
    // In the order of the stopped and running lists, so a failed comparison of the lists names the
    // index of the button that is wrong.
    return {button("Command1")->isEnabled(), button("Command2")->isEnabled(), button("Command3")->isEnabled(),
        button("Command4")->isEnabled()};
}

// Everything of the display the chair can see: its size, and each text's
// place, font, colour and whether it shows.
QStringList lookOfDisplay(const Form2 *display)
{
    QStringList look{QStringLiteral("%1x%2").arg(display->width()).arg(display->height()),
        display->palette().color(QPalette::Window).name()};
    const auto labels = display->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->isHidden()) {
            look.append(label->objectName() + QStringLiteral(" hidden"));
            continue;
        }
        const QRect g = label->geometry();
        look.append(QStringLiteral("%1 '%2' %3,%4 %5x%6 %7 %8 %9")
                        .arg(label->objectName(), label->text())
                        .arg(g.x())
                        .arg(g.y())
                        .arg(g.width())
                        .arg(g.height())
                        .arg(label->font().toString(), label->palette().color(QPalette::WindowText).name())
                        .arg(label->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown")));
    }
    return look;
}

QLabel *labelOf(const Form2 *display, const char *name)
{
    auto *found = display->findChild<QLabel *>(QLatin1String(name));
    if (!found)
        qFatal("no label %s", name);
    return found;
}

QString TestForm1Timer::shownOn(Form2 *display, const char *label) const
{
    auto *found = display->findChild<QLabel *>(QLatin1String(label));
    // QVERIFY cannot be used here, because it returns without a value and this function has to
    // return a string. A missing label therefore ends the whole run.
    if (!found)
        qFatal("no label %s", label);
    return found->text();
}

void TestForm1Timer::clockShowsPlaceholdersUntilTheFirstTick()
{
    // init() stopped the timer before any tick was given, so the labels still hold what the form
    // was built with.
    QCOMPARE(child<QLabel>("Label6")->text(), QStringLiteral("--:--:--"));
    QCOMPARE(child<QLabel>("Label7")->text(), QStringLiteral("----------"));
    QVERIFY(child<QTimer>("Timer1")->isSingleShot() == false);
    // Qt's default coarse timer may be several per cent off its interval, which a countdown in
    // seconds would show.
    QCOMPARE(child<QTimer>("Timer1")->timerType(), Qt::PreciseTimer);
}

void TestForm1Timer::clockReadsTheClockOnceATick()
{
    // Set back to zero so that the count checked below covers the one tick and nothing from the
    // form's construction.
    m_fake->clock.readings = 0;
    // Midnight between two readings must not mix the old date with the new
    // day's time.
    m_fake->clock.upcoming = {
        QDateTime(QDate(2014, 3, 5), QTime(23, 59, 59, 999)), QDateTime(QDate(2014, 3, 6), QTime(0, 0, 0))};
    tick();
    // The 999 milliseconds are cut off and not rounded up to midnight. A second reading in the
    // same tick would have taken the next queued value and paired 23:59:59 with 03-06-2014.
    QCOMPARE(child<QLabel>("Label6")->text(), QStringLiteral("23:59:59"));
    QCOMPARE(child<QLabel>("Label7")->text(), QStringLiteral("03-05-2014"));
    QCOMPARE(m_fake->clock.readings, 1);
    tick();
    QCOMPARE(child<QLabel>("Label6")->text(), QStringLiteral("00:00:00"));
    QCOMPARE(child<QLabel>("Label7")->text(), QStringLiteral("03-06-2014"));
    // Stopped: the clock only.
    QCOMPARE(minutes(), QStringLiteral("00"));
    QCOMPARE(seconds(), QStringLiteral("00"));
    QVERIFY(m_fake->messages.shown.isEmpty());
}

void TestForm1Timer::startRefusals_data()
{
    QTest::addColumn<QString>("minutesTyped");
    QTest::addColumn<QString>("secondsTyped");
    QTest::addColumn<QString>("message");
    // Text that is no number counts as zero: empty boxes and "abc" get the same message as "00",
    // not the one for a wrong value.
    QTest::newRow("both zero") << QStringLiteral("00") << QStringLiteral("00") << notSet;
    QTest::newRow("empty") << QString() << QString() << notSet;
    QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("abc") << notSet;
    QTest::newRow("negative minutes") << QStringLiteral("-1") << QStringLiteral("00") << invalid;
    QTest::newRow("negative seconds") << QStringLiteral("0") << QStringLiteral("-5") << invalid;
    // 40000 is above 32767, the largest signed 16-bit number, though it would fit an unsigned one.
    // It has to be refused and must not wrap round to a negative count.
    QTest::newRow("beyond 16 bits") << QStringLiteral("00") << QStringLiteral("40000") << invalid;
}

void TestForm1Timer::startRefusals()
{
    QFETCH(QString, minutesTyped);
    QFETCH(QString, secondsTyped);
    QFETCH(QString, message);

    type("Text2", minutesTyped);
    type("Text3", secondsTyped);
    click("Command1");

    // One message for one click, even in the rows where both boxes are bad.
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).text, message);
    QCOMPARE(m_fake->messages.shown.at(0).title, QStringLiteral("错误！"));
    QCOMPARE(m_fake->messages.shown.at(0).style, 64);
    // The flag is a 16-bit integer with -1 for running and 0 for not running. QCOMPARE needs the
    // same type on both sides, hence the std::int16_t around the constants here and below.
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    QCOMPARE(enabled(), stopped);
    // A refusal leaves the boxes as typed, so the operator can correct the entry: "abc" stays
    // "abc" and is not turned into "00".
    QCOMPARE(minutes(), minutesTyped);
    QCOMPARE(seconds(), secondsTyped);
    // The display the keystrokes created stays hidden.
    QVERIFY(findDisplay());
    QVERIFY(!findDisplay()->isVisible());
}

void TestForm1Timer::buttonsThroughRunPauseResumeStop()
{
    type("Text2", QStringLiteral("5"));
    type("Text3", QStringLiteral("00"));
    click("Command1");
    QCOMPARE(m_form->timerRunning, std::int16_t(-1));
    QCOMPARE(enabled(), running);
    QVERIFY(findDisplay()->isVisible());
    // Starting does not rewrite the box. The two-digit form comes with the first tick, when 5:00
    // borrows a minute and becomes 04:59.
    QCOMPARE(minutes(), QStringLiteral("5"));

    tick();
    QCOMPARE(minutes(), QStringLiteral("04"));
    QCOMPARE(seconds(), QStringLiteral("59"));

    click("Command2");
    QCOMPARE(button("Command2")->text(), QStringLiteral("恢复"));
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    // The fake clock is moved from 14:03:07 to 14:03:08, so the next tick has something new to
    // show. It proves that a pause holds the countdown at 59 while the time of day goes on.
    m_fake->clock.moment = m_fake->clock.moment.addSecs(1);
    tick();
    QCOMPARE(seconds(), QStringLiteral("59"));
    QCOMPARE(child<QLabel>("Label6")->text(), QStringLiteral("14:03:08"));
    QCOMPARE(enabled(), running);
    QVERIFY(findDisplay()->isVisible());

    click("Command2");
    QCOMPARE(button("Command2")->text(), QStringLiteral("暂停"));
    tick();
    QCOMPARE(seconds(), QStringLiteral("58"));

    // Stopped while paused: the disabled button keeps "恢复", and after a
    // new start its first click only puts "暂停" back.
    click("Command2");
    click("Command3");
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    QCOMPARE(enabled(), stopped);
    QCOMPARE(button("Command2")->text(), QStringLiteral("恢复"));
    QVERIFY(!findDisplay()->isVisible());
    QCOMPARE(minutes(), QStringLiteral("04"));
    QCOMPARE(seconds(), QStringLiteral("58"));

    // The countdown runs although the button still reads "恢复". The next click takes that caption
    // at its word and sets "暂停" without pausing: timerRunning stays -1 and the tick after it goes
    // from 58 to 57.
    click("Command1");
    QCOMPARE(button("Command2")->text(), QStringLiteral("恢复"));
    click("Command2");
    QCOMPARE(button("Command2")->text(), QStringLiteral("暂停"));
    QCOMPARE(m_form->timerRunning, std::int16_t(-1));
    tick();
    QCOMPARE(seconds(), QStringLiteral("57"));
    QVERIFY(m_fake->messages.shown.isEmpty());
}

void TestForm1Timer::thirtySecondBeepGoesThroughTheBeeper()
{
    // The first tick leaves 31 and is silent, the second reaches 30 and beeps, the third leaves
    // 29. Comparing the whole list after the third shows that there was no second beep.
    type("Text3", QStringLiteral("32"));
    click("Command1");
    tick();
    QVERIFY(m_fake->beeper.beeps.isEmpty());
    tick();
    QCOMPARE(m_fake->beeper.beeps, QList<unsigned>{64});
    tick();
    QCOMPARE(m_fake->beeper.beeps, QList<unsigned>{64});
    QCOMPARE(seconds(), QStringLiteral("29"));
}

void TestForm1Timer::timeUpStopsThenRestores_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("minimised") << QStringLiteral("minimised");
    QTest::newRow("hidden as in the tray") << QStringLiteral("hidden");
    QTest::newRow("normal") << QStringLiteral("normal");
}

void TestForm1Timer::timeUpStopsThenRestores()
{
    QFETCH(QString, window);

    type("Text2", QStringLiteral("00"));
    type("Text3", QStringLiteral("01"));
    click("Command1");
    // The window is put in its place after 开始, so the click still goes to a visible form. The
    // normal row drops any maximised state, which makes the return to maximised a change the
    // watcher can see.
    if (window == QStringLiteral("minimised"))
        m_form->setWindowState(Qt::WindowMinimized);
    else if (window == QStringLiteral("hidden"))
        m_form->hide();
    else
        m_form->setWindowState(Qt::WindowNoState);

    // While the message is open the countdown still runs and nothing has
    // been restored yet.
    bool checkedWhileOpen = false;
    // The fake calls this in place of an open message box. A failed check inside returns from the
    // lambda alone, so checkedWhileOpen, set first, is what proves to the test that the box opened
    // at all.
    m_fake->messages.whileOpen = [&](const ShownMessage &) {
        checkedWhileOpen = true;
        QCOMPARE(m_form->timerRunning, std::int16_t(-1));
        QCOMPARE(enabled(), running);
        QVERIFY(findDisplay()->isVisible());
        // Minimised, or hidden behind the tray icon where there is one.
        const bool outOfSight = !m_form->isVisible() || m_form->isMinimized();
        QCOMPARE(outOfSight, window != QStringLiteral("normal"));
    };
    // When the restore begins the countdown has already stopped.
    RestoreWatcher watcher;
    bool stoppedAtRestore = false;
    watcher.atRestore = [&] {
        // All three signs of a stop are taken in one go: the flag, the buttons and the hidden
        // display. If the window were restored first, at least one of them would still show the
        // running state.
        stoppedAtRestore = m_form->timerRunning == 0 && enabled() == stopped && !findDisplay()->isVisible();
    };
    // Installed after the test's own change of window state, which would otherwise be taken for
    // the restore and use up the watcher's single call.
    m_form->installEventFilter(&watcher);

    tick();
    m_form->removeEventFilter(&watcher);

    QVERIFY(checkedWhileOpen);
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).text, timeUp);
    QCOMPARE(m_fake->messages.shown.at(0).title, QStringLiteral("警告！"));
    QCOMPARE(m_fake->messages.shown.at(0).style, 48);
    QVERIFY(watcher.seen);
    QVERIFY(stoppedAtRestore);
    QCOMPARE(minutes(), QStringLiteral("00"));
    QCOMPARE(seconds(), QStringLiteral("00"));
    QCOMPARE(enabled(), stopped);
    QVERIFY(!findDisplay()->isVisible());
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->isMinimized());
    // Every row ends maximised, the normal one too: the restore does not go back to the state the
    // window had before.
    QVERIFY(m_form->windowState().testFlag(Qt::WindowMaximized));
}

// With the real timer and a box that keeps the event loop turning, as a
// real one does: Qt delivers no tick while Timer1's own handler runs, so a
// box opened inside the tick would stop the clock until it is closed.
void TestForm1Timer::clockRunsWhileTimeUpIsOpen()
{
    for (int i = 1; i <= 40; ++i)
        m_fake->clock.upcoming.append(m_fake->clock.moment.addSecs(i));
    type("Text2", QStringLiteral("00"));
    type("Text3", QStringLiteral("02"));
    click("Command1");

    bool opened = false;
    int readingsWhileOpen = 0;
    QString clockAtOpen;
    QString clockAtClose;
    m_fake->messages.whileOpen = [&](const ShownMessage &) {
        opened = true;
        clockAtOpen = child<QLabel>("Label6")->text();
        const int readingsAtOpen = m_fake->clock.readings;
        // Two ticks of the real timer come while the box is open.
        QTRY_VERIFY_WITH_TIMEOUT(m_fake->clock.readings - readingsAtOpen >= 2, 15000);
        readingsWhileOpen = m_fake->clock.readings - readingsAtOpen;
        clockAtClose = child<QLabel>("Label6")->text();
        // The countdown stands at the time that is up, still running until
        // the box is closed, and no second box opened.
        QCOMPARE(minutes(), QStringLiteral("00"));
        QCOMPARE(seconds(), QStringLiteral("00"));
        QCOMPARE(m_form->timerRunning, std::int16_t(-1));
        QCOMPARE(m_fake->messages.shown.size(), 1);
    };
    child<QTimer>("Timer1")->start();
    QTRY_VERIFY_WITH_TIMEOUT(opened && !clockAtClose.isEmpty(), 15000);

    QVERIFY2(readingsWhileOpen >= 2, qPrintable(QString::number(readingsWhileOpen)));
    QVERIFY(clockAtClose != clockAtOpen);
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).text, timeUp);
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    QCOMPARE(enabled(), stopped);
    QVERIFY(!findDisplay()->isVisible());
    // Ticks after the box go on with the clock only.
    const QString after = child<QLabel>("Label6")->text();
    QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>("Label6")->text() != after, 15000);
    QCOMPARE(seconds(), QStringLiteral("00"));
    QCOMPARE(m_fake->messages.shown.size(), 1);
}

void TestForm1Timer::resetButton()
{
    type("Text2", QStringLiteral("12"));
    type("Text3", QStringLiteral("34"));
    click("Command4");
    QCOMPARE(minutes(), QStringLiteral("00"));
    QCOMPARE(seconds(), QStringLiteral("00"));
    // The reset reaches the display through the boxes, as typing does. The display exists here
    // because the typing created it, though it is not shown.
    QCOMPARE(shownOn(findDisplay(), "Label1"), QStringLiteral("00"));
    QCOMPARE(shownOn(findDisplay(), "Label3"), QStringLiteral("00"));
    // Disabled while the countdown runs.
    type("Text3", QStringLiteral("34"));
    click("Command1");
    QVERIFY(!button("Command4")->isEnabled());
}

// The countdown's boxes belong to the main window, where the chair works,
// also while the large display shows the time: a box that belonged to the
// display opened over it, on the projector, and covered the time. A box for
// a main window out of sight (minimised, in the tray) would go with it, so
// it then stands on its own.
void TestForm1Timer::messagesBelongToTheMainWindow()
{
    click("Command1");
    QCOMPARE(m_fake->messages.shown.at(0).text, notSet);
    QCOMPARE(m_fake->messages.shown.at(0).owner, m_form.get());

    click("Command5");
    click("Command1");
    QCOMPARE(m_fake->messages.shown.at(1).text, notSet);
    QCOMPARE(m_fake->messages.shown.at(1).owner, m_form.get());

    type("Text3", QStringLiteral("-5"));
    click("Command1");
    QCOMPARE(m_fake->messages.shown.at(2).text, invalid);
    QCOMPARE(m_fake->messages.shown.at(2).owner, m_form.get());

    // Time up with the display shown, and with it minimised.
    for (const bool displayMinimised : {false, true}) {
        type("Text3", QStringLiteral("01"));
        click("Command1");
        if (displayMinimised)
            findDisplay()->setWindowState(Qt::WindowMinimized);
        m_fake->messages.shown.clear();
        tick();
        QCOMPARE(m_fake->messages.shown.size(), 1);
        QCOMPARE(m_fake->messages.shown.at(0).text, timeUp);
        QCOMPARE(m_fake->messages.shown.at(0).owner, m_form.get());
    }

    // The main window out of sight, the display shown or closed by its
    // close box.
    const QList<QString> windows = {QStringLiteral("minimised"), QStringLiteral("hidden")};
    for (const bool closed : {false, true}) {
        for (const QString &window : windows) {
            type("Text3", QStringLiteral("01"));
            click("Command1");
            QPointer<Form2> display = findDisplay();
            display->setWindowState(Qt::WindowNoState);
            if (closed) {
                display->close();
                QTRY_VERIFY(display.isNull());
            }
            if (window == QStringLiteral("minimised"))
                m_form->setWindowState(Qt::WindowMinimized);
            else
                m_form->hide();
            m_fake->messages.shown.clear();
            tick();
            QCOMPARE(m_fake->messages.shown.size(), 1);
            QCOMPARE(m_fake->messages.shown.at(0).text, timeUp);
            QVERIFY2(!m_fake->messages.shown.at(0).owner, qPrintable(window));
            QVERIFY(m_form->isVisible());
            QVERIFY(!m_form->isMinimized());
        }
    }
}

void TestForm1Timer::firstKeystrokeCreatesTheDisplayHidden()
{
    QVERIFY(!findDisplay());
    auto *box = child<QLineEdit>("Text2");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_5);
    Form2 *display = findDisplay();
    QVERIFY(display);
    QVERIFY(!display->isVisible());
    // The 5 goes in after the existing "00", and the display copies the three characters as they
    // stand. The seconds were not touched, so Label3 shows the text a new display starts with.
    QCOMPARE(shownOn(display, "Label1"), QStringLiteral("005"));
    QCOMPARE(shownOn(display, "Label3"), QStringLiteral("00"));
}

void TestForm1Timer::displayCopiesEachFieldAsTyped()
{
    type("Text2", QStringLiteral("5"));
    type("Text3", QStringLiteral("abc"));
    Form2 *display = findDisplay();
    QCOMPARE(shownOn(display, "Label1"), QStringLiteral("5"));
    QCOMPARE(shownOn(display, "Label3"), QStringLiteral("abc"));
    type("Text3", QString());
    // An emptied box empties the label too; no "00" is put in its place.
    QCOMPARE(shownOn(display, "Label3"), QString());
}

void TestForm1Timer::displayFollowsTheCountdown()
{
    type("Text2", QStringLiteral("5"));
    type("Text3", QStringLiteral("00"));
    click("Command1");
    Form2 *display = findDisplay();
    // The display has the typed "5" until the first tick rewrites the box as "04". The pointer
    // stays good for the whole test because nothing closes the window.
    QCOMPARE(shownOn(display, "Label1"), QStringLiteral("5"));
    tick();
    QCOMPARE(shownOn(display, "Label1"), QStringLiteral("04"));
    QCOMPARE(shownOn(display, "Label3"), QStringLiteral("59"));
    tick();
    QCOMPARE(shownOn(display, "Label3"), QStringLiteral("58"));
}

void TestForm1Timer::closeBoxDestroysTheDisplay()
{
    type("Text2", QStringLiteral("02"));
    type("Text3", QStringLiteral("00"));
    click("Command1");
    QPointer<Form2> first = findDisplay();
    QVERIFY(first->isVisible());
    // close() returns true when the window accepts it, but the object goes a little later, so the
    // QPointer is polled until it is null.
    QVERIFY(first->close());
    QTRY_VERIFY(first.isNull());

    // The countdown goes on, and the window does not come back by itself.
    tick();
    // From 02:00 the tick borrows, so both boxes change and both are copied into the new display.
    // That is why this one shows 01:59 in full, unlike the third display below.
    QCOMPARE(minutes(), QStringLiteral("01"));
    QCOMPARE(seconds(), QStringLiteral("59"));
    Form2 *second = findDisplay();
    QVERIFY(second);
    QVERIFY(!second->isVisible());
    // Created afresh by the copy of the minutes, then the seconds.
    QCOMPARE(shownOn(second, "Label1"), QStringLiteral("01"));
    QCOMPARE(shownOn(second, "Label3"), QStringLiteral("59"));

    // Closed again: a change of the seconds alone leaves the minutes at "00"
    // until the next borrow.
    QPointer<Form2> doomed = second;
    second->close();
    QTRY_VERIFY(doomed.isNull());
    tick();
    Form2 *third = findDisplay();
    QCOMPARE(shownOn(third, "Label1"), QStringLiteral("00"));
    QCOMPARE(shownOn(third, "Label3"), QStringLiteral("58"));
    click("Command5");
    QVERIFY(third->isVisible());

    // The next hide also creates it when it is gone.
    QPointer<Form2> last = third;
    third->close();
    QTRY_VERIFY(last.isNull());
    // 停止 hides the display, and asking for it in order to hide it brings a new one into being,
    // which stays invisible.
    click("Command3");
    QVERIFY(findDisplay());
    QVERIFY(!findDisplay()->isVisible());
}

void TestForm1Timer::largeDisplayButtonShowsItInEveryState()
{
    click("Command5");
    Form2 *display = findDisplay();
    QVERIFY(display->isVisible());
    QCOMPARE(enabled(), stopped);
    QCOMPARE(shownOn(display, "Label1"), QStringLiteral("00"));

    type("Text3", QStringLiteral("10"));
    click("Command1");
    click("Command2");
    // Hidden directly and not by 停止, so the countdown stays paused. The button then has to show
    // this same window again without resuming anything.
    display->hide();
    click("Command5");
    QVERIFY(display->isVisible());
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    QCOMPARE(button("Command2")->text(), QStringLiteral("恢复"));
    QCOMPARE(findDisplay(), display);
}

void TestForm1Timer::displayWindow()
{
    click("Command5");
    Form2 *display = findDisplay();
    QVERIFY(display->isWindow());
    QVERIFY(!display->parentWidget());
    const Qt::WindowFlags flags = display->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(display->windowType(), Qt::Window);
    QVERIFY(display->windowTitle().trimmed().isEmpty());
    // At 15 twips to the pixel, 10740 by 1380 twips is 716 by 92 pixels, the client size used in
    // centredFramePlace_data(). Equal minimum and maximum sizes keep it fixed.
    QCOMPARE(display->size(), QSize(toPixels(10740), toPixels(1380)));
    QCOMPARE(display->minimumSize(), display->maximumSize());
    // The frame centred (this platform draws none; the end-to-end run checks
    // the window manager's).
    QCOMPARE(display->frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    QCOMPARE(display->palette().color(QPalette::Window), m_form->palette().color(QPalette::Button));
    QVERIFY(display->autoFillBackground());
    // No press yet, so the stored press place is zero. The drag tests below rely on it being kept
    // in twips.
    QCOMPARE(display->pressX, std::int16_t(0));
    QCOMPARE(display->pressY, std::int16_t(0));
}

void TestForm1Timer::displayLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // The QRect only carries four numbers, x, y, width and height in twips; displayLabels() turns
    // them into pixels. The labels do not overlap: Label1 ends at 2760 + 2292 = 5052, before
    // Label2 starts at 5520.
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<double>("points");
    QTest::addColumn<QColor>("colour");
    const QColor blue(0, 0, 255);
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    QTest::newRow("Label4") << QStringLiteral("Label4") << QStringLiteral("时间") << QRect(480, 240, 1812, 852) << 42.0
                            << windowText;
    QTest::newRow("Label1") << QStringLiteral("Label1") << QStringLiteral("00") << QRect(2760, 0, 2292, 1332) << 72.0
                            << blue;
    QTest::newRow("Label2") << QStringLiteral("Label2") << QStringLiteral(":") << QRect(5520, 360, 372, 732) << 42.0
                            << blue;
    QTest::newRow("Label3") << QStringLiteral("Label3") << QStringLiteral("00") << QRect(7080, 0, 2772, 1332) << 72.0
                            << blue;
}

void TestForm1Timer::displayLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, twips);
    QFETCH(double, points);
    QFETCH(QColor, colour);

    click("Command5");
    auto *label = findDisplay()->findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->geometry(), twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    QCOMPARE(label->font().pointSizeF(), points);
    QVERIFY(label->font().bold());
    // The family list is compared with what songti() gives for the same size and weight, so the
    // test does not depend on which fonts are installed.
    QCOMPARE(label->font().families(), songti(points, FontStyle::Bold).families());
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QVERIFY(!label->autoFillBackground());
    QVERIFY(label->alignment().testFlag(Qt::AlignLeft));
}

// The chair closes the large display while the main window hides in the
// tray: the program, and the unsaved record, must go on.
void TestForm1Timer::closingTheDisplayAloneEndsNothing()
{
    // The unsaved entry is what makes recordChanged -1 at the end; a program that ended here would
    // lose it.
    box("Text4")->setText(QStringLiteral("未保存的记录"));
    click("Command5");
    QPointer<Form2> display = findDisplay();
    m_form->hideToTray();
    QVERIFY(m_form->isHidden());
    QVERIFY(display->isVisible());

    // Qt emits this signal when the last visible top-level window is closed. The display is the
    // last one in sight here, so without special care its closing would count as the end of the
    // program.
    QSignalSpy lastWindow(qApp, &QGuiApplication::lastWindowClosed);
    QVERIFY(display->close());
    QTRY_VERIFY(!display);
    QCOMPARE(lastWindow.count(), 0);
    QCOMPARE(m_fake->program.ended, 0);
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
}

void TestForm1Timer::displayGoesWithTheMainWindow()
{
    click("Command5");
    QPointer<Form2> display = findDisplay();
    QVERIFY(display);
    // The form is destroyed inside the test, and the display has to be gone on the very next line,
    // without a wait. cleanup() then runs dropForm() with m_form already empty.
    m_form.reset();
    QVERIFY(display.isNull());
}

// Minimised by the window manager, a taskbar or a shortcut: every show
// brings it back where it was.
void TestForm1Timer::minimisedDisplayComesBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("以大标题显示时间 while shown") << QStringLiteral("show button");
    QTest::newRow("开始 while shown") << QStringLiteral("start");
    QTest::newRow("开始 after 停止 hid it") << QStringLiteral("start after stop");
}

void TestForm1Timer::minimisedDisplayComesBack()
{
    QFETCH(QString, how);

    type("Text3", QStringLiteral("20"));
    // Only this row needs a running countdown before the minimising, so that 停止 is enabled later.
    // The other two show the display with 以大标题显示时间, which leaves 开始 enabled for the row that
    // clicks it.
    if (how == QStringLiteral("start after stop"))
        click("Command1");
    else
        click("Command5");
    Form2 *display = findDisplay();
    QVERIFY(QTest::qWaitForWindowExposed(display));
    // Moved off the centre, so that coming back to its place can be told from being centred again.
    display->move(display->pos() + QPoint(40, -30));
    const QPoint place = display->pos();
    display->setWindowState(Qt::WindowMinimized);
    QVERIFY(display->isMinimized());

    if (how == QStringLiteral("show button")) {
        click("Command5");
    } else {
        if (how == QStringLiteral("start after stop"))
            click("Command3");
        click("Command1");
    }
    QVERIFY(display->isVisible());
    QVERIFY(!display->isMinimized());
    QCOMPARE(display->pos(), place);
    QCOMPARE(findDisplay(), display);
}

void TestForm1Timer::centredFramePlace_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("place");
    const QSize display(716, 92);
    // Half of what the screen leaves over: (1366 - 716) / 2 = 325 and (768 - 92) / 2 = 338.
    QTest::newRow("no frame") << display << QMargins() << QRect(0, 0, 1366, 768) << QPoint(325, 338);
    // Openbox: one pixel of border, a title bar of 20.
    QTest::newRow("border and title bar")
        << display << QMargins(1, 20, 1, 1) << QRect(0, 0, 1366, 768) << QPoint(324, 327);
    // The frame makes 716 by 92 into 718 by 113. Across, (1920 - 718) / 2 = 601 is added to the
    // screen's left edge at 1366; down, (1080 - 113) / 2 = 483.5 is cut to 483.
    QTest::newRow("a second screen") << display << QMargins(1, 20, 1, 1) << QRect(1366, 0, 1920, 1080)
                                     << QPoint(1366 + 601, 483);
}

void TestForm1Timer::centredFramePlace()
{
    QFETCH(QSize, client);
    QFETCH(QMargins, frame);
    QFETCH(QRect, screen);
    QFETCH(QPoint, place);
    const QPoint topLeft = layout::centredFramePlace(client, frame, screen);
    QCOMPARE(topLeft, place);
    const QRect framed(topLeft, client.grownBy(frame));
    // A pixel of difference is allowed because an odd remainder cannot be split evenly and
    // QRect::center() rounds as well.
    QVERIFY(qAbs(framed.center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(framed.center().y() - screen.center().y()) <= 1);
}

// Hiding keeps the place the chair dragged it to; a display closed by its
// close box and created again stands in the centre.
void TestForm1Timer::hiddenKeepsItsPlaceCreatedAgainIsCentred()
{
    type("Text3", QStringLiteral("20"));
    click("Command1");
    QPointer<Form2> display = findDisplay();
    QVERIFY(QTest::qWaitForWindowExposed(display));
    const QPoint centred = display->pos();
    // Integer division, so places that are multiples of twipsPerPixel convert without loss, and
    // the difference of two converted places equals the converted difference.
    const auto pixels = [](QPoint twips) { return QPoint(twips.x() / twipsPerPixel, twips.y() / twipsPerPixel); };
    QTest::mousePress(display, Qt::LeftButton, {}, pixels(QPoint(300, 210)));
    // There is no mouse move between press and release: the release alone carries the window to
    // its new place.
    QTest::mouseRelease(display, Qt::LeftButton, {}, pixels(QPoint(1800, 900)));
    const QPoint dragged = display->pos();
    QCOMPARE(dragged - centred, pixels(QPoint(1500, 690)));

    click("Command3");
    QVERIFY(!display->isVisible());
    click("Command1");
    QVERIFY(display->isVisible());
    QCOMPARE(display->pos(), dragged);
    // Hidden and shown twice, once by 开始 and once by 以大标题显示时间, since both ways of showing have to
    // leave the place alone.
    click("Command3");
    click("Command5");
    QCOMPARE(display->pos(), dragged);

    display->close();
    QTRY_VERIFY(display.isNull());
    click("Command5");
    QCOMPARE(findDisplay()->pos(), centred);
    QCOMPARE(findDisplay()->frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());
}

// A drag in client twips: the left button pressed at one place and released
// at another moves the window once, by the difference.
void TestForm1Timer::drag_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QPoint>("moved");

    // The column holds an int, so the enumerator is stored as one and drag() casts it back.
    const int left = Qt::LeftButton;
    const QString background = QStringLiteral("Form2");
    QTest::newRow("right and down") << QPoint(300, 210) << QPoint(1800, 900) << left << background << QPoint(1500, 690);
    QTest::newRow("left and up") << QPoint(2400, 1200) << QPoint(600, 150) << left << background
                                 << QPoint(-1800, -1050);
    QTest::newRow("click without moving") << QPoint(300, 210) << QPoint(300, 210) << left << background << QPoint();
    // Either difference alone moves it.
    QTest::newRow("right only") << QPoint(300, 210) << QPoint(1800, 210) << left << background << QPoint(1500, 0);
    QTest::newRow("up only") << QPoint(2400, 1200) << QPoint(2400, 150) << left << background << QPoint(0, -1050);
    // The release lies outside the window, with a negative x and a y below the bottom edge, and
    // still counts in full: -3000 - 300 = -3300 and 4500 - 210 = 4290.
    QTest::newRow("release beyond the edges")
        << QPoint(300, 210) << QPoint(-3000, 4500) << left << background << QPoint(-3300, 4290);
    QTest::newRow("right button") << QPoint(300, 210) << QPoint(1800, 900) << int(Qt::RightButton) << background
                                  << QPoint();
    QTest::newRow("middle button") << QPoint(300, 210) << QPoint(1800, 900) << int(Qt::MiddleButton) << background
                                   << QPoint();
    // Label places are inside the label.
    QTest::newRow("press on the minutes")
        << QPoint(150, 150) << QPoint(1650, 900) << left << QStringLiteral("Label1") << QPoint();
    QTest::newRow("press on the heading")
        << QPoint(150, 150) << QPoint(1650, 900) << left << QStringLiteral("Label4") << QPoint();
}

void TestForm1Timer::drag()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(int, button);
    QFETCH(QString, on);
    QFETCH(QPoint, moved);

    click("Command5");
    Form2 *display = findDisplay();
    QVERIFY(QTest::qWaitForWindowExposed(display));
    // "Form2" in the table means the window itself. Any other name is a label on it, and press and
    // release are then counted from that label's corner.
    QWidget *target = on == QStringLiteral("Form2") ? display : display->findChild<QWidget *>(on);
    QVERIFY(target);
    const auto pixels = [](QPoint twips) { return QPoint(twips.x() / twipsPerPixel, twips.y() / twipsPerPixel); };
    const auto mouse = Qt::MouseButton(button);
    const QPoint before = display->pos();

    // An earlier left press on the background, so a press that records
    // nothing cannot pass for a click in place.
    QTest::mousePress(display, Qt::LeftButton, {}, pixels(QPoint(1500, 1200)));
    QTest::mouseRelease(display, Qt::LeftButton, {}, pixels(QPoint(1500, 1200)));
    QCOMPARE(display->pos(), before);

    QTest::mousePress(target, mouse, {}, pixels(press));
    QTest::mouseRelease(target, mouse, {}, pixels(release));
    QCOMPARE(display->pos() - before, pixels(moved));
    QCOMPARE(display->size(), QSize(toPixels(10740), toPixels(1380)));
}

// Another button pressed and released while the left one is held changes
// neither the press place nor the window: the left release moves it by the
// left drag alone.
void TestForm1Timer::otherButtonsInTheMiddleOfADrag()
{
    click("Command5");
    Form2 *display = findDisplay();
    QVERIFY(QTest::qWaitForWindowExposed(display));
    const auto pixels = [](QPoint twips) { return QPoint(twips.x() / twipsPerPixel, twips.y() / twipsPerPixel); };
    const QPoint before = display->pos();

    QTest::mousePress(display, Qt::LeftButton, {}, pixels(QPoint(300, 210)));
    QTest::mousePress(display, Qt::RightButton, {}, pixels(QPoint(3000, 600)));
    // Still the place of the left press. Had the right press been stored, the final release would
    // be measured from 3000, 600 and send the window the wrong way.
    QCOMPARE(display->pressX, std::int16_t(300));
    QCOMPARE(display->pressY, std::int16_t(210));
    QTest::mouseRelease(display, Qt::RightButton, {}, pixels(QPoint(4500, 1200)));
    QCOMPARE(display->pos(), before);
    QTest::mousePress(display, Qt::MiddleButton, {}, pixels(QPoint(6000, 300)));
    QTest::mouseRelease(display, Qt::MiddleButton, {}, pixels(QPoint(900, 1200)));
    QCOMPARE(display->pos(), before);
    // 1800 - 300 = 1500 and 900 - 210 = 690 twips, just as if the right and middle buttons had not
    // been touched.
    QTest::mouseRelease(display, Qt::LeftButton, {}, pixels(QPoint(1800, 900)));
    QCOMPARE(display->pos() - before, pixels(QPoint(1500, 690)));
}

// Whatever the workflow showed, a default view leaves the display exactly
// as it is without it.
void TestForm1Timer::defaultViewIsTheDisplayAsItWas()
{
    type("Text2", QStringLiteral("01"));
    type("Text3", QStringLiteral("30"));
    click("Command5");
    Form2 *display = findDisplay();
    const QPoint place = display->pos();
    const QStringList before = lookOfDisplay(display);
    QCOMPARE(display->size(), QSize(toPixels(10740), toPixels(1380)));

    DisplayWorkflowView view;
    view.speaker = QStringLiteral("大不列颠及北爱尔兰联合王国");
    view.caucus = QStringLiteral("有主持核心磋商 剩余 2:15");
    view.warning = TimeWarning::PastZero;
    view.overrunSeconds = 12;
    m_form->showWorkflowOnDisplay(view);
    QVERIFY(lookOfDisplay(display) != before);
    m_form->showWorkflowOnDisplay(DisplayWorkflowView{});
    QCOMPARE(lookOfDisplay(display), before);
    QCOMPARE(display->pos(), place);
    QCOMPARE(display->minimumSize(), display->maximumSize());
    QCOMPARE(display->workflowView(), DisplayWorkflowView{});
}

void TestForm1Timer::workflowRows_data()
{
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("caucus");
    const QString caucus = QStringLiteral("有主持核心磋商 剩余 2:15");
    QTest::newRow("a name") << QStringLiteral("中国") << QString();
    QTest::newRow("a caucus") << QString() << caucus;
    QTest::newRow("a name and a caucus") << QStringLiteral("法国") << caucus;
    QTest::newRow("a long name") << QStringLiteral("大不列颠及北爱尔兰联合王国") << caucus;
    QTest::newRow("a very long name") << QStringLiteral("The United Kingdom of Great Britain and Northern Ireland")
                                      << QStringLiteral("自由磋商 剩余 12:00");
    QTest::newRow("a long caucus") << QStringLiteral("中国")
                                   << QStringLiteral("有主持核心磋商：气候变化与可持续发展目标的融资 剩余 12:00");
}

// The name above the time and the caucus below it, at the display's own
// size: the window grows in height only, the time keeps its places below
// the name, and every text shows whole, made smaller where it is long.
void TestForm1Timer::workflowRows()
{
    QFETCH(QString, speaker);
    QFETCH(QString, caucus);
    click("Command5");
    Form2 *display = findDisplay();
    const QRect minutesAlone = labelOf(display, "Label1")->geometry();
    DisplayWorkflowView view;
    view.speaker = speaker;
    view.caucus = caucus;
    m_form->showWorkflowOnDisplay(view);

    QLabel *name = labelOf(display, "speakerName");
    QLabel *time = labelOf(display, "caucusTime");
    QCOMPARE(display->width(), toPixels(10740));
    QCOMPARE(display->minimumSize(), display->maximumSize());
    const int nameRow = speaker.isEmpty() ? 0 : name->height();
    const int caucusRow = caucus.isEmpty() ? 0 : time->height();
    QCOMPARE(display->height(), toPixels(1380) + nameRow + caucusRow);
    QCOMPARE(labelOf(display, "Label1")->geometry(), minutesAlone.translated(0, nameRow));
    QCOMPARE(!name->isHidden(), !speaker.isEmpty());
    QCOMPARE(!time->isHidden(), !caucus.isEmpty());

    const QRect inside = display->rect();
    for (const auto &[label, text, points] : {std::tuple{name, speaker, 36.0}, std::tuple{time, caucus, 28.0}}) {
        if (text.isEmpty())
            continue;
        QCOMPARE(label->text(), text);
        QVERIFY2(inside.contains(label->geometry()), qPrintable(text));
        const layout::TextNeed need = textNeed(label->font(), text);
        QVERIFY2(need.width <= label->width(),
            qPrintable(QStringLiteral("%1 wide in %2").arg(need.width).arg(label->width())));
        QVERIFY2(need.height <= label->height() + 1, qPrintable(text));
        QVERIFY(label->font().bold());
        // Made smaller only where it would not fit at its own size.
        QFont own = label->font();
        own.setPointSizeF(points);
        if (textNeed(own, text).width <= inside.width() - 2 * toPixels(480) - 4)
            QCOMPARE(label->font().pointSizeF(), points);
        else
            QVERIFY(label->font().pointSizeF() < points);
        // Announced by what it shows, as the digits are.
        QAccessibleInterface *announced = QAccessible::queryAccessibleInterface(label);
        QVERIFY(announced);
        QCOMPARE(announced->text(QAccessible::Name), text);
        QVERIFY(!announced->text(QAccessible::Description).isEmpty());
    }
    if (!speaker.isEmpty())
        QVERIFY(name->geometry().bottom() <= labelOf(display, "Label1")->geometry().top() + 1);
    if (!caucus.isEmpty())
        QVERIFY(time->geometry().top() >= labelOf(display, "Label1")->geometry().bottom() - 1);
}

void TestForm1Timer::warningColours_data()
{
    QTest::addColumn<QString>("palette");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
    QTest::newRow("mid grey") << QStringLiteral("grey");
}

// The last 30 seconds and the time past zero in colours of their own,
// clearly not the blue nor each other, that read at 3 : 1 at least on the
// display's background under any palette; and the blue back after them.
void TestForm1Timer::warningColours()
{
    QFETCH(QString, palette);
    const QPalette before = QApplication::palette();
    QPalette chosen = before;
    if (palette == QStringLiteral("dark")) {
        chosen.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        chosen.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        chosen.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    } else if (palette == QStringLiteral("grey")) {
        // A face on which the blue still reads at 3 : 1.
        chosen.setColor(QPalette::Button, QColor(0x9a, 0x9a, 0x9a));
    }
    QApplication::setPalette(chosen);
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });

    click("Command5");
    Form2 *display = findDisplay();
    const QColor blue(0, 0, 255);
    const auto digits = [display] {
        return QList<QColor>{labelOf(display, "Label1")->palette().color(QPalette::WindowText),
            labelOf(display, "Label2")->palette().color(QPalette::WindowText),
            labelOf(display, "Label3")->palette().color(QPalette::WindowText)};
    };
    QTRY_COMPARE(digits(), QList<QColor>(3, blue));
    const QColor background = display->palette().color(QPalette::Window);

    QList<QColor> seen;
    for (const TimeWarning warning : {TimeWarning::LastThirtySeconds, TimeWarning::PastZero}) {
        DisplayWorkflowView view;
        view.warning = warning;
        m_form->showWorkflowOnDisplay(view);
        const QList<QColor> shown = digits();
        QCOMPARE(shown, QList<QColor>(3, shown.first()));
        const QColor colour = shown.first();
        QCOMPARE(display->palette().color(QPalette::Window), background);
        QVERIFY2(contrast::ratio(colour, background) >= 3.0,
            qPrintable(QStringLiteral("%1 on %2").arg(colour.name(), background.name())));
        // Clearly another hue than the blue's, and than the other warning's.
        const int hue = colour.toHsv().hsvHue();
        QVERIFY2(hue >= 0 && (hue < 60 || hue > 320), qPrintable(colour.name()));
        QVERIFY(colour.toHsv().hsvSaturation() > 128);
        for (const QColor &other : std::as_const(seen)) {
            const int apart = qAbs(other.toHsv().hsvHue() - hue);
            QVERIFY2(qMin(apart, 360 - apart) >= 12 || qAbs(other.value() - colour.value()) >= 40,
                qPrintable(QStringLiteral("%1 and %2").arg(other.name(), colour.name())));
        }
        seen.append(colour);
    }
    m_form->showWorkflowOnDisplay(DisplayWorkflowView{});
    QCOMPARE(digits(), QList<QColor>(3, blue));
    QCOMPARE(display->palette().color(QPalette::Window), background);
}

// Past zero the digits count up as "+0:12"; what the fields gave meanwhile
// is kept, and shows again when the time past zero goes.
void TestForm1Timer::timePastZeroAndBack()
{
    type("Text2", QStringLiteral("00"));
    type("Text3", QStringLiteral("00"));
    click("Command5");
    Form2 *display = findDisplay();
    DisplayWorkflowView view;
    view.warning = TimeWarning::PastZero;
    const QList<std::tuple<int, QString, QString>> counts = {{0, QStringLiteral("+0"), QStringLiteral("00")},
        {12, QStringLiteral("+0"), QStringLiteral("12")}, {59, QStringLiteral("+0"), QStringLiteral("59")},
        {75, QStringLiteral("+1"), QStringLiteral("15")}, {600, QStringLiteral("+10"), QStringLiteral("00")}};
    for (const auto &[over, minutesShown, secondsShown] : counts) {
        view.overrunSeconds = over;
        m_form->showWorkflowOnDisplay(view);
        QCOMPARE(shownOn(display, "Label1"), minutesShown);
        QCOMPARE(shownOn(display, "Label3"), secondsShown);
        QCOMPARE(shownOn(display, "Label2"), QStringLiteral(":"));
    }
    // Typed meanwhile: kept, not shown.
    type("Text2", QStringLiteral("5"));
    type("Text3", QStringLiteral("45"));
    QCOMPARE(shownOn(display, "Label1"), QStringLiteral("+10"));
    QCOMPARE(shownOn(display, "Label3"), QStringLiteral("00"));
    view.overrunSeconds.reset();
    m_form->showWorkflowOnDisplay(view);
    QCOMPARE(shownOn(display, "Label1"), QStringLiteral("5"));
    QCOMPARE(shownOn(display, "Label3"), QStringLiteral("45"));
    type("Text3", QStringLiteral("44"));
    QCOMPARE(shownOn(display, "Label3"), QStringLiteral("44"));
}

// The view is the main window's: given before the display exists it makes
// none, and every display made later (after its close box) shows it.
void TestForm1Timer::viewOutlivesTheCloseBox()
{
    DisplayWorkflowView view;
    view.speaker = QStringLiteral("中国");
    view.caucus = QStringLiteral("自由磋商 剩余 4:59");
    view.warning = TimeWarning::LastThirtySeconds;
    m_form->showWorkflowOnDisplay(view);
    QVERIFY(!findDisplay());

    for (int round = 0; round < 2; ++round) {
        click("Command5");
        QPointer<Form2> display = findDisplay();
        QVERIFY(display);
        QCOMPARE(display->workflowView(), view);
        QCOMPARE(labelOf(display, "speakerName")->text(), view.speaker);
        QVERIFY(!labelOf(display, "speakerName")->isHidden());
        QCOMPARE(labelOf(display, "caucusTime")->text(), view.caucus);
        QVERIFY(labelOf(display, "Label1")->palette().color(QPalette::WindowText) != QColor(0, 0, 255));
        QVERIFY(display->height() > toPixels(1380));
        // Made with the rows, it is centred at its size with them.
        const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY((display->frameGeometry().center() - middle).manhattanLength() <= 2);
        // Made again by a copy, hidden, the view with it.
        display->close();
        QTRY_VERIFY(display.isNull());
        view.overrunSeconds = 7;
        m_form->showWorkflowOnDisplay(view);
        QVERIFY(!findDisplay());
        type("Text3", QStringLiteral("3%1").arg(round));
        QVERIFY(findDisplay());
        QCOMPARE(shownOn(findDisplay(), "Label1"), QStringLiteral("+0"));
        QCOMPARE(shownOn(findDisplay(), "Label3"), QStringLiteral("07"));
        findDisplay()->close();
        QTRY_VERIFY(!findDisplay());
        view.overrunSeconds.reset();
        m_form->showWorkflowOnDisplay(view);
    }
    // The default view again: the next display is the Part's own.
    m_form->showWorkflowOnDisplay(DisplayWorkflowView{});
    click("Command5");
    QCOMPARE(findDisplay()->size(), QSize(toPixels(10740), toPixels(1380)));
    QVERIFY(labelOf(findDisplay(), "speakerName")->isHidden());
    QCOMPARE(labelOf(findDisplay(), "Label1")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestForm1Timer)
#include "tst_form1timer.moc"
