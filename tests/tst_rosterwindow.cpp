/*
 * Drives the roster window as a chair would, with keys and button clicks on a main form built on
 * fake services, and reads the results back from the form's counters, its labels and its record
 * text. Names come in through a list file handed to the fake file dialog, a roll call or a vote is
 * typed on the list, and a completing button carries the result over to the main form. The form
 * has to be shown and the roster opened before the window's controls can be looked up. The last
 * groups build forms on a real folder to follow the roster file from one run to the next.
 */
#include "Form1Fixture.h"

#include "committee/RollCallVote.h"
#include "committee/Roster.h"
#include "forms/RosterWindow.h"
#include "record/RecordEntry.h"
#include "widgets/PlusMinus.h"
#include "widgets/TextBox.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quorix;
using namespace quorix::committee;

namespace {

// Twenty delegations, as a chair's list file holds them.
QStringList twentyNames()
{
    // The order matters to the tests: they take names by index (2 is 俄罗斯联邦, 18 is 瑞典, 19 is 芬兰),
    // and the search test counts on exactly five names holding 国, at rows 0, 1, 3, 4 and 5. A name
    // moved or added changes those expectations.
    QStringList names;
    for (const char *name : {"中国", "法国", "俄罗斯联邦", "英国", "美国", "德国", "日本", "印度", "巴西", "南非",
             "埃及", "肯尼亚", "墨西哥", "阿根廷", "加拿大", "澳大利亚", "新西兰", "挪威", "瑞典", "芬兰"})
        names.append(QString::fromUtf8(name));
    return names;
}

} // namespace

// The roster window on the main window: the roll call and the vote by name
// go into the panels' own counters and buttons and into the record, from
// the keyboard as a chair works, and the roster is kept between runs.
class TestRosterWindow : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test function, and once more for each data
    // row, so no roster or message count carries over from one row to the next.
    void init();
    void cleanup();

    void opensFromTheLastOptionItem();
    void rollCallFromTheKeyboard_data();
    void rollCallFromTheKeyboard();
    void laterArrivalWritesANewEntry();
    void rollCallIsTheCountersOwnPath();
    void rollCallAfterALoadedRecord();
    void rollCallShowsAHiddenPanel();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void editingFromTheKeyboard();
    void sortFollowsTheCollator();
    void importTellsAddedAndSkipped();
    void exportWritesTheList();
    void memberStatesFilter();
    void findNarrowsTheRoster();
    void voteByName();
    void voteNeedsAnItemAndShowsThePanel();
    void voteRefusesAbstentionOfPresentAndVoting();
    void windowWorksWhileTheMainWindowIsInTheTray();
    void keptBetweenRuns();
    void rollCallInProgressSurvivesAKill();
    void damagedFileWarnsAndIsKept();
    void opensOnTheMainWindowsScreen();

private:
    // Gives null when the menu item is disabled or no window came of it, so a test that needs the
    // pointer checks it.
    RosterWindow *openRoster();
    Roster &roster() const;
    QListView *list() const { return rosterChild<QListView>("roster"); }
    // Looks the window up anew at each call, because some tests replace m_form halfway and a kept
    // pointer would dangle. It stops with qFatal since QVERIFY expands to a plain return, which a
    // function that gives a value cannot use.
    template <typename T> T *rosterChild(const char *name) const
    {
        auto *window = m_form->findChild<RosterWindow *>(QStringLiteral("RosterWindow"));
        if (!window)
            qFatal("no roster window");
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s in the roster window", name);
        return found;
    }
    void press(const char *button);
    void importNames(const QStringList &names);
    // Keys sent to the focused control, each one keystroke.
    int typeKeys(QWidget *target, const QString &keys);
    // Controls are numbered from 1: in these tests 1 and 2 take present and absent, 3, 4 and 5
    // take for, against and abstaining.
    PlusMinus *counter(int number) const
    {
        return child<PlusMinus>(QStringLiteral("PlusMinus%1").arg(number).toLatin1().constData());
    }
    // Stamped with the fake clock's moment through record::entry, so expected texts follow that
    // function's layout instead of repeating it here.
    QString entryFor(const QString &text) const { return record::entry(m_fake->clock.moment, text); }
    void makeFormIn(const QString &folder);

    // One folder serves the whole run of the class, not one test. Tests that keep a roster file
    // therefore use subfolders of their own (data, kill, damaged), and files written at its top
    // are truncated first.
    QTemporaryDir m_dir;
};

void TestRosterWindow::init()
{
    makeForm();
}

void TestRosterWindow::cleanup()
{
    dropForm();
}

// Starts a further run of the program on a given folder. The old form goes first, and the path is
// set before services() is called, so the new form sees the folder from its construction on.
void TestRosterWindow::makeFormIn(const QString &folder)
{
    dropForm();
    m_fake = std::make_unique<FakeServices>();
    m_fake->snapshots.path = folder;
    m_form = std::make_unique<Form1>(m_fake->services());
}

RosterWindow *TestRosterWindow::openRoster()
{
    // A disabled action ignores trigger(), and the lookup below could then find a window opened
    // earlier; the early return keeps the two cases apart.
    QAction *item = action("optionRoster");
    if (!item->isEnabled())
        return nullptr;
    item->trigger();
    auto *window = m_form->findChild<RosterWindow *>(QStringLiteral("RosterWindow"));
    if (window) {
        // Its own access keys work once it has the keyboard.
        window->activateWindow();
        // Activation is asynchronous. This runs the event loop until the window is active or the
        // default time-out has passed; without it, focus checks and access keys right after
        // opening could run too soon.
        QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }
    return window;
}

// The list's model has to be the Roster itself and not a proxy over it, so a row number in the
// list is also an index into the roster. The tests pass such numbers both ways.
Roster &TestRosterWindow::roster() const
{
    auto *model = qobject_cast<Roster *>(list()->model());
    if (!model)
        qFatal("the roster's list shows no roster");
    return *model;
}

// click() does nothing on a disabled button, so the check comes first and gives the button's name.
// A failing QVERIFY2 leaves only this helper: the test is marked as failed, but the caller's next
// lines still run.
void TestRosterWindow::press(const char *button)
{
    auto *found = rosterChild<QPushButton>(button);
    QVERIFY2(found->isEnabled(), button);
    found->click();
}

// Goes the chair's way, through a file and the import button. The dialog's answer must be set
// before the press. The file is UTF-8 without a byte order mark and without a final line break.
// Each successful import shows one summary message, which tests that count messages have to
// include.
void TestRosterWindow::importNames(const QStringList &names)
{
    const QString path = m_dir.filePath(QStringLiteral("list.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(names.join(QStringLiteral("\r\n")).toUtf8());
    file.close();
    m_fake->fileDialogs.choose(path);
    press("import");
}

// Takes Latin-1 characters only, one key click for each. The length it returns is what the
// keystroke budgets add up.
int TestRosterWindow::typeKeys(QWidget *target, const QString &keys)
{
    for (const QChar key : keys)
        QTest::keyClick(target, key.toLatin1());
    return int(keys.size());
}

void TestRosterWindow::opensFromTheLastOptionItem()
{
    // The menu's own items keep their places; the roster's comes after them,
    // then the speakers' workflow's and the speaking statistics'.
    const QList<QAction *> items = child<QMenu>("option")->actions();
    // Checked before the at() calls below, which must not go past the end of the list.
    QVERIFY(items.size() >= 4);
    QCOMPARE(items.at(0)->objectName(), QStringLiteral("optionName"));
    QCOMPARE(items.at(0)->text(), QStringLiteral("点名(&C)"));
    QCOMPARE(items.at(1)->text(), QStringLiteral("设定议程(&S)"));
    QCOMPARE(items.at(2)->text(), QStringLiteral("投票(&V)"));
    QCOMPARE(items.at(3)->objectName(), QStringLiteral("optionRoster"));
    // Nothing may slip in directly behind the roster's item: either the menu ends there or a
    // separator follows.
    QVERIFY(items.size() == 4 || items.at(4)->isSeparator());
    showForm();
    RosterWindow *window = openRoster();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("代表团名单"));
    // Non-modal: the main window still takes the chair's typing.
    m_form->activateWindow();
    // The typing below is a fair test only once the main window is really active; a modal roster
    // window would keep it from getting there.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QTest::keyClicks(child<QPlainTextEdit>("Text5"), QStringLiteral("still typing"));
    QCOMPARE(box("Text5")->text(), QStringLiteral("still typing"));
    // Every control a screen reader meets says what it is.
    const auto controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (qobject_cast<QPushButton *>(control) || qobject_cast<QLineEdit *>(control) ||
            qobject_cast<QListView *>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
}

// On the list, 1 or p sets present, 2 or v present and voting, 3 or a absent. Present and voting
// counts as present too, and the entry gives it in brackets when there are any.
void TestRosterWindow::rollCallFromTheKeyboard_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("present");
    QTest::addColumn<int>("absent");
    QTest::addColumn<QString>("entry");

    const QStringList names = twentyNames();
    // 18 present, 5 of them present and voting, 2 absent: twenty keys.
    QTest::newRow("digits") << QStringLiteral("11122222111111111133") << 18 << 2
                            << QStringLiteral("点名：出席 18 个代表团（其中出席并投票 5 个），缺席 2 个：") +
            names.at(18) + QStringLiteral("、") + names.at(19) + QStringLiteral("。");
    // The v keys fall on rows 1, 18 and 19 and the a on row 2, so 16 + 3 = 19 are present, 3 of
    // them voting, and 俄罗斯联邦 alone is absent.
    QTest::newRow("letters") << QStringLiteral("pvapppppppppppppppvv") << 19 << 1
                             << QStringLiteral("点名：出席 19 个代表团（其中出席并投票 3 个），缺席 1 个：") +
            names.at(2) + QStringLiteral("。");
    // With nobody present the bracket about voting is left out, and the absent are listed in
    // roster order.
    QTest::newRow("all absent") << QStringLiteral("33333333333333333333") << 0 << 20
                                << QStringLiteral("点名：出席 0 个代表团，缺席 20 个：") +
            names.join(QStringLiteral("、")) + QStringLiteral("。");
    // Three keys leave rows 3 to 19 without an answer. These 17 are listed as not called and are
    // not counted as absent.
    QTest::newRow("some not called") << QStringLiteral("111") << 3 << 0
                                     << QStringLiteral("点名：出席 3 个代表团，无缺席，未点名 17 个：") +
            names.mid(3).join(QStringLiteral("、")) + QStringLiteral("。");
}

// Twenty delegations take twenty keys and one for 完成点名; the panel then
// shows what its own counters and 确定 give, and the record one entry.
void TestRosterWindow::rollCallFromTheKeyboard()
{
    // The row's counts describe the panel, its entry the record; both have to come out of the same
    // keys.
    QFETCH(QString, keys);
    QFETCH(int, present);
    QFETCH(int, absent);
    QFETCH(QString, entry);

    showForm();
    openRoster();
    importNames(twentyNames());
    QCOMPARE(roster().count(), 20);
    // After an import the keyboard is already in the list on the first row, so the roll can begin
    // without a click or a Tab. The keystroke budget below depends on that.
    QVERIFY(list()->hasFocus());
    QCOMPARE(list()->currentIndex().row(), 0);
    const QString before = record();

    // Each key answers for the current row and moves on to the next, so no arrow keys are needed
    // between delegations.
    int keystrokes = typeKeys(list(), keys);
    QTest::keySequence(list(), QKeySequence(Qt::ALT | Qt::Key_F));
    ++keystrokes;
    // A full roll of twenty takes 20 + 1 = 21 keystrokes, which leaves four to spare.
    QVERIFY(keystrokes <= 25);

    // An access key presses its button as a click shown on the screen; the
    // entry comes last.
    QTRY_COMPARE(record(), before + entryFor(entry));
    QCOMPARE(counter(1)->value(), double(present));
    QCOMPARE(counter(2)->value(), double(absent));
    // A notSet of 0 says that the counter holds a number. This matters where that number is 0, as
    // the absent are in the last row: zero counted is not the same as never entered.
    QCOMPARE(counter(1)->notSet, std::int16_t(0));
    QCOMPARE(counter(2)->notSet, std::int16_t(0));
    const QString label = child<QLabel>("Label15")->text();
    QVERIFY(!label.isEmpty());
    QVERIFY(m_fake->messages.shown.size() == 1); // the import's summary alone

    // The same counts clicked into the panel by hand give the same label.
    click("Command9");
    // Command9 has to clear the panel first, since the clicks that follow count up from nothing.
    QVERIFY(child<QLabel>("Label15")->text().isEmpty());
    for (int i = 0; i < present; ++i)
        QTest::mouseClick(counter(1)->plusButton(), Qt::LeftButton);
    for (int i = 0; i < absent; ++i)
        QTest::mouseClick(counter(2)->plusButton(), Qt::LeftButton);
    // In the all absent row the first loop makes no click at all, which would leave counter 1
    // untouched; one click on minus gives it its zero by hand.
    if (present == 0)
        QTest::mouseClick(counter(1)->minusButton(), Qt::LeftButton);
    click("Command6");
    QCOMPARE(child<QLabel>("Label15")->text(), label);
}

void TestRosterWindow::laterArrivalWritesANewEntry()
{
    showForm();
    openRoster();
    importNames(twentyNames());
    // Eighteen present and two absent, 瑞典 and 芬兰, make the first entry.
    typeKeys(list(), QStringLiteral("11111111111111111133"));
    press("completeRollCall");
    // Kept so that the comparison below proves both things: the first entry stands unchanged and
    // the new one is added behind it.
    const QString first = record();
    // 芬兰 arrives: the chair picks it and sets it present.
    list()->setCurrentIndex(roster().index(19));
    typeKeys(list(), QStringLiteral("1"));
    press("completeRollCall");
    QCOMPARE(record(),
        first +
            entryFor(
                QStringLiteral("点名：出席 19 个代表团，缺席 1 个：") + twentyNames().at(18) + QStringLiteral("。")));
    // The new total replaces the old one: 19, not 18 + 19.
    QCOMPARE(counter(1)->value(), 19.0);
    QCOMPARE(counter(2)->value(), 1.0);
    // 全部出席 sets everyone at once.
    press("allPresent");
    QCOMPARE(roster().counts().presentInAll(), 20);
    press("completeRollCall");
    QVERIFY(record().endsWith(entryFor(QStringLiteral("点名：出席 20 个代表团，无缺席。"))));
    // The absent fall from 1 to 0, and the counter must show that zero as a set value instead of
    // keeping the 1.
    QCOMPARE(counter(2)->value(), 0.0);
    QCOMPARE(counter(2)->notSet, std::int16_t(0));
}

// Counters set before by hand are replaced, not added to; the record's
// change mark is set as by any entry.
void TestRosterWindow::rollCallIsTheCountersOwnPath()
{
    // Seven clicks by hand come first. The roll 1213 then gives two present, one present and
    // voting and one absent, so counter 1 has to read 3 and not 10.
    showForm();
    for (int i = 0; i < 7; ++i)
        QTest::mouseClick(counter(1)->plusButton(), Qt::LeftButton);
    // Cleared here so that the mark found at the end can only come from what follows.
    m_form->recordChanged = 0;
    openRoster();
    importNames(twentyNames().mid(0, 4));
    typeKeys(list(), QStringLiteral("1213"));
    press("completeRollCall");
    QCOMPARE(counter(1)->value(), 3.0);
    // The box shows the number with a blank in front, and the text is compared with that blank.
    QCOMPARE(counter(1)->textBox()->text(), QStringLiteral(" 3"));
    QCOMPARE(counter(2)->value(), 1.0);
    // The mark is a 16-bit value where -1 stands for changed and 0 for unchanged; a plain 1 would
    // fail here.
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    // The input box keeps what the chair was typing.
    QCOMPARE(box("Text5")->text(), QString());
}

void TestRosterWindow::rollCallAfterALoadedRecord()
{
    const QString path = m_dir.filePath(QStringLiteral("record.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Written as raw bytes, because the record file is not UTF-8. It holds two quoted fields, each
    // with its line break inside the quotes; the second one becomes the record text, as the
    // comparison after loading shows.
    file.write("\"<\xb7\xa2\xd1\xd4\xc3\xfb\xb5\xa5>\r\n\"\r\n\"loaded entry\r\n\"\r\n");
    file.close();
    showForm();
    m_fake->fileDialogs.choose(path);
    trigger("fileOpen");
    QCOMPARE(record(), QStringLiteral("loaded entry\r\n"));
    // Half a sentence waits in the input box while the roll call is written, to show that the
    // entry reaches the record without using or emptying that box.
    box("Text5")->setText(QStringLiteral("half typed"));
    openRoster();
    importNames(twentyNames().mid(0, 2));
    typeKeys(list(), QStringLiteral("13"));
    press("completeRollCall");
    QCOMPARE(record(),
        QStringLiteral("loaded entry\r\n") +
            entryFor(
                QStringLiteral("点名：出席 1 个代表团，缺席 1 个：") + twentyNames().at(1) + QStringLiteral("。")));
    QCOMPARE(box("Text5")->text(), QStringLiteral("half typed"));
}

void TestRosterWindow::rollCallShowsAHiddenPanel()
{
    showForm();
    QVERIFY(child<QGroupBox>("Frame6")->isVisible());
    // The menu item switches the panel off here, so completing the roll has to bring it back as
    // well as fill it.
    trigger("optionName");
    QVERIFY(!child<QGroupBox>("Frame6")->isVisible());
    openRoster();
    importNames(twentyNames().mid(0, 3));
    typeKeys(list(), QStringLiteral("111"));
    press("completeRollCall");
    QVERIFY(child<QGroupBox>("Frame6")->isVisible());
    QCOMPARE(counter(1)->value(), 3.0);
    QVERIFY(!child<QLabel>("Label15")->text().isEmpty());
}

// The second column is a piece of the message that must appear, not the whole text, so the wording
// around it may change.
void TestRosterWindow::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QString() << QStringLiteral("不能为空");
    // Blanks alone are told apart from an empty box and get a reason of their own.
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("空格");
    QTest::newRow("duplicate") << QStringLiteral("中国") << QStringLiteral("已有");
    // Blanks around a name are dropped before the comparison, so this is the same delegation
    // again.
    QTest::newRow("duplicate with blanks") << QStringLiteral(" 中国 ") << QStringLiteral("已有");
    // One character over the limit of 100 that the message names.
    QTest::newRow("too long") << QString(101, QLatin1Char('x')) << QStringLiteral("100");
}

void TestRosterWindow::refusalsChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    showForm();
    openRoster();
    auto *nameBox = rosterChild<QLineEdit>("name");
    nameBox->setText(QStringLiteral("中国"));
    // A name that is accepted is added without any message and clears the box, so the single
    // message counted below belongs to the refusal.
    QTest::keyClick(nameBox, Qt::Key_Return);
    QCOMPARE(roster().names(), QStringList{QStringLiteral("中国")});
    QVERIFY(nameBox->text().isEmpty());
    nameBox->setText(name);
    QTest::keyClick(nameBox, Qt::Key_Return);
    QCOMPARE(roster().names(), QStringList{QStringLiteral("中国")});
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QVERIFY2(m_fake->messages.shown.at(0).text.contains(reason), qPrintable(m_fake->messages.shown.at(0).text));
    QCOMPARE(m_fake->messages.shown.at(0).style, MessageStyle::Exclamation);
    // The name stays for the chair to mend.
    QCOMPARE(nameBox->text(), name);
}

// Rename (F2 then Enter), move (Ctrl+arrows), remove (Delete), sort: keys
// alone, and the states stay with their names.
void TestRosterWindow::editingFromTheKeyboard()
{
    showForm();
    openRoster();
    importNames({QStringLiteral("美国"), QStringLiteral("法国"), QStringLiteral("中国"), QStringLiteral("阿根廷")});
    // States before editing: 美国 present, 法国 present and voting, 中国 and 阿根廷 absent. The state of 法国
    // differs from all the others, so a rename that lost or swapped it would show.
    typeKeys(list(), QStringLiteral("1233"));
    list()->setFocus();
    list()->setCurrentIndex(roster().index(1));
    QTest::keyClick(list(), Qt::Key_F2);
    auto *nameBox = rosterChild<QLineEdit>("name");
    QVERIFY(nameBox->hasFocus());
    QCOMPARE(nameBox->text(), QStringLiteral("法国"));
    nameBox->setText(QStringLiteral("法兰西共和国"));
    QTest::keyClick(nameBox, Qt::Key_Return);
    QCOMPARE(roster().at(1).name, QStringLiteral("法兰西共和国"));
    QCOMPARE(roster().at(1).attendance, Attendance::PresentAndVoting);
    // Still four: while renaming, Enter replaces the name instead of adding a fifth.
    QCOMPARE(roster().count(), 4);
    QVERIFY(list()->hasFocus());

    // The current row moves along with the delegation, from 1 to 0. The two moves down rely on it:
    // they carry the same name to row 1 and then to row 2, where Delete removes it.
    QTest::keyClick(list(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(roster().names(),
        QStringList({QStringLiteral("法兰西共和国"), QStringLiteral("美国"), QStringLiteral("中国"),
            QStringLiteral("阿根廷")}));
    QCOMPARE(list()->currentIndex().row(), 0);
    QTest::keyClick(list(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(list(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(roster().at(2).name, QStringLiteral("法兰西共和国"));
    QTest::keyClick(list(), Qt::Key_Delete);
    QCOMPARE(roster().count(), 3);
    QVERIFY(roster().indexOf(QStringLiteral("法兰西共和国")) < 0);
    QCOMPARE(roster().names(), QStringList({QStringLiteral("美国"), QStringLiteral("中国"), QStringLiteral("阿根廷")}));

    // A rename refused keeps the old name; Esc leaves renaming.
    list()->setCurrentIndex(roster().index(2));
    QTest::keyClick(list(), Qt::Key_F2);
    nameBox->setText(QStringLiteral("中国"));
    QTest::keyClick(nameBox, Qt::Key_Return);
    QCOMPARE(roster().at(2).name, QStringLiteral("阿根廷"));
    QVERIFY(m_fake->messages.shown.last().text.contains(QStringLiteral("已有")));
    // Until Esc, the box still belongs to the rename of 阿根廷. Afterwards Enter adds again, so 智利
    // becomes a fourth row instead of a new name for the third.
    QTest::keyClick(nameBox, Qt::Key_Escape);
    QVERIFY(nameBox->text().isEmpty());
    nameBox->setText(QStringLiteral("智利"));
    QTest::keyClick(nameBox, Qt::Key_Return);
    QCOMPARE(roster().count(), 4);
    QCOMPARE(roster().at(3).name, QStringLiteral("智利"));
}

// 按名称排序: pinyin order, the states and the selection stay with the names.
void TestRosterWindow::sortFollowsTheCollator()
{
    // The three names tell the orders apart. By code point they would come out as 中国, 美国, 阿根廷; by
    // pinyin (a, mei, zhong) it is exactly the reverse.
    showForm();
    openRoster();
    importNames({QStringLiteral("美国"), QStringLiteral("中国"), QStringLiteral("阿根廷")});
    typeKeys(list(), QStringLiteral("123"));
    list()->setCurrentIndex(roster().index(1));
    press("sort");
    QCOMPARE(roster().names(), QStringList({QStringLiteral("阿根廷"), QStringLiteral("美国"), QStringLiteral("中国")}));
    QCOMPARE(roster().at(0).attendance, Attendance::Absent);
    QCOMPARE(roster().at(1).attendance, Attendance::Present);
    QCOMPARE(roster().at(2).attendance, Attendance::PresentAndVoting);
    // 中国 was current at row 1 and sorts to row 2; the selection follows the name and not the row
    // number.
    QCOMPARE(list()->currentIndex().row(), 2);
}

void TestRosterWindow::importTellsAddedAndSkipped()
{
    showForm();
    openRoster();
    importNames(
        {QStringLiteral("中国"), QString(), QStringLiteral("法国"), QStringLiteral("中国"), QStringLiteral("  ")});
    // Of the five lines, two are added and the second 中国 is skipped. The empty line and the one of
    // blanks are passed over without being counted, so the message says 1 and not 3.
    QCOMPARE(roster().names(), QStringList({QStringLiteral("中国"), QStringLiteral("法国")}));
    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage told = m_fake->messages.shown.at(0);
    QVERIFY2(told.text.contains(QStringLiteral("已添加 2 个")) && told.text.contains(QStringLiteral("跳过 1 个")),
        qPrintable(told.text));
    QCOMPARE(told.style, MessageStyle::Information);
    // The dialog is the program's own seam, with the list's types.
    QCOMPARE(m_fake->fileDialogs.requests.size(), 1);
    QCOMPARE(m_fake->fileDialogs.requests.at(0).kind, FileDialogRequest::Kind::Open);
    QVERIFY(m_fake->fileDialogs.requests.at(0).filter.contains(QStringLiteral("*.txt")));

    // A missing file says why and adds nothing.
    m_fake->fileDialogs.choose(m_dir.filePath(QStringLiteral("no such list.txt")));
    press("import");
    QCOMPARE(roster().count(), 2);
    QCOMPARE(m_fake->messages.shown.size(), 2);
    // The message names the file, so the chair can see which path failed.
    QVERIFY(m_fake->messages.shown.at(1).text.contains(QStringLiteral("no such list.txt")));
    // A cancelled dialog does nothing at all.
    m_fake->fileDialogs.cancel();
    press("import");
    QCOMPARE(m_fake->messages.shown.size(), 2);
}

void TestRosterWindow::exportWritesTheList()
{
    showForm();
    openRoster();
    // The accented letter and the apostrophe check that the file really is UTF-8 and that names
    // are written without quoting.
    importNames({QStringLiteral("中国"), QStringLiteral("Côte d'Ivoire")});
    const QString path = m_dir.filePath(QStringLiteral("exported"));
    m_fake->fileDialogs.choose(path);
    press("export");
    // The chosen path had no extension, and the export adds .txt to it.
    QFile file(path + QStringLiteral(".txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A byte order mark comes first and every line ends in CR LF, the last one too. The import
    // below has to drop the mark, or it would become part of the first name.
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("中国\r\nCôte d'Ivoire\r\n").toUtf8());
    // What was exported imports back unchanged into a new roster.
    press("remove");
    // No row is picked between the two presses: after a removal another row must be current, or
    // the button would have nothing to remove.
    press("remove");
    QCOMPARE(roster().count(), 0);
    m_fake->fileDialogs.choose(path + QStringLiteral(".txt"));
    press("import");
    QCOMPARE(roster().names(), QStringList({QStringLiteral("中国"), QStringLiteral("Côte d'Ivoire")}));
}

void TestRosterWindow::memberStatesFilter()
{
    showForm();
    openRoster();
    auto *filter = rosterChild<QLineEdit>("filter");
    auto *states = rosterChild<QListWidget>("memberStates");
    // The United Nations have 193 member states.
    QCOMPARE(states->count(), 193);
    filter->setFocus();
    // Rows that do not match are hidden and not taken out, so the count stays at 193 and
    // visibility has to be asked row by row. The plain Chinese name is held under Qt::UserRole.
    const auto shown = [states] {
        QStringList names;
        for (int row = 0; row < states->count(); ++row) {
            if (!states->isRowHidden(row))
                names.append(states->item(row)->data(Qt::UserRole).toString());
        }
        return names;
    };
    // Pinyin initials: zg fits 中国 (zhong guo) but not 法国 (fa guo). Membership is checked rather
    // than the whole list, since other states may share the initials.
    QTest::keyClicks(filter, QStringLiteral("zg"));
    QVERIFY(shown().contains(QStringLiteral("中国")));
    QVERIFY(!shown().contains(QStringLiteral("法国")));
    // The English name is found as well, whatever its case.
    filter->setText(QStringLiteral("france"));
    QCOMPARE(shown(), QStringList{QStringLiteral("法国")});
    // Enter adds the state found; a second time it is refused as a duplicate.
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(roster().names(), QStringList{QStringLiteral("法国")});
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(roster().count(), 1);
    QVERIFY(m_fake->messages.shown.last().text.contains(QStringLiteral("已有")));
    filter->setText(QStringLiteral("乌兹"));
    QCOMPARE(shown(), QStringList{QStringLiteral("乌兹别克斯坦")});
    // Down goes into the list, where Enter adds too.
    QTest::keyClick(filter, Qt::Key_Down);
    QVERIFY(states->hasFocus());
    QTest::keyClick(states, Qt::Key_Return);
    QCOMPARE(roster().names(), QStringList({QStringLiteral("法国"), QStringLiteral("乌兹别克斯坦")}));
    filter->setText(QStringLiteral("no such state"));
    QVERIFY(shown().isEmpty());
    // With nothing shown, Enter adds nothing, neither the typed text nor a hidden state.
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(roster().count(), 2);
}

// A late arrival in a long roster: found by its initials, set present with
// one key; the roll goes on among the rows found.
void TestRosterWindow::findNarrowsTheRoster()
{
    showForm();
    openRoster();
    importNames(twentyNames());
    auto *find = rosterChild<QLineEdit>("find");
    find->setFocus();
    QTest::keyClicks(find, QStringLiteral("fg"));
    // The model keeps all its rows while the list hides those that do not match, so row numbers
    // stay valid during a search: 法国 is row 1 even when it is the only one shown.
    const auto shownRows = [this] {
        QStringList names;
        for (int row = 0; row < roster().count(); ++row) {
            if (!list()->isRowHidden(row))
                names.append(roster().at(row).name);
        }
        return names;
    };
    QCOMPARE(shownRows(), QStringList{QStringLiteral("法国")});
    QTest::keyClick(find, Qt::Key_Return);
    QVERIFY(list()->hasFocus());
    QCOMPARE(list()->currentIndex().row(), 1);
    typeKeys(list(), QStringLiteral("1"));
    QCOMPARE(roster().at(1).attendance, Attendance::Present);
    // One present in all, so the key reached the found row alone and none of the hidden ones.
    QCOMPARE(roster().counts().presentInAll(), 1);
    find->setText(QStringLiteral("Kingdom"));
    QCOMPARE(shownRows(), QStringList{QStringLiteral("英国")});
    find->setText(QStringLiteral("国"));
    QCOMPARE(shownRows(),
        QStringList({QStringLiteral("中国"), QStringLiteral("法国"), QStringLiteral("英国"), QStringLiteral("美国"),
            QStringLiteral("德国")}));
    // The roll goes on among those found, past the rest.
    list()->setFocus();
    list()->setCurrentIndex(roster().index(0));
    // The first key answers for row 0 and goes to row 1. The second changes 法国 from present to
    // absent, then passes hidden row 2 and stops at row 3, 英国. Row 2 must stay not called, or
    // delegations out of sight would be marked unseen.
    typeKeys(list(), QStringLiteral("33"));
    QCOMPARE(roster().at(0).attendance, Attendance::Absent);
    QCOMPARE(roster().at(1).attendance, Attendance::Absent);
    QCOMPARE(roster().at(2).attendance, Attendance::NotCalled);
    QCOMPARE(list()->currentIndex().row(), 3);
    // A name added while finding is shown once it matches.
    auto *nameBox = rosterChild<QLineEdit>("name");
    nameBox->setText(QStringLiteral("韩国"));
    QTest::keyClick(nameBox, Qt::Key_Return);
    QVERIFY(shownRows().contains(QStringLiteral("韩国")));
    // Esc shows everyone again.
    QTest::keyClick(find, Qt::Key_Escape);
    // The twenty imported names and 韩国.
    QCOMPARE(shownRows().size(), 21);
}

// A vote by name of twenty: each answer by one key, a pass called again at
// the end; the tallies go into the vote panel's counters, whose own buttons
// then decide, and the record holds the answers before the decision line.
void TestRosterWindow::voteByName()
{
    showForm();
    trigger("optionVote");
    // Text6 names the item. The vote takes its name from there, both for its own entry and for the
    // decision lines.
    box("Text6")->setText(QStringLiteral("第一号决议草案"));
    openRoster();
    const QStringList names = twentyNames();
    importNames(names);
    // The first is present and voting, the last absent.
    typeKeys(list(), QStringLiteral("21111111111111111113"));
    press("completeRollCall");
    press("startVote");
    auto *voters = rosterChild<QListView>("voters");
    QCOMPARE(rosterChild<QTabWidget>("pages")->currentIndex(), 1);
    QVERIFY(voters->hasFocus());
    // Twenty less the one absent: those absent are not called in a vote.
    QCOMPARE(voters->model()->rowCount(), 19);
    // 中国 passes and is called again after 瑞典; the rest answer.
    int keystrokes = typeKeys(voters, QStringLiteral("pyyyyyyyyyyyynnnnaa"));
    // All 19 have been called once, so the label comes back to the one that passed. It must say
    // that this is a second call.
    QVERIFY(rosterChild<QLabel>("called")->text().contains(names.at(0)));
    QVERIFY(rosterChild<QLabel>("called")->text().contains(QStringLiteral("再次")));
    keystrokes += typeKeys(voters, QStringLiteral("y"));
    QTest::keySequence(voters, QKeySequence(Qt::ALT | Qt::Key_T));
    ++keystrokes;
    // 19 answers, one for the second call and one access key make 21.
    QVERIFY(keystrokes <= 25);

    QTRY_VERIFY(record().contains(QStringLiteral("唱名表决：")));
    // Twelve y keys in the first round and one in the second give 13; four n and two a bring the
    // total to the 19 voters.
    QCOMPARE(counter(3)->value(), 13.0);
    QCOMPARE(counter(4)->value(), 4.0);
    QCOMPARE(counter(5)->value(), 2.0);
    // Names stand in roster order and not in the order of answering, so 中国 leads those in favour
    // although it voted last. Rows 0 to 12 are for, 13 to 16 against, 17 and 18 abstaining; absent
    // 芬兰 is not named.
    const QString entry = QStringLiteral("唱名表决：第一号决议草案。赞成 13 票：") +
        names.mid(0, 13).join(QStringLiteral("、")) + QStringLiteral("；反对 4 票：") +
        names.mid(13, 4).join(QStringLiteral("、")) + QStringLiteral("；弃权 2 票：") +
        names.mid(17, 2).join(QStringLiteral("、")) + QStringLiteral("。");
    QVERIFY2(record().endsWith(entryFor(entry)), qPrintable(record().right(300)));
    QVERIFY(child<QGroupBox>("Frame7")->isVisible());
    // 13 in favour is over two thirds of the 17 votes for and against (11.3) and also of all 19
    // (12.7), so the motion passes whether or not abstentions are counted. The decision line
    // follows the entry directly, with no time of its own.
    click("Command12");
    QVERIFY(record().endsWith(entryFor(entry) + QStringLiteral("\r\n第一号决议草案 以2/3多数表决通过")));
    click("Command11");
    QVERIFY(record().endsWith(QStringLiteral("\r\n第一号决议草案 以1/2多数表决通过")));
    // Done: no more answers until a new vote starts.
    QVERIFY(!rosterChild<QPushButton>("yes")->isEnabled());
    QVERIFY(!rosterChild<QPushButton>("completeVote")->isEnabled());
}

void TestRosterWindow::voteNeedsAnItemAndShowsThePanel()
{
    showForm();
    QVERIFY(!child<QGroupBox>("Frame7")->isVisible());
    openRoster();
    importNames(twentyNames().mid(0, 2));
    typeKeys(list(), QStringLiteral("11"));
    press("startVote");
    // The import's summary and the refusal: a vote without an item does not start, but the panel
    // with the item's box is shown so that the chair can fill it in.
    QCOMPARE(m_fake->messages.shown.size(), 2);
    QVERIFY(m_fake->messages.shown.at(1).text.contains(QStringLiteral("项目")));
    QVERIFY(child<QGroupBox>("Frame7")->isVisible());
    QVERIFY(!rosterChild<QPushButton>("yes")->isEnabled());

    // Named, the vote runs; with the vote panel hidden again by the agenda
    // panel, completing it shows the vote panel with the tallies.
    box("Text6")->setText(QStringLiteral("动议"));
    press("startVote");
    trigger("optionTopic");
    QVERIFY(!child<QGroupBox>("Frame7")->isVisible());
    auto *voters = rosterChild<QListView>("voters");
    // Both voters answer, so nobody is left to call when the vote is completed.
    typeKeys(voters, QStringLiteral("yn"));
    press("completeVote");
    QVERIFY(child<QGroupBox>("Frame7")->isVisible());
    QVERIFY(!child<QGroupBox>("Frame8")->isVisible());
    QCOMPARE(counter(3)->value(), 1.0);
    QCOMPARE(counter(4)->value(), 1.0);
    // Nobody abstained, yet the counter must be set to 0 and not left unset, so that the panel
    // holds a full result.
    QCOMPARE(counter(5)->value(), 0.0);
    QCOMPARE(counter(5)->notSet, std::int16_t(0));
}

void TestRosterWindow::voteRefusesAbstentionOfPresentAndVoting()
{
    showForm();
    box("Text6")->setText(QStringLiteral("修正案"));
    openRoster();
    importNames(twentyNames().mid(0, 3));
    // The first is present and voting, the second only present, the third absent; so two vote, and
    // only the second may abstain.
    typeKeys(list(), QStringLiteral("213"));
    press("startVote");
    auto *voters = rosterChild<QListView>("voters");
    QCOMPARE(voters->model()->rowCount(), 2);
    const int before = m_fake->messages.shown.size();
    typeKeys(voters, QStringLiteral("a"));
    QCOMPARE(m_fake->messages.shown.size(), before + 1);
    QVERIFY(m_fake->messages.shown.last().text.contains(QStringLiteral("不能弃权")));
    // The refused key leaves no answer and does not move on. That is why the ya that follows puts
    // its y on the first voter and its a on the second.
    QCOMPARE(voters->model()->index(0, 0).data(RollCallVote::AnswerRole).toInt(), int(VoteAnswer::None));
    typeKeys(voters, QStringLiteral("ya"));
    QCOMPARE(voters->model()->index(1, 0).data(RollCallVote::AnswerRole).toInt(), int(VoteAnswer::Abstain));
    // A correction: the first changes to 反对.
    voters->setCurrentIndex(voters->model()->index(0, 0));
    typeKeys(voters, QStringLiteral("n"));
    QCOMPARE(voters->model()->index(0, 0).data(RollCallVote::AnswerRole).toInt(), int(VoteAnswer::No));
    // Completing early asks; 否 keeps the vote open.
    box("Text6")->setText(QStringLiteral("另一项目"));
    // The reply is laid in before the press, because the fake message box takes its answer from
    // this list.
    m_fake->messages.answers = {MessageAnswer::No};
    // Starting over before the vote has been completed brings up the question. After the No, the
    // answers and the item 修正案 must stand, though Text6 already names another.
    press("startVote");
    QCOMPARE(voters->model()->index(0, 0).data(RollCallVote::AnswerRole).toInt(), int(VoteAnswer::No));
    QVERIFY(rosterChild<QLabel>("voteItem")->text().contains(QStringLiteral("修正案")));
}

void TestRosterWindow::windowWorksWhileTheMainWindowIsInTheTray()
{
    showForm();
    RosterWindow *window = openRoster();
    importNames(twentyNames().mid(0, 2));
    m_form->hideToTray();
    QVERIFY(!m_form->isVisible());
    QVERIFY(window->isVisible());
    typeKeys(list(), QStringLiteral("13"));
    press("completeRollCall");
    QCOMPARE(counter(1)->value(), 1.0);
    // The record is written while its window is hidden, so the roll call must not depend on the
    // main form being visible.
    QVERIFY(record().endsWith(
        entryFor(QStringLiteral("点名：出席 1 个代表团，缺席 1 个：") + twentyNames().at(1) + QStringLiteral("。"))));
    // Its boxes belong to it, the window in sight.
    press("startVote");
    // No item is named in this test, so the press ends in a message. Owned by the hidden main
    // form, it would belong to a window the chair cannot see.
    QCOMPARE(m_fake->messages.shown.last().owner, window);
    // Back from the tray, the main window finds the roster as it was.
    m_fake->tray.send(TrayNotification::DoubleClick);
    QTRY_VERIFY(m_form->isVisible());
    QVERIFY(window->isVisible());
}

void TestRosterWindow::keptBetweenRuns()
{
    const QString folder = m_dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    makeFormIn(folder);
    showForm();
    // Reads the folder's roster file, and does so before the roster window is first opened. The
    // second run below depends on this call to get its names back.
    m_form->startRoster();
    openRoster();
    importNames(twentyNames().mid(0, 3));
    typeKeys(list(), QStringLiteral("12"));
    // The window's closing writes what a wait would have written later.
    m_form->close();
    QVERIFY(QFile::exists(folder + QStringLiteral("/roster.txt")));

    makeFormIn(folder);
    showForm();
    m_form->startRoster();
    // A sound file is taken up without a word; the damaged one in a later test is announced at
    // this very point.
    QVERIFY(m_fake->messages.shown.isEmpty());
    openRoster();
    QCOMPARE(roster().names(), twentyNames().mid(0, 3));
    QCOMPARE(roster().at(0).attendance, Attendance::Present);
    QCOMPARE(roster().at(1).attendance, Attendance::PresentAndVoting);
    // Only two of the three got a key, and being not called must survive the file as a state of
    // its own, not turn into absent.
    QCOMPARE(roster().at(2).attendance, Attendance::NotCalled);
}

// Without the window's closing, as after a kill: the roll call is written a
// moment after each change.
void TestRosterWindow::rollCallInProgressSurvivesAKill()
{
    const QString folder = m_dir.filePath(QStringLiteral("kill"));
    QVERIFY(QDir().mkpath(folder));
    makeFormIn(folder);
    showForm();
    m_form->startRoster();
    openRoster();
    importNames(twentyNames().mid(0, 2));
    typeKeys(list(), QStringLiteral("3"));
    const QString file = folder + QStringLiteral("/roster.txt");
    // Opens the file afresh at each try, so it sees what has reached the disk and not what the
    // program holds in memory. The word appears once the key typed above has been written.
    const auto holdsAbsent = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("absent");
    };
    QTRY_VERIFY_WITH_TIMEOUT(holdsAbsent(), 20000);
    // The next run starts from the file alone; this one is never closed, so
    // it makes no last write.
    const std::unique_ptr<FakeServices> killedServices = std::move(m_fake);
    // Moved out, so that makeFormIn finds nothing to drop and the old form stays alive beside the
    // new one. Locals are destroyed in reverse order: the form goes before the services it was
    // built on.
    const std::unique_ptr<Form1> killed = std::move(m_form);
    makeFormIn(folder);
    m_form->startRoster();
    openRoster();
    QCOMPARE(roster().count(), 2);
    QCOMPARE(roster().at(0).attendance, Attendance::Absent);
    QCOMPARE(roster().at(1).attendance, Attendance::NotCalled);
}

void TestRosterWindow::damagedFileWarnsAndIsKept()
{
    const QString folder = m_dir.filePath(QStringLiteral("damaged"));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/roster.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a roster at all\n");
    file.close();
    makeFormIn(folder);
    showForm();
    m_form->startRoster();
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).style, MessageStyle::Exclamation);
    // The warning comes while the roster window is not yet open, so the main form has to own it.
    QCOMPARE(m_fake->messages.shown.at(0).owner, m_form.get());
    // The damaged bytes are kept somewhere in the folder.
    bool kept = false;
    // The name under which the old bytes are kept is left open here: all files are searched, and
    // one must match byte for byte.
    const auto entries = QDir(folder).entryList(QDir::Files);
    for (const QString &name : entries) {
        QFile f(folder + QLatin1Char('/') + name);
        if (f.open(QIODevice::ReadOnly) && f.readAll() == "not a roster at all\n")
            kept = true;
    }
    QVERIFY2(kept, qPrintable(entries.join(QLatin1Char(' '))));
    openRoster();
    // The damaged file gives an empty roster that can be worked with, not a half-read one.
    QCOMPARE(roster().count(), 0);
}

void TestRosterWindow::opensOnTheMainWindowsScreen()
{
    // Handed over as a function, so the shared check can choose the moment at which the window
    // opens.
    checkOpensOnTheMainWindowsScreen([this] { return openRoster(); });
}

// Makes a full QApplication, which widgets need. The moc output is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestRosterWindow)
#include "tst_rosterwindow.moc"
