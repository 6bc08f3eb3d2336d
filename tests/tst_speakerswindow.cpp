/*
 * Drives the main form and its speakers window through menu items, keys and clicks, then checks
 * the speakers list, the record, the timer fields and the projector display. Qt Test calls init()
 * and cleanup() around every test function and data row, so a test starts with a newly built form.
 * Time moves by tick(), which fires the form's timer by hand, so one tick stands for one second of
 * speech and caucus. The window's questions go to a scripted object that returns prepared answers
 * and keeps what it was asked. openSpeakers() has to come before the helpers that read the
 * window's label or buttons.
 */
#include "FindDisplay.h"
#include "Form1Fixture.h"
#include "RecordEntries.h"

#include "committee/Roster.h"
#include "forms/DisplayFullScreen.h"
#include "forms/RosterWindow.h"
#include "forms/SpeakersWindow.h"
#include "forms/SpeakingStatisticsWindow.h"
#include "record/SpeechEntries.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

using namespace quorix;
using records::contents;

namespace {

// The window's two questions, answered as the test scripted.
class ScriptedSpeakersDialogs final : public SpeakersDialogs {
public:
    // Records the names and the owner before answering, so a test can check what was offered even
    // when the answer is a cancel. An empty optional is the cancelled pick.
    std::optional<QString> chooseDelegation(QWidget *owner, const QStringList &names) override
    {
        offered = names;
        owners << owner;
        return delegation;
    }
    // Works as chooseDelegation() does: the values the question was opened with are kept and the
    // scripted answer goes back unchanged. With caucus left empty the question counts as
    // cancelled.
    std::optional<committee::CaucusSettings> askCaucus(QWidget *owner, const committee::CaucusSettings &values) override
    {
        prefilled = values;
        owners << owner;
        return caucus;
    }

    std::optional<QString> delegation;
    std::optional<committee::CaucusSettings> caucus;
    QStringList offered;
    // Optional, so that a question never asked differs from one asked with empty values.
    std::optional<committee::CaucusSettings> prefilled;
    // Shared by both questions in the order they were asked, so constLast() is the owner of the
    // latest one.
    QList<QWidget *> owners;
};

// The record's text for a finished speech: 法国 with 2 gives 法国发言（用时 0:02）. A speech still going on
// has no suffix, so tests compare that one with the bare 法国发言.
QString spoken(const QString &name, int seconds)
{
    return record::speechContent(name) + record::timeUsedSuffix(seconds);
}

} // namespace

// The private slots are what Qt Test finds and runs; a slot ending in _data supplies the rows for
// the slot of the same name without that ending. The helpers are ordinary members, because as
// slots they would be run as tests.
class TestSpeakersWindow : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuItemsAndOneKey();
    void f9WhereverTheKeyboardIs_data();
    void f9WhereverTheKeyboardIs();
    void f9InTheProgramsOtherWindows_data();
    void f9InTheProgramsOtherWindows();
    void undoBringsTheNameBack();
    void emptyListSaysSo();
    void timeUpPutsTheTimeUsedOnTheEntry();
    void nextWhilePaused();
    void f9WhileTheDisplayFillsTheScreen();
    void windowCommands();
    void displayShowsTheSpeakerAndTheCaucus();
    void speakingTimeTypedInTheWindow_data();
    void speakingTimeTypedInTheWindow();
    void yieldDuringACaucus();
    void caucusStartsFromTheTemplate();
    void nextSpeakerWhileTheVoteByNameIsOpen();
    void speakingTimeKeptBetweenRuns();
    void stateBackAfterACrash();
    void opensOnTheMainWindowsScreen();

private:
    void makeFormIn(const QString &folder);
    void tick();
    void pressF9(QWidget *target);
    // Keys as the chair types them in the window: to the control that has
    // the keyboard there. An access key clicks its button a moment later
    // (Qt animates the press), so the checks after one wait for its effect.
    void pressIn(QWidget *window, const QKeySequence &keys);
    SpeakersWindow *openSpeakers();
    QPushButton *windowButton(const char *name) const;
    QString state() const;

    // The window is handed this object's address, so it has to outlive the form. cleanup() drops
    // the form while this member still exists.
    ScriptedSpeakersDialogs m_dialogs;
    // Lives as long as the test object, and its folder is removed with it. That lets two forms
    // built one after the other within a test share files.
    QTemporaryDir m_dir;
};

void TestSpeakersWindow::init()
{
    // Assigning a default-constructed object clears the answers and recorded questions of the
    // previous test but keeps the address the same.
    m_dialogs = ScriptedSpeakersDialogs();
    makeForm();
    // With the real timer stopped, the passing of time does not depend on how fast the test runs.
    child<QTimer>("Timer1")->stop();
}

void TestSpeakersWindow::cleanup()
{
    dropForm();
}

void TestSpeakersWindow::makeFormIn(const QString &folder)
{
    // The old form was built on the old fake's services, so it has to go before m_fake is replaced
    // below.
    dropForm();
    m_fake = std::make_unique<FakeServices>();
    // Set before the form is constructed, so the folder is already in place for whatever the form
    // reads while starting.
    m_fake->snapshots.path = folder;
    m_form = std::make_unique<Form1>(m_fake->services());
    child<QTimer>("Timer1")->stop();
}

void TestSpeakersWindow::tick()
{
    // timeout is a private signal of QTimer and cannot be emitted from here, so it is invoked by
    // name. Sender and caller share a thread, so directly connected slots have run when the call
    // returns.
    QVERIFY(QMetaObject::invokeMethod(child<QTimer>("Timer1"), "timeout"));
    // Delivers calls that were queued during the tick, for any receiver. Without this their
    // effects could still be pending when the test makes its next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void TestSpeakersWindow::pressF9(QWidget *target)
{
    // Focus is moved as well as the key sent, because f9WhereverTheKeyboardIs() also checks that
    // the keyboard is still on target afterwards.
    target->setFocus();
    QTest::keyClick(target, Qt::Key_F9);
}

void TestSpeakersWindow::pressIn(QWidget *window, const QKeySequence &keys)
{
    // focusWidget() is null when no child of the window has taken the focus; the keys then go to
    // the window itself.
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keySequence(target, keys);
}

// Opens the window through its menu item, as the chair would, and swaps in the scripted dialogs
// before any question can be asked. Returns null if no such window was found. Calling it again is
// harmless, since the same dialogs are set once more.
SpeakersWindow *TestSpeakersWindow::openSpeakers()
{
    trigger("optionSpeakers");
    auto *window = m_form->findChild<SpeakersWindow *>(QStringLiteral("SpeakersWindow"));
    if (window)
        window->setDialogs(&m_dialogs);
    return window;
}

QPushButton *TestSpeakersWindow::windowButton(const char *name) const
{
    auto *window = m_form->findChild<SpeakersWindow *>(QStringLiteral("SpeakersWindow"));
    auto *button = window ? window->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    // QVERIFY cannot be used in a function that returns a value, as it expands to a plain return.
    // Stopping the run here names the missing button instead of handing a null pointer to the
    // caller.
    if (!button)
        qFatal("no button %s", name);
    return button;
}

QString TestSpeakersWindow::state() const
{
    // The result is not checked for null, so openSpeakers() must have succeeded before state() is
    // called.
    auto *window = m_form->findChild<SpeakersWindow *>(QStringLiteral("SpeakersWindow"));
    return window->findChild<QLabel *>(QStringLiteral("speechState"))->text();
}

void TestSpeakersWindow::menuItemsAndOneKey()
{
    // F9 is this command's alone, in the main window and in its own: two
    // actions for one key would leave it ambiguous, and neither would run.
    const auto f9Actions = [this] {
        int f9 = 0;
        // The search is recursive from the form. The speakers window is itself found as a child of
        // the form, so an action of its own with F9 would raise the count to 2.
        for (const QAction *each : m_form->findChildren<QAction *>()) {
            if (each->shortcuts().contains(QKeySequence(Qt::Key_F9)))
                ++f9;
        }
        return f9;
    };
    QCOMPARE(f9Actions(), 1);
    QCOMPARE(action("optionNextSpeaker")->shortcut(), QKeySequence(Qt::Key_F9));
    // Nothing opens until the chair asks.
    QVERIFY(!m_form->findChild<SpeakersWindow *>());
    showForm();
    SpeakersWindow *window = openSpeakers();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // It has the form as its parent yet is a top-level window, and it is not modal, so the main
    // window stays usable beside it.
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("发言流程"));
    QCOMPARE(f9Actions(), 1);
    // The window holds the main window's own QAction, not a second one with the same key. That is
    // how F9 works in both windows while the count stays at 1.
    QVERIFY(window->actions().contains(action("optionNextSpeaker")));
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("speakingTime"))->text(), QStringLiteral("1:30"));
    QVERIFY(!window->findChild<QCheckBox *>(QStringLiteral("runOver"))->isChecked());
    QCOMPARE(state(), QStringLiteral("没有进行中的发言"));
    QVERIFY(!windowButton("yieldToChair")->isEnabled());
    QVERIFY(!windowButton("endCaucus")->isEnabled());
    QVERIFY(!windowButton("endSpeech")->isEnabled());
}

void TestSpeakersWindow::f9WhereverTheKeyboardIs_data()
{
    // Holds the object name of the widget that gets the keyboard; the test looks it up with
    // findChild().
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("windowOpen");
    QTest::newRow("the input box") << QStringLiteral("Text5") << false;
    QTest::newRow("the speakers list") << QStringLiteral("Text1") << false;
    QTest::newRow("the record") << QStringLiteral("Text4") << false;
    QTest::newRow("the seconds field") << QStringLiteral("Text3") << false;
    QTest::newRow("the input box, the window open") << QStringLiteral("Text5") << true;
}

void TestSpeakersWindow::f9WhereverTheKeyboardIs()
{
    QFETCH(QString, focus);
    QFETCH(bool, windowOpen);
    showForm();
    if (windowOpen) {
        QVERIFY(openSpeakers());
        // The chair goes back to the main window.
        showForm();
    }
    // The first line is the list's heading. It must stay where it is while the first name below
    // it, 法国, is taken out.
    box("Text1")->setText(QStringLiteral("<发言名单>\r\n法国\r\n德国\r\n"));
    auto *input = child<QPlainTextEdit>("Text5");
    QTest::keyClicks(input, QStringLiteral("abc"));
    auto *target = m_form->findChild<QWidget *>(focus);
    QVERIFY(target);
    pressF9(target);

    QCOMPARE(list(), QStringLiteral("<发言名单>\r\n德国\r\n"));
    QVERIFY2(record().endsWith(QStringLiteral("03-05-2014  14:03:07\r\n法国发言")), qPrintable(record()));
    // The default speaking time of 1:30 is split over two boxes, minutes in Text2 and seconds in
    // Text3.
    QCOMPARE(box("Text2")->text(), QStringLiteral("01"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("30"));
    // The flag holds -1 while the timer runs and 0 when it does not, so a comparison with 1 would
    // fail.
    QCOMPARE(m_form->timerRunning, std::int16_t(-1));
    QVERIFY(!child<QPushButton>("Command1")->isEnabled());
    QVERIFY(findDisplay() && findDisplay()->isVisible());
    // The key went to the command, not into the box; the keyboard stays.
    QCOMPARE(box("Text5")->text(), QStringLiteral("abc"));
    QCOMPARE(QApplication::focusWidget(), target);
    QVERIFY(m_fake->messages.shown.isEmpty());
    tick();
    tick();
    pressF9(target);
    // Starting 德国 closes the speech of 法国, whose entry gets the two ticks as its time used. The
    // new entry has no suffix yet.
    QCOMPARE(contents(record()), (QStringList{spoken(QStringLiteral("法国"), 2), QStringLiteral("德国发言")}));
}

void TestSpeakersWindow::f9InTheProgramsOtherWindows_data()
{
    // The menu action that opens the window; the second column is the object name by which the
    // opened window is found.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("代表团名单") << QStringLiteral("optionRoster") << QStringLiteral("RosterWindow");
    QTest::newRow("发言统计") << QStringLiteral("optionSpeakingStatistics")
                              << QStringLiteral("SpeakingStatisticsWindow");
}

void TestSpeakersWindow::f9InTheProgramsOtherWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    showForm();
    box("Text1")->setText(QStringLiteral("<发言名单>\r\n法国\r\n德国\r\n"));
    trigger(qPrintable(item));
    auto *other = m_form->findChild<QWidget *>(window);
    QVERIFY(other && other->isVisible());
    // Opened twice, the window still has the one command for the key.
    trigger(qPrintable(item));
    QCOMPARE(other->actions().count(action("optionNextSpeaker")), 1);
    other->activateWindow();
    // A shortcut is matched against the active window, so the key must not be sent before the
    // activation has taken effect.
    QVERIFY(QTest::qWaitForWindowActive(other));
    QWidget *target = other->focusWidget() ? other->focusWidget() : other;
    QTest::keyClick(target, Qt::Key_F9);

    QCOMPARE(list(), QStringLiteral("<发言名单>\r\n德国\r\n"));
    QVERIFY2(record().endsWith(QStringLiteral("\r\n法国发言")), qPrintable(record()));
    QCOMPARE(m_form->timerRunning, std::int16_t(-1));
}

void TestSpeakersWindow::undoBringsTheNameBack()
{
    showForm();
    box("Text1")->setText(QStringLiteral("<发言名单>\r\n法国\r\n德国\r\n"));
    auto *list1 = child<QPlainTextEdit>("Text1");
    // Two presses take 法国 and then 德国 off the list. Each removal is an undo step of its own, so
    // the first Ctrl+Z returns 德国 and the second 法国.
    pressF9(list1);
    pressF9(list1);
    QCOMPARE(list(), QStringLiteral("<发言名单>\r\n"));
    QTest::keyClick(list1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list(), QStringLiteral("<发言名单>\r\n德国\r\n"));
    QTest::keyClick(list1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list(), QStringLiteral("<发言名单>\r\n法国\r\n德国\r\n"));
    // The record keeps what was said.
    QCOMPARE(contents(record()), (QStringList{spoken(QStringLiteral("法国"), 0), QStringLiteral("德国发言")}));
    // Undo works on the list's text alone; the record still counts as changed because its entries
    // remain.
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
}

void TestSpeakersWindow::emptyListSaysSo()
{
    showForm();
    const QString before = record();
    trigger("optionNextSpeaker");
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).text, QStringLiteral("发言名单中没有下一位发言者。"));
    QCOMPARE(m_fake->messages.shown.at(0).title, QStringLiteral("提示"));
    QCOMPARE(m_fake->messages.shown.at(0).style, 64);
    QCOMPARE(m_fake->messages.shown.at(0).owner, m_form.get());
    // The message is the whole effect: record, list, time and timer are as they were in the new
    // form.
    QCOMPARE(record(), before);
    QCOMPARE(list(), QStringLiteral("<发言名单>\r\n"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("00"));
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
}

void TestSpeakersWindow::timeUpPutsTheTimeUsedOnTheEntry()
{
    showForm();
    SpeakersWindow *window = openSpeakers();
    auto *time = window->findChild<QLineEdit *>(QStringLiteral("speakingTime"));
    // Typed and confirmed with Enter, so the time is already in force before F9 is pressed in the
    // main window.
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, QStringLiteral("0:02"));
    QTest::keyClick(time, Qt::Key_Return);
    // The list has no heading line here; the first name is taken just the same.
    box("Text1")->setText(QStringLiteral("法国\r\n"));
    showForm();
    pressF9(child<QPlainTextEdit>("Text5"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("02"));
    tick();
    QVERIFY(state().contains(QStringLiteral("用时 0:01")));
    // The timer goes on ticking while the chair has the box open; those
    // seconds are not the speech's.
    m_fake->messages.whileOpen = [this](const ShownMessage &) {
        // Runs inside the message call, while the second tick of the speech is still being
        // handled. The two nested ticks must neither add to the time used, which stays 0:02, nor
        // bring up a second message.
        tick();
        tick();
    };
    tick();
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).text, QStringLiteral("时间到！"));
    QVERIFY(record().endsWith(QStringLiteral("法国发言（用时 0:02）")));
    QCOMPARE(state(), QStringLiteral("没有进行中的发言"));
    QVERIFY(child<QPushButton>("Command1")->isEnabled());
}

void TestSpeakersWindow::nextWhilePaused()
{
    showForm();
    box("Text1")->setText(QStringLiteral("法国\r\n德国\r\n"));
    trigger("optionNextSpeaker");
    tick();
    // Command2 pauses and resumes, and its caption names what the next click will do. The tick
    // during the pause is not counted, so 法国 ends with 1 second and not 2.
    click("Command2");
    QCOMPARE(child<QPushButton>("Command2")->text(), QStringLiteral("恢复"));
    tick();
    trigger("optionNextSpeaker");
    QCOMPARE(contents(record()), (QStringList{spoken(QStringLiteral("法国"), 1), QStringLiteral("德国发言")}));
    // The pause does not carry over: the next speech starts with the timer running and the button
    // back at 暂停.
    QCOMPARE(m_form->timerRunning, std::int16_t(-1));
    QCOMPARE(child<QPushButton>("Command2")->text(), QStringLiteral("暂停"));
    QVERIFY(child<QPushButton>("Command3")->isEnabled());
    // 停止 ends the speech, with the time it used.
    tick();
    click("Command3");
    QCOMPARE(contents(record()).constLast(), spoken(QStringLiteral("德国"), 1));
}

void TestSpeakersWindow::f9WhileTheDisplayFillsTheScreen()
{
    showForm();
    box("Text1")->setText(QStringLiteral("法国\r\n德国\r\n"));
    pressF9(child<QPlainTextEdit>("Text5"));
    Form2 *display = findDisplay();
    QVERIFY(display && display->isVisible());
    // Brings the main window forward again after the display was shown, so that the key goes to
    // it.
    showForm();
    QTest::keyClick(child<QPlainTextEdit>("Text5"), Qt::Key_F11);
    auto *mode = display->findChild<DisplayFullScreen *>();
    QVERIFY(mode);
    // Full screen may take effect only after some events have been handled, so the check is
    // repeated until it holds or times out.
    QTRY_VERIFY(mode->isFullScreen());
    showForm();
    pressF9(child<QPlainTextEdit>("Text5"));
    QCOMPARE(contents(record()), (QStringList{spoken(QStringLiteral("法国"), 0), QStringLiteral("德国发言")}));
    // The projector keeps showing, full screen, with the new time.
    QCOMPARE(findDisplay(), display);
    QVERIFY(display->isVisible());
    QVERIFY(mode->isFullScreen());
    QCOMPARE(display->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("01"));
    QCOMPARE(display->findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("30"));
    QCOMPARE(display->workflowView().speaker, QStringLiteral("德国"));
}

void TestSpeakersWindow::displayShowsTheSpeakerAndTheCaucus()
{
    showForm();
    box("Text1")->setText(QStringLiteral("法国\r\n德国\r\n"));
    SpeakersWindow *window = openSpeakers();
    auto *time = window->findChild<QLineEdit *>(QStringLiteral("speakingTime"));
    // One second above the last thirty, so the first tick is enough to bring the warning.
    // setText() does not confirm the value as Enter would, hence the explicit applySpeakingTime().
    time->setText(QStringLiteral("0:31"));
    QVERIFY(window->applySpeakingTime());
    window->findChild<QCheckBox *>(QStringLiteral("runOver"))->click();
    // 600 seconds in total and 0 for the single speech; the speech takes the 0:31 from the window.
    m_dialogs.caucus = committee::CaucusSettings{record::CaucusKind::Unmoderated, QString(), 600, 0};
    window->startCaucus();
    trigger("optionNextSpeaker");
    Form2 *display = findDisplay();
    QVERIFY(display && display->isVisible());
    QCOMPARE(display->workflowView(),
        (DisplayWorkflowView{QStringLiteral("法国"), QStringLiteral("自由磋商 剩余 10:00"), TimeWarning::None, {}}));
    tick();
    QCOMPARE(display->workflowView().warning, TimeWarning::LastThirtySeconds);
    QCOMPARE(display->workflowView().caucus, QStringLiteral("自由磋商 剩余 9:59"));
    // Together with the tick above this makes 31, so the speech of 0:31 stands exactly at zero.
    // The two ticks after it give an overrun of 2 and a time used of 33.
    for (int i = 0; i < 30; ++i)
        tick();
    // Past zero, counted on: told once, the display counts the time over.
    QCOMPARE(m_fake->messages.shown.size(), 1);
    tick();
    tick();
    QCOMPARE(display->workflowView().warning, TimeWarning::PastZero);
    QCOMPARE(display->workflowView().overrunSeconds, std::optional<int>(2));
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(state(), QStringLiteral("发言：法国　用时 0:33　超时 +0:02"));
    window->endCaucus();
    // Entry 0 is the start of the caucus. Ending the caucus has also ended the speech, so its
    // entry already carries the time used.
    QCOMPARE(contents(record()).at(1), spoken(QStringLiteral("法国"), 33));
    // With the workflow no longer in use the display is the plain one again.
    QCOMPARE(display->workflowView(), DisplayWorkflowView());
}

void TestSpeakersWindow::windowCommands()
{
    showForm();
    box("Text1")->setText(QStringLiteral("法国\r\n德国\r\n"));
    SpeakersWindow *window = openSpeakers();
    // Access keys reach the window only while it is active.
    QTRY_VERIFY(window->isActiveWindow());
    // Its own keys: Alt+N is 下一位发言, F9 too.
    pressIn(window, QKeySequence(Qt::ALT | Qt::Key_N));
    QTRY_COMPARE(contents(record()), QStringList{QStringLiteral("法国发言")});
    QVERIFY(state().startsWith(QStringLiteral("发言：法国")));
    // Who is next, also after the chair edits the list.
    auto *queue = window->findChild<QLabel *>(QStringLiteral("nextInList"));
    QCOMPARE(queue->text(), QStringLiteral("下一位：德国"));
    // The blank line is skipped, so 日本 comes next and not an empty name.
    box("Text1")->setText(QStringLiteral("<发言名单>\r\n\r\n日本\r\n德国\r\n"));
    QCOMPARE(queue->text(), QStringLiteral("下一位：日本"));
    box("Text1")->setText(QStringLiteral("<发言名单>\r\n"));
    QCOMPARE(queue->text(), QStringLiteral("发言名单中没有下一位发言者"));
    box("Text1")->setText(QStringLiteral("德国\r\n"));
    QVERIFY(windowButton("yieldToChair")->isEnabled());
    tick();
    tick();
    QVERIFY(state().contains(QStringLiteral("用时 0:02")));
    // Two ticks from 1:30, which is 90 seconds, leave 88, shown as 1:28.
    QVERIFY(state().contains(QStringLiteral("剩余 1:28")));

    // 让渡给代表团…: the roster's names, less the speaker.
    trigger("optionRoster");
    auto *rosterList = m_form->findChild<QListView *>(QStringLiteral("roster"));
    QVERIFY(rosterList);
    // The names are added straight to the model behind the roster window's list, without going
    // through that window's controls.
    auto *roster = qobject_cast<committee::Roster *>(rosterList->model());
    QVERIFY(roster);
    for (const QString &name : {QStringLiteral("德国"), QStringLiteral("法国"), QStringLiteral("日本")})
        QVERIFY(roster->add(name).ok());
    // Opening the roster may have taken the activation; the access key below needs the speakers
    // window active again.
    window->showBesideMainWindow();
    QTRY_VERIFY(window->isActiveWindow());
    m_dialogs.delegation = QStringLiteral("德国");
    pressIn(window, QKeySequence(Qt::ALT | Qt::Key_D));
    QTRY_COMPARE(m_dialogs.offered, (QStringList{QStringLiteral("德国"), QStringLiteral("日本")}));
    QCOMPARE(m_dialogs.owners.constLast(), window);
    QCOMPARE(contents(record()).constLast(), QStringLiteral("法国让渡给德国，剩余 1:28"));
    QVERIFY(state().startsWith(QStringLiteral("发言：德国")));
    QVERIFY(!windowButton("yieldToChair")->isEnabled());
    tick();
    pressIn(window, QKeySequence(Qt::Key_F9));
    // The yield closed the speech of 法国 at 2 seconds and opened an entry of its own. F9 then
    // closes that one at 1 second and takes 德国 from the list, this time as a speaker with a full
    // 1:30.
    QCOMPARE(contents(record()),
        (QStringList{spoken(QStringLiteral("法国"), 2), QStringLiteral("法国让渡给德国，剩余 1:28（用时 0:01）"),
            QStringLiteral("德国发言")}));
    // A cancelled pick changes nothing.
    m_dialogs.delegation.reset();
    // click() acts at once, unlike an access key, so the next check need not wait.
    windowButton("yieldToDelegation")->click();
    QCOMPARE(contents(record()).constLast(), QStringLiteral("德国发言"));
    // 让渡给提问, then 让渡给主席 is no longer offered.
    pressIn(window, QKeySequence(Qt::ALT | Qt::Key_Q));
    // No tick has passed since F9 started this speech, so the whole 1:30 is left to yield.
    QTRY_COMPARE(contents(record()).constLast(), QStringLiteral("德国让渡给提问，剩余 1:30"));
    QVERIFY(state().contains(QStringLiteral("德国（回答提问）")));
    QVERIFY(!windowButton("yieldToChair")->isEnabled());
    // 结束发言 there ends it as 停止 does.
    QVERIFY(windowButton("endSpeech")->isEnabled());
    pressIn(window, QKeySequence(Qt::ALT | Qt::Key_S));
    QTRY_COMPARE(contents(record()).constLast(), QStringLiteral("德国让渡给提问，剩余 1:30（用时 0:00）"));
    QCOMPARE(state(), QStringLiteral("没有进行中的发言"));
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    QVERIFY(child<QPushButton>("Command1")->isEnabled());
    QVERIFY(!windowButton("endSpeech")->isEnabled());
    // Esc puts the window away; the main window's F9 goes on.
    pressIn(window, QKeySequence(Qt::Key_Escape));
    QVERIFY(!window->isVisible());
}

// The seconds column is what Text3 shows once a speech has started. A refused row expects 30, from
// the 1:30 that was in force before the typing. Minutes and seconds must both be given: 90 is
// refused although it is the same length as 1:30.
void TestSpeakersWindow::speakingTimeTypedInTheWindow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("refused");
    QTest::newRow("1:30") << QStringLiteral("1:30") << QStringLiteral("30") << false;
    QTest::newRow("0:45") << QStringLiteral("0:45") << QStringLiteral("45") << false;
    QTest::newRow("2:00") << QStringLiteral("2:00") << QStringLiteral("00") << false;
    QTest::newRow("seconds only") << QStringLiteral("90") << QStringLiteral("30") << true;
    QTest::newRow("zero") << QStringLiteral("0:00") << QStringLiteral("30") << true;
    QTest::newRow("words") << QStringLiteral("one") << QStringLiteral("30") << true;
}

void TestSpeakersWindow::speakingTimeTypedInTheWindow()
{
    QFETCH(QString, typed);
    QFETCH(QString, seconds);
    QFETCH(bool, refused);
    showForm();
    box("Text1")->setText(QStringLiteral("法国\r\n"));
    SpeakersWindow *window = openSpeakers();
    QTRY_VERIFY(window->isActiveWindow());
    auto *time = window->findChild<QLineEdit *>(QStringLiteral("speakingTime"));
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, typed);
    // Not confirmed with Enter: 下一位发言 takes it as it stands.
    windowButton("nextSpeaker")->click();
    // A refused value gives one message, puts the old 1:30 back in the field and starts no speech.
    // 法国 is still on the list, so the second click starts the speech with the restored time.
    if (refused) {
        QCOMPARE(m_fake->messages.shown.size(), 1);
        QCOMPARE(m_fake->messages.shown.at(0).title, QStringLiteral("错误！"));
        QCOMPARE(time->text(), QStringLiteral("1:30"));
        QCOMPARE(contents(record()), QStringList());
        windowButton("nextSpeaker")->click();
    }
    QCOMPARE(box("Text3")->text(), seconds);
    QCOMPARE(contents(record()), QStringList{QStringLiteral("法国发言")});
}

void TestSpeakersWindow::yieldDuringACaucus()
{
    showForm();
    box("Text1")->setText(QStringLiteral("法国\r\n德国\r\n"));
    SpeakersWindow *window = openSpeakers();
    QTRY_VERIFY(window->isActiveWindow());
    // 180 seconds in total, 45 for a speech. The 45 takes the place of the window's 1:30 while the
    // caucus lasts, as the check after F9 shows.
    m_dialogs.caucus = committee::CaucusSettings{record::CaucusKind::Moderated, QStringLiteral("气候变化"), 180, 45};
    pressIn(window, QKeySequence(Qt::ALT | Qt::Key_M));
    QTRY_COMPARE(contents(record()),
        QStringList{QStringLiteral("有主持核心磋商开始：就气候变化问题，总时间 3:00，每位代表发言时间 0:45")});
    auto *caucus = window->findChild<QLabel *>(QStringLiteral("caucusState"));
    QCOMPARE(caucus->text(), QStringLiteral("有主持核心磋商　剩余 3:00"));
    QVERIFY(!windowButton("startCaucus")->isEnabled());
    pressIn(window, QKeySequence(Qt::Key_F9));
    QCOMPARE(box("Text3")->text(), QStringLiteral("45"));
    // The offscreen platform gives the keyboard to the display it shows.
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    tick();
    m_dialogs.delegation = QStringLiteral("德国");
    // 德国 gets what 法国 had left, 0:44 after one tick, and not a new 0:45. The caucus total runs on
    // through the yield: three ticks bring 3:00 to 2:57.
    windowButton("yieldToDelegation")->click();
    tick();
    tick();
    QCOMPARE(caucus->text(), QStringLiteral("有主持核心磋商　剩余 2:57"));
    // 暂停磋商 holds the total; the speech goes on.
    pressIn(window, QKeySequence(Qt::ALT | Qt::Key_P));
    // The caption changes with the state but keeps P as its access key.
    QTRY_COMPARE(windowButton("pauseCaucus")->text(), QStringLiteral("继续磋商(&P)"));
    tick();
    QCOMPARE(caucus->text(), QStringLiteral("有主持核心磋商　剩余 2:57（已暂停）"));
    // The fourth tick counts for the speech only: 45 less 4 is 41, while the total stays at 2:57.
    QCOMPARE(box("Text3")->text(), QStringLiteral("41"));
    pressIn(window, QKeySequence(Qt::ALT | Qt::Key_X));
    // Ending the caucus ends the speech first, so the yield gets its time used before the closing
    // entry is added. 德国 used three seconds, one of them during the pause; the caucus also shows
    // 0:03, because the paused second is left out.
    QTRY_COMPARE(contents(record()),
        (QStringList{QStringLiteral("有主持核心磋商开始：就气候变化问题，总时间 3:00，每位代表发言时间 0:45"),
            spoken(QStringLiteral("法国"), 1), QStringLiteral("法国让渡给德国，剩余 0:44（用时 0:03）"),
            QStringLiteral("有主持核心磋商结束（用时 0:03）")}));
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    QCOMPARE(caucus->text(), QStringLiteral("没有进行中的磋商"));
    QVERIFY(windowButton("startCaucus")->isEnabled());
}

void TestSpeakersWindow::caucusStartsFromTheTemplate()
{
    showForm();
    SpeakersWindow *window = openSpeakers();
    // A cancelled question is enough here, since the test is about the values it was opened with.
    m_dialogs.caucus.reset();
    // No template filled in: ten minutes of one-minute speeches.
    windowButton("startCaucus")->click();
    QCOMPARE(m_dialogs.prefilled,
        (std::optional<committee::CaucusSettings>{{record::CaucusKind::Moderated, QString(), 600, 60}}));
    // The chair filled in the template.
    trigger("editMoudleTopicTaking");
    // replace() leaves the text alone when nothing matches, so the spaces in these patterns must
    // agree exactly with the template. A mismatch would show up as wrong values in the check
    // below.
    const QString filled = record()
                               .replace(QStringLiteral("就      问题"), QStringLiteral("就 粮食安全 问题"))
                               .replace(QStringLiteral("总时间:   分钟"), QStringLiteral("总时间: 12 分钟"))
                               .replace(QStringLiteral("发言时间:  秒"), QStringLiteral("发言时间: 40 秒"));
    box("Text4")->setText(filled);
    windowButton("startCaucus")->click();
    // The template gives minutes for the total and seconds for the speech: 12 minutes become 720,
    // and 40 stays 40.
    QCOMPARE(m_dialogs.prefilled,
        (std::optional<committee::CaucusSettings>{
            {record::CaucusKind::Moderated, QStringLiteral("粮食安全"), 720, 40}}));
    QCOMPARE(m_dialogs.owners.constLast(), window);
    // Cancelled: nothing starts.
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("caucusState"))->text(), QStringLiteral("没有进行中的磋商"));
    QCOMPARE(record(), filled);
}

void TestSpeakersWindow::nextSpeakerWhileTheVoteByNameIsOpen()
{
    showForm();
    trigger("optionVote");
    box("Text6")->setText(QStringLiteral("第一号决议草案"));
    trigger("optionRoster");
    auto *roster = m_form->findChild<RosterWindow *>(QStringLiteral("RosterWindow"));
    QVERIFY(roster && roster->isVisible());
    // The vote by name is started from the roster window, which stays open while F9 is pressed in
    // the main window.
    roster->startVote();
    box("Text1")->setText(QStringLiteral("法国\r\n"));
    showForm();
    pressF9(child<QPlainTextEdit>("Text5"));
    QCOMPARE(contents(record()).constLast(), QStringLiteral("法国发言"));
    QVERIFY(roster->isVisible());
    QCOMPARE(m_form->timerRunning, std::int16_t(-1));
}

void TestSpeakersWindow::speakingTimeKeptBetweenRuns()
{
    QVERIFY(m_dir.isValid());
    // filePath() only builds the name; the folder is not created here.
    const QString folder = m_dir.filePath(QStringLiteral("kept"));
    makeFormIn(folder);
    showForm();
    SpeakersWindow *window = openSpeakers();
    auto *time = window->findChild<QLineEdit *>(QStringLiteral("speakingTime"));
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, QStringLiteral("2:15"));
    QTest::keyClick(time, Qt::Key_Return);
    window->findChild<QCheckBox *>(QStringLiteral("runOver"))->click();
    // Checked while the first form is still open, so the settings have been written by the changes
    // themselves and not on closing.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/speakers.txt")));

    // The next run.
    makeFormIn(folder);
    box("Text1")->setText(QStringLiteral("法国\r\n"));
    showForm();
    window = openSpeakers();
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("speakingTime"))->text(), QStringLiteral("2:15"));
    QVERIFY(window->findChild<QCheckBox *>(QStringLiteral("runOver"))->isChecked());
    trigger("optionNextSpeaker");
    QCOMPARE(box("Text2")->text(), QStringLiteral("02"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("15"));
    QVERIFY(m_fake->messages.shown.isEmpty());
}

void TestSpeakersWindow::stateBackAfterACrash()
{
    showForm();
    box("Text1")->setText(QStringLiteral("法国\r\n"));
    trigger("optionNextSpeaker");
    tick();
    tick();
    tick();
    // Taken while the speech is going on. A form without a speech gives an empty string, as the
    // check on the new form below shows.
    const QString speakers = m_form->speakersState();
    QVERIFY(!speakers.isEmpty());
    const QString recordBefore = record();

    // The next run, with the record the snapshot kept.
    dropForm();
    makeForm();
    child<QTimer>("Timer1")->stop();
    QCOMPARE(m_form->speakersState(), QString());
    // The record goes back before the state, so the entry of the speech is there again by the time
    // the state refers to it.
    box("Text4")->setText(recordBefore);
    QVERIFY(m_form->restoreSpeakersState(speakers));
    showForm();
    openSpeakers();
    QVERIFY(state().startsWith(QStringLiteral("发言：法国　用时 0:03")));
    QCOMPARE(box("Text2")->text(), QStringLiteral("01"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("27"));
    // The speech comes back standing still at 3 seconds used, with 1:27 left, and Command1 sets it
    // going again. One more tick and a stop complete the old entry with 4 seconds, without adding
    // a second one.
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    click("Command1");
    tick();
    click("Command3");
    QCOMPARE(contents(record()), QStringList{spoken(QStringLiteral("法国"), 4)});
}

// Run on two screens too (the laptop and the projector): the window opens
// whole on the main window's screen, whichever that is.
void TestSpeakersWindow::opensOnTheMainWindowsScreen()
{
    // The opening is passed as a function, so the fixture's check decides when the window opens.
    checkOpensOnTheMainWindowsScreen([this] { return openSpeakers(); });
}

// Supplies main() with a QApplication, which widgets need. The Q_OBJECT class is defined in this
// .cpp, so its moc output has to be included below.
QTEST_MAIN(TestSpeakersWindow)
#include "tst_speakerswindow.moc"
