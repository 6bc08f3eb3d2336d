// What a screen reader hears: the accessible tree of the main window and the
// large display, walked as an assistive technology walks it, after the
// changes a chair makes (a tick, a roll call, a countdown step).

#include "FindDisplay.h"
#include "Form1Fixture.h"

#include "forms/Form2.h"
#include "widgets/PlusMinus.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <QtTest>

using namespace quorix;

namespace {

// What a test row does to the window before reading it; make() carries it out. RollCallCleared and
// Paused go one click further than RollCall and CountdownStep, so they start from the same state.
enum class Change { None, Tick, RollCall, RollCallCleared, CountdownStep, Paused };

// Every object the tree under `root` reaches, with the interface it is
// reached through, as a screen reader walks it: from parent to child.
QHash<QObject *, QAccessibleInterface *> walk(QAccessibleInterface *root)
{
    // Breadth first: nodes leave at the front and their children join at the back. Nothing
    // remembers visited nodes, so the walk ends because the tree is finite, and an object met
    // twice keeps the last interface.
    QHash<QObject *, QAccessibleInterface *> reached;
    QList<QAccessibleInterface *> pending{root};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeFirst();
        // A null child or an interface whose object is gone is dropped together with everything
        // below it, so what hangs there counts as unreachable.
        if (!node || !node->isValid())
            continue;
        reached.insert(node->object(), node);
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
    return reached;
}

// What the control shows on screen.
QString shownBy(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *box = qobject_cast<QLineEdit *>(control))
        return box->text();
    if (auto *list = qobject_cast<QComboBox *>(control))
        return list->currentText();
    // Any other kind of control gives a null string, which compares equal to an empty expectation.
    // A row for a new kind of control needs its own branch above, or an empty `shown` would pass
    // unread.
    return QString();
}

} // namespace

// Lets the data tables carry these types through addColumn and QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(QAccessible::Text)

class TestAccessibility : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void valueControlsAnnounceWhatTheyShow_data();
    void valueControlsAnnounceWhatTheyShow();
    void sizeListsAreTiedToTheirLabels_data();
    void sizeListsAreTiedToTheirLabels();
    void largeDisplayIsAWindow();

private:
    void make(Change change);
    // Emits the timer's own signal, so the connected slots run as on a real timeout, but at a
    // moment the test picks. The check fails when the signal cannot be invoked.
    void tick() { QVERIFY(QMetaObject::invokeMethod(child<QTimer>("Timer1"), "timeout")); }
    void type(const char *box, const QString &text);
};

// Runs before every data row, so each row starts from a new window and no change leaks into the
// next.
void TestAccessibility::init()
{
    makeForm();
    // The test gives the ticks itself.
    child<QTimer>("Timer1")->stop();
    // The window must be shown and active: click() refuses a button that is not visible, and
    // type() needs the keyboard focus.
    showForm();
}

void TestAccessibility::cleanup()
{
    dropForm();
    // The large display is a top-level window of its own. Waiting here runs the event loop until
    // it is gone, so that the next row's findDisplay() cannot return this row's display.
    QTRY_VERIFY(!findDisplay());
}

void TestAccessibility::type(const char *box, const QString &text)
{
    auto *edit = child<QLineEdit>(box);
    edit->setFocus();
    // With the old text selected, the first key replaces it instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // The box may filter or reformat what is typed; this stops a row from going on with a
    // different number than it meant. A failure returns from type() only, and the caller goes on.
    QCOMPARE(edit->text(), text);
}

void TestAccessibility::make(Change change)
{
    switch (change) {
    case Change::None:
        break;
    case Change::Tick:
        // The clock is set before the tick, and the two rows for this change expect exactly this
        // moment: 12-22-2026 and 09:58:41.
        m_fake->clock.moment = QDateTime(QDate(2026, 12, 22), QTime(9, 58, 41));
        tick();
        break;
    case Change::RollCall:
    case Change::RollCallCleared: {
        auto *present = child<PlusMinus>("PlusMinus1");
        // Twelve clicks take the counter to 12, from which the expected thresholds follow: half is
        // 6, two thirds are 8, and 20% is 2.4, shown as 3.
        for (int i = 0; i < 12; ++i)
            QTest::mouseClick(present->plusButton(), Qt::LeftButton);
        click("Command6");
        // The reset is pressed only after a result was filled in, so the empty text its row
        // expects is the work of the reset and not the starting state.
        if (change == Change::RollCallCleared)
            click("Command9");
        break;
    }
    case Change::CountdownStep:
    case Change::Paused:
        // Two minutes and no seconds, then one tick: 2:00 becomes 01:59, which crosses the minute
        // and so changes both fields at once.
        type("Text2", QStringLiteral("2"));
        type("Text3", QStringLiteral("0"));
        click("Command1");
        tick();
        if (change == Change::Paused)
            click("Command2");
        break;
    }
}

// `shown` is expected twice, on screen and from the accessible tree, and `read` says whether the
// tree gives it as name or as value. `role` is the expected description; an empty one is not
// checked.
void TestAccessibility::valueControlsAnnounceWhatTheyShow_data()
{
    QTest::addColumn<bool>("onDisplay");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QAccessible::Text>("read");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("role");

    const auto name = QAccessible::Name;
    const auto value = QAccessible::Value;
    auto row = [](const char *tag, bool onDisplay, const char *control, Change change, QAccessible::Text read,
                   const QString &shown, const QString &role) {
        QTest::newRow(tag) << onDisplay << QString::fromLatin1(control) << change << read << shown << role;
    };
    row("date before the first tick", false, "Label7", Change::None, name, QStringLiteral("----------"),
        QStringLiteral("日期"));
    row("date after a tick", false, "Label7", Change::Tick, name, QStringLiteral("12-22-2026"), QStringLiteral("日期"));
    row("time after a tick", false, "Label6", Change::Tick, name, QStringLiteral("09:58:41"), QStringLiteral("时间"));
    row("roll call result before 确定", false, "Label15", Change::None, name, QString(), QStringLiteral("表决门槛"));
    row("roll call result for 12 present", false, "Label15", Change::RollCall, name,
        QStringLiteral("简单多数： 6\n2/3多数： 8\n20%： 3"), QStringLiteral("表决门槛"));
    row("roll call result after 重置", false, "Label15", Change::RollCallCleared, name, QString(),
        QStringLiteral("表决门槛"));
    // The comparison is exact, so the leading blank in the counter's text counts.
    row("present counter after the roll call", false, "PlusMinus1", Change::RollCall, value, QStringLiteral(" 12"),
        QString());
    row("minutes field after a step", false, "Text2", Change::CountdownStep, value, QStringLiteral("01"), QString());
    row("seconds field after a step", false, "Text3", Change::CountdownStep, value, QStringLiteral("59"), QString());
    row("pause button while running", false, "Command2", Change::CountdownStep, name, QStringLiteral("暂停"),
        QString());
    row("pause button once paused", false, "Command2", Change::Paused, name, QStringLiteral("恢复"), QString());
    // Label4 also exists in the main window, as a caption; `onDisplay` decides which window is
    // searched. These rows never press Command5, so starting the countdown must itself bring up
    // the display.
    row("display heading", true, "Label4", Change::CountdownStep, name, QStringLiteral("时间"), QString());
    row("display minutes after a step", true, "Label1", Change::CountdownStep, name, QStringLiteral("01"),
        QStringLiteral("分钟"));
    row("display separator", true, "Label2", Change::CountdownStep, name, QStringLiteral(":"), QString());
    row("display seconds after a step", true, "Label3", Change::CountdownStep, name, QStringLiteral("59"),
        QStringLiteral("秒"));
}

void TestAccessibility::valueControlsAnnounceWhatTheyShow()
{
    QFETCH(bool, onDisplay);
    QFETCH(QString, name);
    QFETCH(Change, change);
    QFETCH(QAccessible::Text, read);
    QFETCH(QString, shown);
    QFETCH(QString, role);

    // Read once before the change, as a screen reader that has already
    // walked the window holds the interfaces it met.
    walk(QAccessible::queryAccessibleInterface(m_form.get()));
    make(change);
    // A failed check inside make() returns from make() only. Without this the test would go on to
    // read a window in a half-made state.
    if (QTest::currentTestFailed())
        return;

    QWidget *window = onDisplay ? static_cast<QWidget *>(findDisplay()) : m_form.get();
    QVERIFY(window);
    QWidget *control = window->findChild<QWidget *>(name);
    QVERIFY(control);
    // A counter is read through its number box, where the focus goes.
    if (auto *counter = qobject_cast<PlusMinus *>(control))
        control = counter->textBox();
    // The screen is checked first, so a failure further down means that the accessible text
    // differs from a correct display.
    QCOMPARE(shownBy(control), shown);

    // Walked again after the change: Qt keeps one interface per object, so this meets those of the
    // first walk, and they must now give the new text.
    const auto reached = walk(QAccessible::queryAccessibleInterface(window));
    QAccessibleInterface *node = reached.value(control);
    QVERIFY2(node, "not in the window's accessible tree");
    QCOMPARE(node->text(read), shown);
    if (!role.isEmpty())
        QCOMPARE(node->text(QAccessible::Description), role);
    // A value such as "01" says nothing of its purpose, so a control read by value must have a
    // name as well.
    if (read == QAccessible::Value)
        QVERIFY2(!node->text(QAccessible::Name).isEmpty(), "a box is announced by what it is for");
}

void TestAccessibility::sizeListsAreTiedToTheirLabels_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("sets");
    QTest::newRow("speakers list") << QStringLiteral("Combo1") << QStringLiteral("Label4")
                                   << QStringLiteral("发言名单文字大小");
    QTest::newRow("record") << QStringLiteral("Combo2") << QStringLiteral("Label12")
                            << QStringLiteral("会议记录文字大小");
}

void TestAccessibility::sizeListsAreTiedToTheirLabels()
{
    QFETCH(QString, list);
    QFETCH(QString, label);
    QFETCH(QString, sets);

    // The temporary byte array lives until the end of the full expression, so the pointer is good
    // for the whole call.
    auto *box = child<QComboBox>(list.toLatin1().constData());
    auto *caption = child<QLabel>(label.toLatin1().constData());
    const auto reached = walk(QAccessible::queryAccessibleInterface(m_form.get()));
    QAccessibleInterface *node = reached.value(box);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::ComboBox);
    QCOMPARE(node->text(QAccessible::Value), QStringLiteral("12"));

    // On Linux Qt announces a list by its current entry and takes what it
    // is for from the label that names it (AT-SPI's labelled-by).
    // (Its frame is another label of it.)
    QAccessibleInterface *named = nullptr;
    // Each entry pairs a related interface with its relation. The caption is searched for among
    // them because it need not be the only label.
    const auto labels = node->relations(QAccessible::Label);
    for (const auto &[other, relation] : labels) {
        if (other->object() == caption)
            named = other;
    }
    QVERIFY2(named, "the list is not labelled by its 文字大小");
    QCOMPARE(named->text(QAccessible::Name), QStringLiteral("文字大小"));
    // The link must hold in the other direction too: the caption labels this one list and nothing
    // else.
    const auto labelled = reached.value(caption)->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->object(), box);
    // What it sets, for the platforms that announce the name and for the
    // readers that add the description.
    QCOMPARE(box->accessibleName(), sets);
    QCOMPARE(node->text(QAccessible::Description), sets);
}

void TestAccessibility::largeDisplayIsAWindow()
{
    click("Command5");
    Form2 *display = findDisplay();
    QVERIFY(display);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(display);
    QVERIFY(node);
    // AT-SPI calls this role a frame; a client area would be a filler.
    QCOMPARE(node->role(), QAccessible::Window);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("时间"));
    QVERIFY(!node->text(QAccessible::Description).isEmpty());
    // The title is a single blank, so the name checked above cannot have come from it and has to
    // be set separately.
    QCOMPARE(display->windowTitle(), QStringLiteral(" "));

    // It is one of the program's windows, with its labels inside.
    QAccessibleInterface *program = QAccessible::queryAccessibleInterface(qApp);
    // The application's interface has the top-level windows as its children, which is where a
    // screen reader starts.
    bool listed = false;
    for (int i = 0; i < program->childCount(); ++i)
        listed = listed || program->child(i)->object() == display;
    QVERIFY2(listed, "not among the program's windows");
    const auto reached = walk(node);
    for (const char *label : {"Label1", "Label2", "Label3", "Label4"})
        QVERIFY2(reached.contains(display->findChild<QLabel *>(QLatin1String(label))), label);

    // Made again after its close box, it is still a window.
    QVERIFY(display->close());
    // The closed display has to be gone first, or the checks below could find the old window
    // instead of the new one.
    QTRY_VERIFY(!findDisplay());
    click("Command5");
    QTRY_VERIFY(findDisplay());
    // Queried afresh, because the earlier interface belonged to the display that was closed.
    QCOMPARE(QAccessible::queryAccessibleInterface(findDisplay())->role(), QAccessible::Window);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
