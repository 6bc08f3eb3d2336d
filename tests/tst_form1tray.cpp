/*
 * Drives the main window into the notification area and back, and checks after each path whether
 * the window and its icon show. A path is a list of Step values; run() turns each one into a
 * window state change, a mouse notification sent through the fixture's fake tray, key presses in
 * the menu, or a hand-made timer tick. The tests then compare the real form's state with what the
 * fake tray holds. init() builds a new form before every test row and cleanup() drops it, so no
 * row inherits another's state.
 */
#include "Form1Fixture.h"

#include "forms/Form1.h"

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quorix;

// What happens to the window and its icon, step by step.
enum class Step {
    Minimise,
    DoubleClick,
    ShowMainWindow, // "显示主窗口" from the icon's menu
    TimeUp, // the countdown's end brings the window back
    Click,
    MiddleClick,
    OtherMouseEvent,
    RightClick,
    CloseMenu,
};
// The test table keeps its cells by meta type, so the step list must be known to that system
// before it can be a column.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QList<Step>)

class TestForm1Tray : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stateTable_data();
    void stateTable();
    void iconShowsTheWindowsIconAndTip();
    void windowStaysMinimisedWithoutAnIcon_data();
    void windowStaysMinimisedWithoutAnIcon();
    void windowStaysMinimisedWithAnOpenDialog();
    void rightClickOpensTheMenuAtThePointer();
    void trayExitClosesTheWindow();
    void iconLeavesWithTheProgram();
    void windowComesBackWhenTheNotificationAreaGoes();

private:
    // Looked up by object name at each call, so it follows the form that init() made last. It
    // needs a live m_form.
    QMenu *trayMenu() const { return m_form->findChild<QMenu *>(QStringLiteral("tray")); }
    void run(Step step);
    // A window minimised from maximised keeps its maximised flag, so the flag alone would also
    // accept a minimised window.
    bool isMaximised() const { return m_form->windowState().testFlag(Qt::WindowMaximized) && !m_form->isMinimized(); }
};

void TestForm1Tray::init()
{
    makeForm();
}

void TestForm1Tray::cleanup()
{
    // One test destroys the form itself, hence the check. A step that failed halfway can leave the
    // menu open, so it is closed before its form goes.
    if (m_form)
        trayMenu()->hide();
    dropForm();
}

// Performs one step and checks its immediate effect. A failed check returns from this call alone,
// so a caller that goes on to further steps has to ask QTest::currentTestFailed().
void TestForm1Tray::run(Step step)
{
    switch (step) {
    case Step::Minimise:
        // Adds the flag to the present state instead of replacing it, so a maximised window stays
        // marked as maximised while minimised.
        m_form->setWindowState(m_form->windowState() | Qt::WindowMinimized);
        break;
    case Step::DoubleClick:
        // A double click arrives as the click of its first press, then itself.
        m_fake->tray.send(TrayNotification::Click);
        m_fake->tray.send(TrayNotification::DoubleClick);
        break;
    case Step::ShowMainWindow:
        // Chosen in the menu as the operator does: right click, first entry.
        QVERIFY(action("showMainWindow")->isEnabled());
        run(Step::RightClick);
        // A menu just opened has no active entry, so Down lands on the first one. The next line
        // confirms this before Return triggers it.
        QTest::keyClick(trayMenu(), Qt::Key_Down);
        QCOMPARE(trayMenu()->activeAction(), action("showMainWindow"));
        QTest::keyClick(trayMenu(), Qt::Key_Return);
        QVERIFY(!trayMenu()->isVisible());
        break;
    case Step::TimeUp: {
        // A one-second countdown, started with its own button and run out by
        // one tick of the window's timer.
        auto *timer = m_form->findChild<QTimer *>(QStringLiteral("Timer1"));
        // Stopped so that the tick made by hand below is the one that ends the countdown, whatever
        // the real clock does.
        timer->stop();
        m_form->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("00"));
        m_form->findChild<QLineEdit *>(QStringLiteral("Text3"))->setText(QStringLiteral("01"));
        auto *start = m_form->findChild<QPushButton *>(QStringLiteral("Command1"));
        QVERIFY(start->isEnabled());
        start->click();
        // Counted relative to earlier messages, so the check holds even where a path has already
        // shown some.
        const auto shownBefore = m_fake->messages.shown.size();
        // QTimer's timeout signal is private and can't be emitted from here; invoking it by name
        // runs the connected slots at once, without waiting.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        // The box opens once the tick has returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(m_fake->messages.shown.size(), shownBefore + 1);
        QCOMPARE(m_fake->messages.shown.last().text, QStringLiteral("时间到！"));
        // The button is enabled again after the countdown ends, so another TimeUp step could start
        // from here.
        QVERIFY(start->isEnabled());
        break;
    }
    case Step::Click:
        m_fake->tray.send(TrayNotification::Click);
        break;
    case Step::MiddleClick:
        m_fake->tray.send(TrayNotification::MiddleClick);
        break;
    case Step::OtherMouseEvent:
        m_fake->tray.send(TrayNotification::Other);
        break;
    case Step::RightClick:
        m_fake->tray.send(TrayNotification::RightClick);
        QVERIFY(trayMenu()->isVisible());
        break;
    case Step::CloseMenu:
        QTest::keyClick(trayMenu(), Qt::Key_Escape);
        QVERIFY(!trayMenu()->isVisible());
        break;
    }
}

// Each row gives the starting size, the steps, and the expected window and icon. The two results
// are separate columns because after TimeUp both show at once, while a double click leaves the
// window alone.
void TestForm1Tray::stateTable_data()
{
    QTest::addColumn<bool>("startNormal");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<bool>("windowVisible");
    QTest::addColumn<bool>("iconShown");

    using S = Step;
    // Shown, in tray, shown with icon, and every way between them.
    QTest::newRow("shown, minimised: in tray") << false << QList{S::Minimise} << false << true;
    QTest::newRow("in tray, double click: shown") << false << QList{S::Minimise, S::DoubleClick} << true << false;
    QTest::newRow("in tray, 显示主窗口: shown") << false << QList{S::Minimise, S::ShowMainWindow} << true << false;
    QTest::newRow("in tray, time up: shown with icon") << false << QList{S::Minimise, S::TimeUp} << true << true;
    QTest::newRow("shown with icon, double click: shown")
        << false << QList{S::Minimise, S::TimeUp, S::DoubleClick} << true << false;
    QTest::newRow("shown with icon, 显示主窗口: shown")
        << false << QList{S::Minimise, S::TimeUp, S::ShowMainWindow} << true << false;
    QTest::newRow("shown with icon, minimised: in tray")
        << false << QList{S::Minimise, S::TimeUp, S::Minimise} << false << true;
    // Starts at 400 x 300 in the normal state, yet the expected end is a maximised window, not the
    // earlier size.
    QTest::newRow("normal size, minimised, double click: shown maximised")
        << true << QList{S::Minimise, S::DoubleClick} << true << false;
    QTest::newRow("normal size, minimised, time up: shown maximised with icon")
        << true << QList{S::Minimise, S::TimeUp} << true << true;
    // The second round uses the other way back, so it also shows that the icon can be added again
    // after its removal.
    QTest::newRow("round trip twice") << false << QList{S::Minimise, S::DoubleClick, S::Minimise, S::ShowMainWindow}
                                      << true << false;

    // Mouse events on the icon that change nothing.
    QTest::newRow("in tray, single click: nothing") << false << QList{S::Minimise, S::Click} << false << true;
    QTest::newRow("in tray, middle click: nothing") << false << QList{S::Minimise, S::MiddleClick} << false << true;
    QTest::newRow("in tray, other mouse event: nothing")
        << false << QList{S::Minimise, S::OtherMouseEvent} << false << true;
    QTest::newRow("in tray, menu closed without a choice: nothing")
        << false << QList{S::Minimise, S::RightClick, S::CloseMenu} << false << true;
    QTest::newRow("shown with icon, single click: nothing")
        << false << QList{S::Minimise, S::TimeUp, S::Click} << true << true;
    QTest::newRow("shown with icon, menu closed without a choice: nothing")
        << false << QList{S::Minimise, S::TimeUp, S::RightClick, S::CloseMenu} << true << true;
}

void TestForm1Tray::stateTable()
{
    QFETCH(bool, startNormal);
    QFETCH(QList<Step>, steps);
    QFETCH(bool, windowVisible);
    QFETCH(bool, iconShown);

    showForm();
    if (startNormal) {
        m_form->setWindowState(Qt::WindowNoState);
        m_form->resize(400, 300);
    }
    for (Step step : std::as_const(steps)) {
        run(step);
        // Stops at the first failed step; otherwise later steps would run from a wrong state and
        // bury the real cause.
        if (QTest::currentTestFailed())
            return;
    }

    QCOMPARE(m_form->isVisible(), windowVisible);
    QCOMPARE(m_fake->tray.shown, iconShown);
    // Whenever the window shows, it shows maximised; in the tray it is
    // hidden and not left in the taskbar.
    if (windowVisible)
        QVERIFY(isMaximised());
    else
        QVERIFY(m_form->isHidden());
    // No path may leave the menu open, whether an entry was chosen or it was closed with Escape.
    QVERIFY(!trayMenu()->isVisible());
}

void TestForm1Tray::iconShowsTheWindowsIconAndTip()
{
    showForm();
    run(Step::Minimise);
    QVERIFY(m_fake->tray.shown);
    QCOMPARE(m_fake->tray.record.tip, QStringLiteral("Quorix1.00"));
    // QIcon has no comparison of its own, so both icons are rendered at the same size and compared
    // as images.
    const QImage expected = m_form->windowIcon().pixmap(32, 32).toImage();
    // Two null images would compare equal, so an empty icon has to be ruled out first.
    QVERIFY(!expected.isNull());
    QCOMPARE(m_fake->tray.record.icon.pixmap(32, 32).toImage(), expected);
}

// The icon can be missing for two reasons: there is no area to hold it, or the area exists but
// adding the icon fails.
void TestForm1Tray::windowStaysMinimisedWithoutAnIcon_data()
{
    QTest::addColumn<bool>("hasNotificationArea");
    QTest::addColumn<bool>("refusesIcon");
    QTest::newRow("no notification area") << false << false;
    QTest::newRow("icon could not be shown") << true << true;
}

void TestForm1Tray::windowStaysMinimisedWithoutAnIcon()
{
    QFETCH(bool, hasNotificationArea);
    QFETCH(bool, refusesIcon);
    m_fake->tray.hasNotificationArea = hasNotificationArea;
    m_fake->tray.refusesIcon = refusesIcon;

    showForm();
    run(Step::Minimise);
    QVERIFY(!m_fake->tray.shown);
    QVERIFY(m_form->isMinimized());
    // Without an icon a hidden window would leave the operator no way back, so it must remain in
    // the taskbar.
    QVERIFY(!m_form->isHidden());

    // It comes back the ordinary way, from the taskbar.
    m_form->setWindowState(Qt::WindowMaximized);
    QVERIFY(m_form->isVisible());
    QVERIFY(isMaximised());
}

void TestForm1Tray::windowStaysMinimisedWithAnOpenDialog()
{
    showForm();
    // A message box or file dialog the operator has not answered yet.
    QDialog dialog(m_form.get());
    // Opened with show() and not exec(), so the dialog blocks the window while the test keeps
    // control.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QCOMPARE(QApplication::activeModalWidget(), &dialog);

    run(Step::Minimise);
    QVERIFY(!m_fake->tray.shown);
    QVERIFY(m_form->isMinimized());
    QVERIFY(!m_form->isHidden());

    // Once it is answered, minimising hides the window in the tray again.
    dialog.close();
    // Replaces the whole state, which clears the minimised flag, so the next Minimise step is a
    // real change again.
    m_form->setWindowState(Qt::WindowMaximized);
    run(Step::Minimise);
    QVERIFY(m_fake->tray.shown);
    QVERIFY(m_form->isHidden());
}

void TestForm1Tray::rightClickOpensTheMenuAtThePointer()
{
    showForm();
    run(Step::Minimise);
    const QPoint pointer(300, 200);
    QCursor::setPos(pointer);
    // Confirms that the platform really moved the pointer; otherwise the position check below
    // would prove nothing.
    QCOMPARE(QCursor::pos(), pointer);
    run(Step::RightClick);
    QCOMPARE(trayMenu()->pos(), pointer);
    const QList<QAction *> entries = trayMenu()->actions();
    // The separator counts as an action too, so two entries make three.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0)->text(), QStringLiteral("显示主窗口"));
    QVERIFY(entries.at(1)->isSeparator());
    QCOMPARE(entries.at(2)->text(), QStringLiteral("退出程序"));
}

void TestForm1Tray::trayExitClosesTheWindow()
{
    showForm();
    run(Step::Minimise);
    QSignalSpy exitItem(action("exit"), &QAction::triggered);
    run(Step::RightClick);
    // "退出程序" lies past the separator.
    QTest::keyClick(trayMenu(), Qt::Key_Up);
    // With no entry active, Up wraps round to the last one, which must be the exit entry.
    QCOMPARE(trayMenu()->activeAction(), action("exit"));
    QTest::keyClick(trayMenu(), Qt::Key_Return);
    QCOMPARE(exitItem.count(), 1);
    // Closing the window is what ends the program, the save check first.
    QCOMPARE(m_fake->program.ended, 1);
}

void TestForm1Tray::iconLeavesWithTheProgram()
{
    showForm();
    run(Step::Minimise);
    // Brings the window back with its icon still shown, so the icon's removal below can't come
    // from the window being restored.
    run(Step::TimeUp);
    QVERIFY(m_fake->tray.shown);
    // Destroys the form within the test, leaving m_form empty for cleanup().
    m_form.reset();
    QVERIFY(!m_fake->tray.shown);
}

void TestForm1Tray::windowComesBackWhenTheNotificationAreaGoes()
{
    showForm();
    run(Step::Minimise);
    auto *clockTimer = m_form->findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(clockTimer);
    // Waiting on the spy runs the event loop until a real tick, and the form's own slots have run
    // by the time it returns.
    QSignalSpy ticks(clockTimer, &QTimer::timeout);

    // While the notification area stays, the window stays in the tray.
    QVERIFY(ticks.wait(3000));
    QVERIFY(m_form->isHidden());
    QVERIFY(m_fake->tray.shown);

    // Only the fake's flag changes here; the window is expected back by the next tick. The tick
    // before it, with the area present, shows that ticking alone doesn't restore the window.
    m_fake->tray.hasNotificationArea = false;
    QVERIFY(ticks.wait(3000));
    QVERIFY(m_form->isVisible());
    QVERIFY(isMaximised());
    QVERIFY(!m_fake->tray.shown);
}

QTEST_MAIN(TestForm1Tray)
#include "tst_form1tray.moc"
