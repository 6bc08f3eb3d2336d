// Names typed in the speakers list, completed from the roster: which names
// fit what was typed, and the list under the line as the chair uses it.

#include "Form1Fixture.h"

#include "committee/NameCompletion.h"
#include "forms/NameCompleter.h"
#include "forms/RosterSession.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using namespace quorix;

namespace {

// The order matters, since the expected lists keep it among names that fit equally well. Several
// names share 国, and two share the initials mg, so that a test can have more than one name to
// choose from.
const QStringList roster = {QStringLiteral("法国"), QStringLiteral("美国"), QStringLiteral("蒙古国"),
    QStringLiteral("France Libre"), QStringLiteral("中国"), QStringLiteral("阿富汗")};

} // namespace

// QObject has to be the first base class, as moc requires. The fixture gives the tests on the real
// form their helpers, such as makeForm() and child(). The other tests build a bare text box with
// makeBox().
class TestNameCompleter : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesThatFit_data();
    void namesThatFit();

    void enterOrTabTakesTheChosenName_data();
    void enterOrTabTakesTheChosenName();
    void ctrlZBringsBackWhatWasTyped();
    void escapeOrTypingOnKeepsTheText();
    void enterWithoutTheListBreaksTheLine();
    void clickTakesTheName();
    void onlyTheCaretsLineChanges_data();
    void onlyTheCaretsLineChanges();
    void inputMethodTextIsCompleted();
    void programsOwnChangesOfferNothing();
    void namesFollowTheRoster();

    void speakersListCompletesFromTheRoster();
    void menuKeysWorkWhileTheListShows();

private:
    void makeBox(const QString &text = QString());
    void typeText(const QString &text);

    // Owns the text box as its child. The two plain pointers below own nothing and must not be
    // used once the window is reset.
    std::unique_ptr<QWidget> m_window;
    QPlainTextEdit *m_edit = nullptr;
    NameCompleter *m_completer = nullptr;
    // What the completer is given when it asks for names. A test may change it after makeBox(),
    // and the next typing sees the change.
    QStringList m_names = roster;
};

void TestNameCompleter::init()
{
    // One object runs all the tests, and namesFollowTheRoster() changes the list, so it is set
    // back before each test.
    m_names = roster;
}

// Runs after each test, whether it used makeBox(), the form or neither. The plain pointers are
// cleared first because the reset destroys what they point to.
void TestNameCompleter::cleanup()
{
    m_completer = nullptr;
    m_edit = nullptr;
    m_window.reset();
    dropForm();
}

// A box in a window, its text set by the program, the caret at the end, the
// box with the keyboard.
void TestNameCompleter::makeBox(const QString &text)
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_edit = new QPlainTextEdit(m_window.get());
    m_edit->setGeometry(10, 10, 200, 200);
    // Set before the completer exists, so the starting text cannot count as typing.
    m_edit->setPlainText(text);
    m_edit->moveCursor(QTextCursor::End);
    // The function reads m_names when it is called and copies nothing at this point, which lets a
    // test change the names between two keystrokes.
    m_completer = new NameCompleter(
        m_edit, [this] { return m_names; }, m_window.get());
    m_window->show();
    m_window->activateWindow();
    // The window has to be active before the box can hold the keyboard focus, which several tests
    // check at their end.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_edit->setFocus();
}

// Typed as an input method commits it, one character at a time, as Chinese
// is typed; ASCII as keys.
void TestNameCompleter::typeText(const QString &text)
{
    for (const QChar each : text) {
        if (each.unicode() < 128) {
            QTest::keyClick(m_edit, each.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(each));
            QCoreApplication::sendEvent(m_edit, &commit);
        }
    }
}

void TestNameCompleter::namesThatFit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("the start of a Chinese name") << QStringLiteral("法") << QStringList{QStringLiteral("法国")};
    QTest::newRow("beginning names first, then others holding it")
        << QStringLiteral("国")
        << QStringList{
               QStringLiteral("法国"), QStringLiteral("美国"), QStringLiteral("蒙古国"), QStringLiteral("中国")};
    // France Libre comes first although it is later in the roster, because it begins with the
    // typed letters. 法国 fits in another way and follows.
    QTest::newRow("English, letters' case aside")
        << QStringLiteral("fra") << QStringList{QStringLiteral("France Libre"), QStringLiteral("法国")};
    QTest::newRow("pinyin initials") << QStringLiteral("mg")
                                     << QStringList{QStringLiteral("美国"), QStringLiteral("蒙古国")};
    QTest::newRow("blanks before it") << QStringLiteral("  afh") << QStringList{QStringLiteral("阿富汗")};
    QTest::newRow("blank") << QStringLiteral("   ") << QStringList{};
    QTest::newRow("no name") << QStringLiteral("德") << QStringList{};
    // 中国 is in the roster, but there is nothing left to complete. Offering it would make Enter
    // take the name instead of starting the next line.
    QTest::newRow("a name typed out in full") << QStringLiteral("中国") << QStringList{};
    QTest::newRow("the placeholder") << QStringLiteral("<发言名单>") << QStringList{};
}

void TestNameCompleter::namesThatFit()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    committee::NameCompletion completion;
    completion.setNames(roster);
    QCOMPARE(completion.completing(typed), offered);
    // The same after other texts: the filter's narrowing keeps nothing wrong.
    completion.completing(QStringLiteral("m"));
    QCOMPARE(completion.completing(typed), offered);
}

// The column downs is how many times Down is pressed before the key that takes the name. With 0
// the first name is taken, so the list must open with its first row chosen.
void TestNameCompleter::enterOrTabTakesTheChosenName_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Enter, the first") << int(Qt::Key_Return) << 0 << QStringLiteral("甲\n美国");
    QTest::newRow("Tab, the first") << int(Qt::Key_Tab) << 0 << QStringLiteral("甲\n美国");
    // Key_Enter is the keypad's key and Key_Return the main one. The rows use both, as either must
    // take the name.
    QTest::newRow("Enter, the second") << int(Qt::Key_Enter) << 1 << QStringLiteral("甲\n蒙古国");
    // Two names are offered and Down is pressed five times. Wrapping round would end on the second
    // name or the first depending on the count, so the expected text pins that the choice stops at
    // the last.
    QTest::newRow("Down past the last stays on it") << int(Qt::Key_Return) << 5 << QStringLiteral("甲\n蒙古国");
}

void TestNameCompleter::enterOrTabTakesTheChosenName()
{
    QFETCH(int, key);
    QFETCH(int, downs);
    QFETCH(QString, expected);
    // The first line is there to show that taking a name leaves the lines above it alone.
    makeBox(QStringLiteral("甲\n"));
    typeText(QStringLiteral("mg"));
    QVERIFY(m_completer->isShown());
    QCOMPARE(m_completer->offered(), (QStringList{QStringLiteral("美国"), QStringLiteral("蒙古国")}));
    // The view draws from the model, so the model must hold the same names in the same order as
    // offered() reports.
    QCOMPARE(m_completer->model()->stringList(), m_completer->offered());
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(m_edit, Qt::Key_Down);
    QTest::keyClick(m_edit, Qt::Key(key));
    // The expected text has no line break after the name: while the list shows, Enter and Tab are
    // used up by the completer and do not reach the box.
    QCOMPARE(m_edit->toPlainText(), expected);
    QVERIFY(!m_completer->isShown());
    // The caret after the name, the box with the keyboard.
    QCOMPARE(m_edit->textCursor().position(), int(expected.size()));
    QVERIFY(m_edit->hasFocus());
}

void TestNameCompleter::ctrlZBringsBackWhatWasTyped()
{
    makeBox(QStringLiteral("美国\n"));
    typeText(QStringLiteral("fr"));
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("美国\nFrance Libre"));
    // One undo must bring back fr. If removing the typed letters and inserting the name were
    // separate steps, the first Ctrl+Z would leave an empty line.
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("美国\nfr"));
    // Taking it back is no typing: nothing is offered again.
    QVERIFY(!m_completer->isShown());
    // Redo puts the whole name back in one step, so the undo above did not discard it.
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("美国\nFrance Libre"));
}

void TestNameCompleter::escapeOrTypingOnKeepsTheText()
{
    makeBox();
    typeText(QStringLiteral("法"));
    QVERIFY(m_completer->isShown());
    // Esc closes the list and leaves the typed text alone. It does not switch completion off:
    // later typing may open the list again.
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QVERIFY(!m_completer->isShown());
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("法"));
    // Typing on offers again what still fits, then nothing.
    typeText(QStringLiteral("国"));
    QVERIFY(!m_completer->isShown()); // 法国 typed out in full
    typeText(QStringLiteral("x"));
    QVERIFY(!m_completer->isShown());
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("法国x"));
    // Deleting counts as typing. The first Backspace leaves 法国, a full name with nothing to offer,
    // and the second leaves 法, which offers 法国 again.
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QCOMPARE(m_completer->offered(), QStringList{QStringLiteral("法国")});
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("法"));
}

void TestNameCompleter::enterWithoutTheListBreaksTheLine()
{
    makeBox();
    typeText(QStringLiteral("德"));
    QVERIFY(!m_completer->isShown());
    // Nothing fits 德, so no list takes the key and Enter does its usual work in the box.
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("德\n"));
    // After Esc the list is gone, and Enter breaks the line.
    typeText(QStringLiteral("中"));
    QVERIFY(m_completer->isShown());
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("德\n中\n"));
}

void TestNameCompleter::clickTakesTheName()
{
    makeBox();
    typeText(QStringLiteral("mg"));
    QListView *popup = m_completer->popup();
    QVERIFY(popup->isVisible());
    // Under the line typed on, within the window.
    QVERIFY(popup->geometry().top() >= m_edit->mapTo(m_window.get(), m_edit->cursorRect().bottomLeft()).y());
    // The popup's geometry is compared directly with the window's own rectangle, so the popup has
    // to be a child of the window and not a window of its own.
    QVERIFY(m_window->rect().contains(popup->geometry()));
    // visualRect() answers in the viewport's coordinates, so the click below goes to the viewport
    // and not to the list itself. Row 1 is the second name, 蒙古国.
    const QRect second = popup->visualRect(m_completer->model()->index(1));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("蒙古国"));
    QVERIFY(!m_completer->isShown());
    // The click must not move the keyboard to the list, or the chair could not type on.
    QVERIFY(m_edit->hasFocus());
}

void TestNameCompleter::onlyTheCaretsLineChanges_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    const QString separator(QChar::LineSeparator);
    // The placeholder takes 6 characters, its line break 1, 美国 2 and its line break 1, so position
    // 10 is the start of the empty line.
    QTest::newRow("between other lines") << QStringLiteral("<发言名单>\n美国\n\n中国") << 10 << QStringLiteral("f")
                                         << QStringLiteral("<发言名单>\n美国\nFrance Libre\n中国");
    QTest::newRow("blanks before the name go")
        << QStringLiteral("美国\n") << 3 << QStringLiteral("  afh") << QStringLiteral("美国\n阿富汗");
    // The whole text is one block here, with line separators inside it. Replacing the caret's
    // block would wipe out 美国 and 中国, so the completer has to find the line between the
    // separators. Position 3 lies between the two of them.
    QTest::newRow("lines of a long text in one block")
        << QStringLiteral("美国") + separator + separator + QStringLiteral("中国") << 3 << QStringLiteral("法")
        << QStringLiteral("美国") + separator + QStringLiteral("法国") + separator + QStringLiteral("中国");
    // Nothing is offered on the placeholder's line, nor in a line's middle.
    QTest::newRow("the placeholder's line")
        << QStringLiteral("<发言名单>") << 6 << QStringLiteral("法") << QStringLiteral("<发言名单>法");
    // With the caret at 0, text follows it on the same line. Taking a name there would have to
    // guess what to do with 美国, so no list opens.
    QTest::newRow("before other text") << QStringLiteral("美国") << 0 << QStringLiteral("法")
                                       << QStringLiteral("法美国");
}

void TestNameCompleter::onlyTheCaretsLineChanges()
{
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    makeBox(before);
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(caret);
    m_edit->setTextCursor(cursor);
    typeText(typed);
    // The text as plain typing would leave it. A row whose expected text differs from this needs
    // the list, and a row where they are equal must not show it: 法 typed before 美国 gives 法美国 in
    // both.
    const QString asTyped = before.left(caret) + typed + before.mid(caret);
    QCOMPARE(m_completer->isShown(), after != asTyped);
    if (m_completer->isShown())
        QTest::keyClick(m_edit, Qt::Key_Tab);
    // Raw: the line separators of a long text stay as they were.
    QCOMPARE(m_edit->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'), after);
}

void TestNameCompleter::inputMethodTextIsCompleted()
{
    makeBox();
    // A whole word committed at once, as pinyin input gives it.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("阿富"));
    QCoreApplication::sendEvent(m_edit, &commit);
    // The two characters arrive in one event, and the completer has to look at the whole line, not
    // at a single key.
    QCOMPARE(m_completer->offered(), QStringList{QStringLiteral("阿富汗")});
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("阿富汗"));
}

void TestNameCompleter::programsOwnChangesOfferNothing()
{
    makeBox();
    typeText(QStringLiteral("法"));
    QVERIFY(m_completer->isShown());
    // A load, or next speaker taking the first line: the list goes.
    m_edit->setPlainText(QStringLiteral("美"));
    QVERIFY(!m_completer->isShown());
    m_edit->moveCursor(QTextCursor::End);
    m_edit->insertPlainText(QStringLiteral("国"));
    // The letter m fits two names, but the program set it, so no list may open. It stays as the
    // start of the line that is typed on below.
    m_edit->setPlainText(QStringLiteral("m"));
    QVERIFY(!m_completer->isShown());
    // Moving the caret away closes it too.
    m_edit->moveCursor(QTextCursor::End);
    typeText(QStringLiteral("g"));
    QVERIFY(m_completer->isShown());
    // Left moves the caret without changing the text. The list closes because the caret is no
    // longer at the end of the typed name.
    QTest::keyClick(m_edit, Qt::Key_Left);
    QVERIFY(!m_completer->isShown());
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("mg"));
}

void TestNameCompleter::namesFollowTheRoster()
{
    makeBox();
    // With an empty roster nothing can fit, so no list opens even for 法, which has a match in the
    // usual names.
    m_names = {};
    typeText(QStringLiteral("法"));
    QVERIFY(!m_completer->isShown());
    // The roster changes while the line is being typed. The next character must use the new names,
    // which means that the completer asks for them again.
    m_names = {QStringLiteral("法属波利尼西亚")};
    typeText(QStringLiteral("属"));
    QCOMPARE(m_completer->offered(), QStringList{QStringLiteral("法属波利尼西亚")});
    // Over rowsShown names: the list shows that many and scrolls.
    m_names.clear();
    for (int i = 0; i < 12; ++i)
        m_names.append(QStringLiteral("法属%1").arg(i));
    // Removes 属 and leaves 法, which all twelve new names begin with. All of them are offered,
    // while the list's height stays below twelve rows.
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QCOMPARE(m_completer->offered().size(), 12);
    QVERIFY(m_completer->popup()->height() < 12 * m_completer->popup()->sizeHintForRow(0));
}

void TestNameCompleter::speakersListCompletesFromTheRoster()
{
    makeForm();
    showForm();
    auto *session = m_form->findChild<RosterSession *>();
    QVERIFY(session);
    // The names go into the form's own roster session, so what is offered below shows that the
    // form connects its completer to that roster.
    QVERIFY(session->roster().add(QStringLiteral("新西兰")).ok());
    QVERIFY(session->roster().add(QStringLiteral("Nigeria")).ok());
    auto *text1 = child<QPlainTextEdit>("Text1");
    auto *completer = m_form->findChild<NameCompleter *>(QStringLiteral("speakersListCompleter"));
    QVERIFY(completer);
    text1->setFocus();
    text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(text1, QStringLiteral("xxl"));
    QCOMPARE(completer->offered(), QStringList{QStringLiteral("新西兰")});
    QTest::keyClick(text1, Qt::Key_Tab);
    // list() gives the text with \r\n between lines. The name stands on the line below the
    // placeholder, which itself is unchanged.
    QCOMPARE(list(), record::speakersListPlaceholder + QStringLiteral("\r\n新西兰"));
    // Taking a name has to leave the record marked as changed, as typing does. The flag uses -1
    // for true.
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    // The list closed when the name was taken, so this Enter starts a new line and is not used up
    // by the completer.
    QTest::keyClick(text1, Qt::Key_Return);
    QTest::keyClicks(text1, QStringLiteral("nig"));
    QCOMPARE(completer->offered(), QStringList{QStringLiteral("Nigeria")});
    // The list under the line, inside the main window.
    QVERIFY(m_form->rect().contains(completer->popup()->geometry()));
    QTest::keyClick(text1, Qt::Key_Escape);
    QCOMPARE(list(), record::speakersListPlaceholder + QStringLiteral("\r\n新西兰\r\nnig"));
}

void TestNameCompleter::menuKeysWorkWhileTheListShows()
{
    makeForm();
    showForm();
    auto *session = m_form->findChild<RosterSession *>();
    QVERIFY(session->roster().add(QStringLiteral("法国")).ok());
    auto *text1 = child<QPlainTextEdit>("Text1");
    auto *completer = m_form->findChild<NameCompleter *>(QStringLiteral("speakersListCompleter"));
    text1->setFocus();
    text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(text1, QStringLiteral("fg"));
    QVERIFY(completer->isShown());
    // The spy is connected before the key is pressed, so that it counts the trigger the shortcut
    // causes.
    QSignalSpy saved(action("fileSaveAs"), &QAction::triggered);
    // Triggering the action asks for a file name, so a cancelled answer is queued first.
    m_fake->fileDialogs.cancel();
    QTest::keyClick(text1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saved.size(), 1);
    // The shortcut went to the menu alone: the open list neither took the name nor held the key
    // back, and fg is still as typed.
    QCOMPARE(list(), record::speakersListPlaceholder + QStringLiteral("\r\nfg"));
}

QTEST_MAIN(TestNameCompleter)
#include "tst_namecompleter.moc"
