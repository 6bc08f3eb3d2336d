/*
 * Builds the main window over fake services and checks it from outside: it finds controls and menu
 * items by object name, drives them with keys, clicks and triggered actions, then compares texts,
 * states and geometry with fixed expectations. The fakes record the message boxes, the clock
 * readings and the requests to end the program, so a test can read them back. Tests with a table
 * take their cases from the slot of the same name ending in _data. Each case starts on a new
 * window, which stays unshown unless the test shows it; focus and visibility can be checked only
 * after that.
 */
#include "Form1Fixture.h"

#include "forms/Form1.h"
#include "layout/Twips.h"
#include "widgets/PlusMinus.h"
#include "widgets/TextBox.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quorix;

namespace {

// What comes before each timed entry: two line breaks, the date with the month first, two blanks,
// the time and one more break. 5 March 2014 is therefore 03-05-2014. The tests that compare
// against it rely on the fake clock standing at this moment.
const QString stamp = QStringLiteral("\r\n\r\n03-05-2014  14:03:07\r\n");
// The record box's text in a new window. Expected records are built from it as initialRecord +
// stamp + entry, so a changed heading needs changing here and in the Text4 row of the inventory.
const QString initialRecord = QStringLiteral("<会议记录>\r\n");
const QString initialList = QStringLiteral("<发言名单>\r\n");

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs init and cleanup around
// each data row, not just around each function. A data slot is matched to its test by name alone,
// so the two must be renamed together. Private inheritance lets the tests use the fixture's
// helpers by their plain names.
class TestForm1 : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void inventory_data();
    void inventory();
    void hiddenAndDisabledControls();
    void fonts_data();
    void fonts();
    void sizeListsHoldTheThirteenSizes();
    void startUp();
    void shownAtOnceAsShownLater();
    void menus_data();
    void menus();
    void trayMenuStaysOutOfTheMenuBar();
    void tabWalksTheControlsInOrder_data();
    void tabWalksTheControlsInOrder();

    void submitByButton_data();
    void submitByButton();
    void keysInTheInputBox_data();
    void keysInTheInputBox();
    void submitKeepsTheFocusOnTheButton();
    void stampReadsTheClockOnce();

    void templates_data();
    void templates();
    void templatesLeaveTheCaretAlone();
    void clearingCommands();
    void clearedRecordCanBeTakenBack();

    void changeMark_data();
    void changeMark();
    void appendToRecordWithEmptyTextIsNoChange();

    void textSizes_data();
    void textSizes();
    void labelClickTogglesTheSizeList();

    void menuShortcutsWinFromEveryControl_data();
    void menuShortcutsWinFromEveryControl();
    void otherWindowsKeepTheirCut();
    void aboutBox();
    void exitEndsTheProgram();
    void restoreMainWindow_data();
    void restoreMainWindow();

private:
    // Goes through the text box's own text(), which gives line breaks as \r\n; the expected
    // strings are written the same way.
    QString input() const { return box("Text5")->text(); }
    // Sets the text without any key press, so a line break in it submits nothing. Tests about
    // Enter use typeScript instead.
    void setInput(const QString &text) { box("Text5")->setText(text); }
    void typeScript(QWidget *target, const QString &script);
};

void TestForm1::init()
{
    // Builds the window but does not show it. Tests that read only properties stay faster and need
    // no active window; the others call showForm themselves.
    makeForm();
}

void TestForm1::cleanup()
{
    // A failed QVERIFY or QCOMPARE returns from the test at once, so the window is dropped here,
    // where Qt Test comes even after a failure, and not at the end of each test.
    dropForm();
}

// Types a script into a widget: "{Enter}" and "{CtrlEnter}" press those keys,
// everything else is typed as it stands.
void TestForm1::typeScript(QWidget *target, const QString &script)
{
    // The first group captures the key's name without its braces. A name in braces that is not one
    // of these two doesn't match and is typed letter by letter.
    static const QRegularExpression token(QStringLiteral("\\{(Enter|CtrlEnter)\\}"));
    // The index of the first character not yet typed. For "one{Enter}two{Enter}" the first match
    // spans 3 to 10: "one" is typed, Enter pressed, and at becomes 10. The second spans 13 to 20,
    // so "two" is typed and at becomes 20.
    qsizetype at = 0;
    for (auto match = token.globalMatch(script); match.hasNext();) {
        const auto key = match.next();
        QTest::keyClicks(target, script.mid(at, key.capturedStart() - at));
        const bool ctrl = key.captured(1) == QStringLiteral("CtrlEnter");
        QTest::keyClick(target, Qt::Key_Return, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        at = key.capturedEnd();
    }
    // Types what follows the last key, or the whole script when it has none. After a script that
    // ends in a key this is an empty string and types nothing.
    QTest::keyClicks(target, script.mid(at));
}

// Each row gives a control's name, its direct parent, the text it shows at first and its rectangle
// in twips, counted from the parent's corner. The rows describe the window before it is shown, as
// the test never shows it.
void TestForm1::inventory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");

    // The name serves as the row's tag too, so a failure names the control. Names are plain ASCII
    // and pass as char pointers; captions hold Chinese and must come as QString.
    auto row = [](const char *name, const char *parent, const QString &caption, QRect twips) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << caption << twips;
    };
    row("Frame1", "client", QString(), {120, 120, 2412, 3012});
    row("Frame2", "client", QStringLiteral("主发言名单"), {120, 3240, 2412, 2892});
    row("Frame5", "client", QStringLiteral("记录区"), {2640, 120, 2532, 6012});
    // Text5 belongs to client and not to Frame5, although it lies inside Frame5's rectangle, which
    // runs from 2640 to 5172 across and from 120 to 6132 down. Its position therefore counts from
    // client; moving it into the frame would need new numbers.
    row("Text5", "client", QString(), {2760, 3960, 2292, 1572});
    row("Frame4", "client", QStringLiteral("计时区"), {5280, 120, 2532, 3852});
    row("Frame3", "client", QString(), {5280, 4320, 2532, 1815});
    // The three panels start 135 twips high and hidden, overlapping one another, while their
    // controls reach much further down: Label15 ends at 1320 + 732 = 2052. The controls' own
    // places don't depend on the panel's height.
    row("Frame6", "client", QStringLiteral("点名"), {5280, 3960, 2532, 135});
    row("Frame7", "client", QStringLiteral("投票"), {5280, 4080, 2532, 135});
    row("Frame8", "client", QStringLiteral("设定议程"), {5280, 4200, 2532, 135});
    // At 15 twips to the pixel this is 1275 / 15 = 85 by 1305 / 15 = 87, the size of the picture
    // that hiddenAndDisabledControls expects.
    row("Image1", "Frame1", QString(), {600, 840, 1275, 1305});
    row("Label2", "Frame1", QStringLiteral("模拟联合国"), {240, 360, 2055, 615});
    row("Label1", "Frame1", QStringLiteral("会议记录"), {480, 2280, 1695, 495});
    row("Label4", "Frame2", QStringLiteral("文字大小"), {240, 360, 852, 252});
    row("Combo1", "Frame2", QStringLiteral("12"), {1200, 360, 972, 300});
    row("Text1", "Frame2", QStringLiteral("<发言名单>\r\n"), {120, 720, 2172, 2052});
    row("Text4", "Frame5", QStringLiteral("<会议记录>\r\n"), {120, 240, 2292, 2772});
    row("Label12", "Frame5", QStringLiteral("文字大小"), {240, 3120, 852, 252});
    row("Combo2", "Frame5", QStringLiteral("12"), {1320, 3120, 972, 300});
    row("Label11", "Frame5", QStringLiteral("输入发言内容(Ctrl+Enter换行)"), {120, 3480, 2535, 255});
    row("Command7", "Frame5", QStringLiteral("提交"), {240, 5520, 972, 372});
    row("Command8", "Frame5", QStringLiteral("清空"), {1320, 5520, 972, 372});
    row("Label8", "Frame4", QStringLiteral("时长"), {240, 360, 732, 252});
    row("Text2", "Frame4", QStringLiteral("00"), {240, 720, 1092, 732});
    // The blank at the end belongs to the caption, and the comparison is exact.
    row("Label9", "Frame4", QStringLiteral("分(min) "), {1440, 960, 972, 372});
    row("Text3", "Frame4", QStringLiteral("00"), {240, 1560, 1092, 732});
    row("Label10", "Frame4", QStringLiteral("秒(sec)"), {1440, 1800, 972, 492});
    row("Command1", "Frame4", QStringLiteral("开始"), {240, 2400, 972, 372});
    row("Command2", "Frame4", QStringLiteral("暂停"), {1440, 2400, 972, 372});
    row("Command3", "Frame4", QStringLiteral("停止"), {240, 2880, 972, 372});
    row("Command4", "Frame4", QStringLiteral("重置"), {1440, 2880, 972, 372});
    row("Command5", "Frame4", QStringLiteral("以大标题显示时间"), {360, 3360, 1932, 372});
    row("Label5", "Frame3", QStringLiteral("当前时间"), {840, 240, 1212, 372});
    row("Label7", "Frame3", QStringLiteral("----------"), {120, 720, 2295, 495});
    row("Label6", "Frame3", QStringLiteral("--:--:--"), {360, 1200, 1935, 495});
    row("Label13", "Frame6", QStringLiteral("出席："), {240, 240, 852, 252});
    row("PlusMinus1", "Frame6", QString(), {840, 240, 1572, 252});
    row("Label14", "Frame6", QStringLiteral("缺席："), {240, 600, 852, 252});
    row("PlusMinus2", "Frame6", QString(), {840, 600, 1572, 252});
    row("Command6", "Frame6", QStringLiteral("确定"), {960, 960, 735, 375});
    row("Command9", "Frame6", QStringLiteral("重置"), {1680, 960, 735, 375});
    row("Label15", "Frame6", QString(), {240, 1320, 2052, 732});
    row("Label18", "Frame7", QStringLiteral("项目："), {240, 240, 615, 255});
    row("Text6", "Frame7", QString(), {840, 240, 1575, 270});
    row("Label17", "Frame7", QStringLiteral("赞成"), {240, 600, 615, 255});
    row("PlusMinus3", "Frame7", QString(), {840, 600, 1575, 255});
    row("Label19", "Frame7", QStringLiteral("反对"), {240, 960, 615, 255});
    row("PlusMinus4", "Frame7", QString(), {840, 960, 1575, 255});
    row("Label16", "Frame7", QStringLiteral("弃权"), {240, 1320, 615, 255});
    row("PlusMinus5", "Frame7", QString(), {840, 1320, 1575, 255});
    row("Command11", "Frame7", QStringLiteral("1/2多数"), {120, 1680, 855, 375});
    row("Command12", "Frame7", QStringLiteral("2/3多数"), {960, 1680, 855, 375});
    row("Command10", "Frame7", QStringLiteral("重置"), {1800, 1680, 612, 375});
    row("Label20", "Frame8", QStringLiteral("议题"), {240, 360, 615, 255});
    row("Text7", "Frame8", QStringLiteral("第一议题"), {840, 240, 1575, 270});
    row("PlusMinus6", "Frame8", QString(), {840, 600, 1575, 255});
    row("Label21", "Frame8", QStringLiteral("议题"), {240, 960, 615, 255});
    row("Text8", "Frame8", QStringLiteral("第二议题"), {840, 960, 1575, 270});
    row("PlusMinus7", "Frame8", QString(), {840, 1320, 1575, 255});
    row("Command13", "Frame8", QStringLiteral("1/2多数"), {120, 1680, 855, 375});
    row("Command14", "Frame8", QStringLiteral("2/3多数"), {960, 1680, 855, 375});
    row("Command15", "Frame8", QStringLiteral("重置"), {1800, 1680, 612, 375});
}

void TestForm1::inventory()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);

    // Checked before anything else, since a missing or renamed control gives a null pointer and
    // the lines below go through it.
    auto *control = m_form->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // The row's QRect only carries four numbers. They go through the same conversion the layout
    // code offers, so the expectation is in pixels, as geometry() is.
    QCOMPARE(control->geometry(), twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));

    // Stays empty for a control of none of these types, such as a PlusMinus, whose rows
    // accordingly expect an empty caption. Image1 is a label with a picture and no text, so it is
    // empty as well.
    QString shown;
    if (auto *frame = qobject_cast<QGroupBox *>(control))
        shown = frame->title();
    else if (auto *label = qobject_cast<QLabel *>(control))
        shown = label->text();
    else if (auto *button = qobject_cast<QPushButton *>(control))
        shown = button->text();
    else if (auto *list = qobject_cast<QComboBox *>(control))
        shown = list->currentText();
    else if (auto *box = m_form->findChild<TextBox *>(name))
        shown = box->text();
    QCOMPARE(shown, caption);
    // What a screen reader announces; a label that shows a value is
    // announced by what it shows, even when that is nothing yet.
    const QString announced = QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    // Controls other than plain labels need some name, whatever it is. Frame1 and the PlusMinus
    // controls show no caption, so theirs has to be given apart from it. A label that has an
    // accessible name of its own is held to this rule too.
    if (qobject_cast<QLabel *>(control) && control->accessibleName().isEmpty())
        QCOMPARE(announced, shown);
    else
        QVERIFY2(!announced.isEmpty(), "no accessible name");
}

void TestForm1::hiddenAndDisabledControls()
{
    // isHidden tells whether the control itself was hidden. isVisible would be no use here: in a
    // window not yet shown it is false for every control.
    for (const char *name : {"Frame6", "Frame7", "Frame8"})
        QVERIFY2(child<QGroupBox>(name)->isHidden(), name);
    for (const char *name : {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5"})
        QVERIFY2(!child<QGroupBox>(name)->isHidden(), name);
    // Before the timer is started there is nothing to pause or stop, so only start and reset can
    // be pressed. The Tab order below depends on this, as Tab skips disabled buttons.
    QVERIFY(!child<QPushButton>("Command2")->isEnabled());
    QVERIFY(!child<QPushButton>("Command3")->isEnabled());
    QVERIFY(child<QPushButton>("Command1")->isEnabled());
    QVERIFY(child<QPushButton>("Command4")->isEnabled());

    QCOMPARE(child<QLabel>("Image1")->pixmap().size(), QSize(85, 87));
    QVERIFY(!m_form->windowIcon().isNull());
    // value(0) gives an invalid size when the icon has none, so the comparison fails cleanly
    // instead of reading past the end of an empty list.
    QCOMPARE(m_form->windowIcon().availableSizes().value(0), QSize(32, 32));

    // Of the three areas for longer text, only the record keeps a scroll bar, and keeps it even
    // when its text fits.
    QCOMPARE(child<QPlainTextEdit>("Text4")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(child<QPlainTextEdit>("Text1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(child<QPlainTextEdit>("Text5")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (int i = 1; i <= 7; ++i) {
        auto *counter = m_form->findChild<PlusMinus *>(QStringLiteral("PlusMinus%1").arg(i));
        QVERIFY(counter);
        // A counter's number cannot be typed over, yet its text box still takes the focus, as the
        // Tab order shows.
        QVERIFY(counter->textBox()->isReadOnly());
        QCOMPARE(counter->plusButton()->text(), QStringLiteral("+"));
        QCOMPARE(counter->minusButton()->text(), QStringLiteral("-"));
    }

    QCOMPARE(child<QLabel>("Label15")->palette().color(QPalette::WindowText), QColor(255, 128, 0));
    // The two clock labels must follow the palette's highlight colour, so they are compared with
    // the window's own palette and not with a fixed colour, which would differ from one desktop
    // theme to another.
    for (const char *clock : {"Label7", "Label6"}) {
        QVERIFY(child<QLabel>(clock)->alignment().testFlag(Qt::AlignHCenter));
        QCOMPARE(
            child<QLabel>(clock)->palette().color(QPalette::WindowText), m_form->palette().color(QPalette::Highlight));
    }
}

void TestForm1::fonts_data()
{
    QTest::addColumn<QString>("name");
    // A double, because some sizes are halves, such as 25.5 and 10.5 points.
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    QTest::newRow("Label2") << QStringLiteral("Label2") << 18.0 << true << true;
    QTest::newRow("Label1") << QStringLiteral("Label1") << 18.0 << true << false;
    QTest::newRow("Label8") << QStringLiteral("Label8") << 12.0 << true << false;
    QTest::newRow("Text2") << QStringLiteral("Text2") << 25.5 << true << false;
    QTest::newRow("Label9") << QStringLiteral("Label9") << 12.0 << false << false;
    QTest::newRow("Text3") << QStringLiteral("Text3") << 25.5 << true << false;
    QTest::newRow("Label10") << QStringLiteral("Label10") << 12.0 << false << false;
    QTest::newRow("Command1") << QStringLiteral("Command1") << 9.0 << true << false;
    QTest::newRow("Label5") << QStringLiteral("Label5") << 12.0 << true << false;
    QTest::newRow("Label7") << QStringLiteral("Label7") << 18.0 << true << false;
    QTest::newRow("Label6") << QStringLiteral("Label6") << 18.0 << true << false;
    QTest::newRow("Label15") << QStringLiteral("Label15") << 12.0 << false << false;
    QTest::newRow("Frame2's caption") << QStringLiteral("Frame2") << 10.5 << false << false;
    QTest::newRow("Label4 keeps the window's font") << QStringLiteral("Label4") << 9.0 << false << false;
    QTest::newRow("Combo1 keeps the window's font") << QStringLiteral("Combo1") << 9.0 << false << false;
    QTest::newRow("Command7 has the window's font") << QStringLiteral("Command7") << 9.0 << false << false;
}

void TestForm1::fonts()
{
    QFETCH(QString, name);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    const QFont font = m_form->findChild<QWidget *>(name)->font();
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    // font() gives the family that was asked for, not the one that is drawn, so this holds on a
    // machine without SimSun too.
    QCOMPARE(font.families().value(0), QStringLiteral("SimSun"));
}

void TestForm1::sizeListsHoldTheThirteenSizes()
{
    // The entry "11 " has a blank at its end. It is compared as it stands here, and textSizes
    // looks it up with the blank and expects 11 points from it. The index runs from 0 for 8 to 12
    // for 20.
    const QStringList expected = {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11 "),
        QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"),
        QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("19"), QStringLiteral("20")};
    for (const char *name : {"Combo1", "Combo2"}) {
        auto *sizes = child<QComboBox>(name);
        QVERIFY(!sizes->isEditable());
        QStringList entries;
        for (int i = 0; i < sizes->count(); ++i)
            entries << sizes->itemText(i);
        QCOMPARE(entries, expected);
    }
}

void TestForm1::startUp()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Quorix Quorix1.20"));
    // QCOMPARE wants both sides of the same type, hence the cast. These 16-bit flags are 0 for no
    // and -1 for yes, so a comparison with 1 would fail.
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
    // The window is already marked maximised before it is shown, so it opens that way; the later
    // check sees that it did.
    QVERIFY(m_form->windowState().testFlag(Qt::WindowMaximized));
    QCOMPARE(child<QPlainTextEdit>("Text1")->font().pointSizeF(), 12.0);
    QCOMPARE(child<QPlainTextEdit>("Text4")->font().pointSizeF(), 12.0);
    auto *timer = child<QTimer>("Timer1");
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    // Qt's default timer type may stray by about five percent of its interval, which at 1000 ms a
    // seconds display would show.
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);

    showForm();
    QVERIFY(m_form->isMaximized());
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Text1"));
}

// The program shows its window before the controls are built; every control
// a chair sees then, and only those, stands where it stands in a window shown
// once it is built, which the other tests use.
void TestForm1::shownAtOnceAsShownLater()
{
    // Collects the visible, named controls with their places in the window's own coordinates, so
    // that a frame out of place shows up in its children too. Unnamed widgets are Qt's own parts,
    // and windows such as menus have no place inside this one.
    const auto shownControls = [](const quorix::Form1 &window) {
        QMap<QString, QRect> shown;
        const auto widgets = window.findChildren<QWidget *>();
        for (const QWidget *widget : widgets) {
            if (!widget->objectName().isEmpty() && !widget->isWindow() && widget->isVisible())
                shown.insert(widget->objectName(), QRect(widget->mapTo(&window, QPoint()), widget->size()));
        }
        return shown;
    };
    showForm();
    // Built over the same fakes as the fixture's window. No show() follows: the constructor itself
    // must put it on the screen, which the next line checks.
    quorix::Form1 atOnce(m_fake->services(), nullptr, quorix::Form1::Showing::AtOnce);
    QVERIFY(atOnce.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&atOnce));
    QVERIFY(atOnce.isMaximized());
    QCOMPARE(atOnce.windowTitle(), m_form->windowTitle());
    QCOMPARE(atOnce.size(), m_form->size());
    const QMap<QString, QRect> later = shownControls(*m_form);
    // Two empty maps would compare equal, so this first makes sure that the reference holds a
    // control that must be visible and leaves out a panel that must not be.
    QVERIFY(later.contains(QStringLiteral("Text4")));
    QVERIFY(!later.contains(QStringLiteral("Frame7")));
    QCOMPARE(shownControls(atOnce), later);
    // The size the window returns to when it is no longer maximised. Its position is left out of
    // the comparison.
    QCOMPARE(atOnce.normalGeometry().size(), m_form->normalGeometry().size());
}

// An item is written as name|caption|shortcut. A separator has "-" for its caption, an item
// without a shortcut ends in the bar, and an item that opens a submenu has an empty name, as
// "|插入模板|" does; that submenu has a row of its own. Order counts, and an item too many fails as
// one missing does.
void TestForm1::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("file") << QStringLiteral("file")
                          << QStringList{QStringLiteral("fileOpen|加载记录(&O)|Ctrl+O"),
                                 QStringLiteral("fileSaveAs|保存记录(&S)|Ctrl+S"),
                                 // The minutes, after the menu's own items.
                                 QStringLiteral("fileExportPdf|导出PDF(&E)...|"),
                                 QStringLiteral("filePrint|打印(&P)...|Ctrl+P"), QStringLiteral("l2|-|"),
                                 QStringLiteral("fileExit|退出程序(&X)|Ctrl+X")};
    QTest::newRow("edit") << QStringLiteral("edit")
                          << QStringList{QStringLiteral("|插入模板|"),
                                 QStringLiteral("editCleanNameList|清空发言名单|"),
                                 QStringLiteral("editCleanRecord|清空会议记录|")};
    QTest::newRow("templates") << QStringLiteral("editModule")
                               << QStringList{QStringLiteral("editMoudleTalking|动议|"),
                                      QStringLiteral("editMoudleTopicTaking|有主持核心磋商|"),
                                      QStringLiteral("editMoudleFreeTalking|自由磋商|"),
                                      QStringLiteral("editMoudleFile|工作文件|"),
                                      QStringLiteral("editMoudleDraftDecision|决议草案|")};
    QTest::newRow("option") << QStringLiteral("option")
                            << QStringList{QStringLiteral("optionName|点名(&C)|"),
                                   QStringLiteral("optionTopic|设定议程(&S)|"), QStringLiteral("optionVote|投票(&V)|"),
                                   // The roster's window, after the menu's own items.
                                   QStringLiteral("optionRoster|代表团名单(&L)|"),
                                   // The speakers' workflow, after them.
                                   QStringLiteral("optionSpeakersSeparator|-|"),
                                   QStringLiteral("optionSpeakers|发言流程(&W)|"),
                                   QStringLiteral("optionNextSpeaker|下一位发言(&N)|F9"),
                                   // The speaking statistics' window, last.
                                   QStringLiteral("optionSpeakingStatistics|发言统计(&T)|")};
    QTest::newRow("help") << QStringLiteral("help") << QStringList{QStringLiteral("helpAbout|关于(&A)|F1")};
    QTest::newRow("tray") << QStringLiteral("tray")
                          << QStringList{QStringLiteral("showMainWindow|显示主窗口|"), QStringLiteral("l1|-|"),
                                 QStringLiteral("exit|退出程序|")};
}

void TestForm1::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);

    auto *shown = m_form->findChild<QMenu *>(menu);
    QVERIFY(shown);
    QStringList actual;
    const auto actions = shown->actions();
    for (QAction *item : actions) {
        const QString caption = item->isSeparator() ? QStringLiteral("-") : item->text();
        // The name is dropped for an item that opens a submenu, so the table doesn't depend on it;
        // the menu behind it is found by its own name in another row.
        const QString name = item->menu() ? QString() : item->objectName();
        // PortableText writes "Ctrl+O" on every platform and in every language; the native form
        // could be translated or use symbols.
        actual << name + QLatin1Char('|') + caption + QLatin1Char('|') +
                item->shortcut().toString(QKeySequence::PortableText);
    }
    QCOMPARE(actual, items);
}

void TestForm1::trayMenuStaysOutOfTheMenuBar()
{
    QStringList titles;
    const auto actions = m_form->menuBar()->actions();
    for (QAction *item : actions)
        titles << item->text();
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separate macro arguments.
    QCOMPARE(titles,
        (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"), QStringLiteral("选项(&O)"),
            QStringLiteral("帮助(&H)")}));
    // The tray menu belongs to the window all the same, so code that looks it up by name finds it.
    QCOMPARE(m_form->findChild<QMenu *>(QStringLiteral("tray"))->title(), QStringLiteral("托盘"));
}

void TestForm1::tabWalksTheControlsInOrder_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QStringList>("expected");
    // The twenty stops common to all rows. Command1 is followed by Command4 because Command2 and
    // Command3 are disabled at the start. A control added to the window needs its place here.
    const QStringList head = {
        QStringLiteral("Text1"),
        QStringLiteral("Combo1"),
        QStringLiteral("Text2"),
        QStringLiteral("Text3"),
        QStringLiteral("Command1"),
        QStringLiteral("Command4"),
        QStringLiteral("Text5"),
        QStringLiteral("Command7"),
        QStringLiteral("Command8"),
        QStringLiteral("Text4"),
        QStringLiteral("Combo2"),
        QStringLiteral("Command5"),
        // The roll call panel, shown in the maximised window.
        QStringLiteral("PlusMinus1.Text"),
        QStringLiteral("PlusMinus1.plus"),
        QStringLiteral("PlusMinus1.minus"),
        QStringLiteral("PlusMinus2.Text"),
        QStringLiteral("PlusMinus2.plus"),
        QStringLiteral("PlusMinus2.minus"),
        QStringLiteral("Command6"),
        QStringLiteral("Command9"),
    };
    // A counter takes three stops, its number box, plus and minus: PlusMinus3 gives
    // PlusMinus3.Text, PlusMinus3.plus and PlusMinus3.minus.
    const auto counter = [](const char *name) {
        const QString counterName = QLatin1String(name);
        return QStringList{counterName + QStringLiteral(".Text"), counterName + QStringLiteral(".plus"),
            counterName + QStringLiteral(".minus")};
    };
    // Ends with Text1 again, to show that the walk closes into a circle: 21 names, so 20 presses
    // of Tab.
    QTest::newRow("roll call") << QString() << head + QStringList{QStringLiteral("Text1")};
    // Each panel's controls by their own places in the window's order.
    QTest::newRow("vote panel shown") << QStringLiteral("optionVote")
                                      << head + counter("PlusMinus3") + counter("PlusMinus4") +
            QStringList{QStringLiteral("Text6"), QStringLiteral("Command10"), QStringLiteral("Command11")} +
            counter("PlusMinus5") + QStringList{QStringLiteral("Command12"), QStringLiteral("Text1")};
    // The head is kept whole here and in the vote row, so the roll call panel stays reachable when
    // a second panel is shown.
    QTest::newRow("agenda panel shown") << QStringLiteral("optionTopic")
                                        << head +
            QStringList{QStringLiteral("Command13"), QStringLiteral("Command14"), QStringLiteral("Command15")} +
            counter("PlusMinus6") + QStringList{QStringLiteral("Text7")} + counter("PlusMinus7") +
            QStringList{QStringLiteral("Text8"), QStringLiteral("Text1")};
}

void TestForm1::tabWalksTheControlsInOrder()
{
    QFETCH(QString, panel);
    QFETCH(QStringList, expected);

    showForm();
    if (!panel.isEmpty())
        trigger(qPrintable(panel));
    // Gives the walk a known start, because the panel's command may have moved the focus.
    child<QWidget>("Text1")->setFocus(Qt::OtherFocusReason);
    // A counter's own controls are named by the counter.
    auto focusName = [] {
        const QWidget *focus = QApplication::focusWidget();
        // Inside every counter the parts have the same three names, so the counter's name is put
        // in front to tell them apart.
        if (qobject_cast<PlusMinus *>(focus->parentWidget()))
            return focus->parentWidget()->objectName() + QLatin1Char('.') + focus->objectName();
        return focus->objectName();
    };
    QStringList visited{focusName()};
    // Starts at 1 because the first name was noted before any key. Each Tab goes to the widget
    // that has the focus at that moment, so a text box that took Tab as a character would stop the
    // walk and show up as a repeated name.
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
    }
    QCOMPARE(visited, expected);
}

// Only blanks are trimmed before the test for emptiness, so line breaks and a tab count as
// content. What is accepted goes into the record untrimmed: "  发言" keeps its two blanks.
void TestForm1::submitByButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");

    QTest::newRow("a speech") << QStringLiteral("中国代表发言") << false;
    QTest::newRow("leading blanks stay") << QStringLiteral("  发言") << false;
    QTest::newRow("inner line breaks stay") << QStringLiteral("第一行\r\n第二行") << false;
    QTest::newRow("two line breaks are content") << QStringLiteral("\r\n\r\n") << false;
    QTest::newRow("a tab is content") << QStringLiteral("\t") << false;
    QTest::newRow("empty is refused") << QString() << true;
    QTest::newRow("blanks only are refused") << QStringLiteral("   ") << true;
}

void TestForm1::submitByButton()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);

    setInput(typed);
    QCOMPARE(input(), typed);
    QTest::mouseClick(child<QPushButton>("Command7"), Qt::LeftButton);

    // A refused entry gives one message and changes nothing else: the record, the typed text and
    // the change mark all stay as they were.
    if (refused) {
        QCOMPARE(m_fake->messages.shown.size(), 1);
        QCOMPARE(m_fake->messages.shown[0].text, QStringLiteral("记录内容不能为空！"));
        QCOMPARE(m_fake->messages.shown[0].title, QStringLiteral("错误！"));
        QCOMPARE(m_fake->messages.shown[0].style, 48);
        QCOMPARE(record(), initialRecord);
        QCOMPARE(input(), typed);
        QCOMPARE(m_form->recordChanged, std::int16_t(0));
        return;
    }
    QVERIFY(m_fake->messages.shown.isEmpty());
    QCOMPARE(record(), initialRecord + stamp + typed);
    // QString comparison takes null and empty as equal, so QString() stands for an empty box.
    QCOMPARE(input(), QString());
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    auto *recordBox = child<QPlainTextEdit>("Text4");
    // characterCount includes the closing paragraph mark, after which no caret can stand, so the
    // last position is one less. A submitted entry moves the caret to the end; a template doesn't.
    QCOMPARE(recordBox->textCursor().position(), recordBox->document()->characterCount() - 1);
    QVERIFY(!recordBox->textCursor().hasSelection());
}

void TestForm1::keysInTheInputBox_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("recordAfter");
    QTest::addColumn<QString>("inputAfter");
    QTest::addColumn<int>("messages");

    QTest::newRow("Enter submits and leaves the box empty")
        << QStringLiteral("China speaks{Enter}") << initialRecord + stamp + QStringLiteral("China speaks") << QString()
        << 0;
    QTest::newRow("two entries in a row")
        << QStringLiteral("one{Enter}two{Enter}")
        << initialRecord + stamp + QStringLiteral("one") + stamp + QStringLiteral("two") << QString() << 0;
    QTest::newRow("Ctrl+Enter breaks the line without submitting")
        << QStringLiteral("line 1{CtrlEnter}line 2") << initialRecord << QStringLiteral("line 1\r\nline 2") << 0;
    QTest::newRow("an entry of two lines")
        << QStringLiteral("line 1{CtrlEnter}line 2{Enter}")
        << initialRecord + stamp + QStringLiteral("line 1\r\nline 2") << QString() << 0;
    QTest::newRow("Enter in an empty box is refused and the box stays empty")
        << QStringLiteral("{Enter}") << initialRecord << QString() << 1;
    // A refused Enter still leaves its line break after blanks, giving "   \r\n", while a box that
    // was empty stays empty, as the row before shows.
    QTest::newRow("Enter after blanks is refused and the line break stays")
        << QStringLiteral("   {Enter}") << initialRecord << QStringLiteral("   \r\n") << 1;
    // The box doesn't take a line break as its very first content, so Ctrl+Enter does nothing
    // here, and no message appears either.
    QTest::newRow("Ctrl+Enter in an empty box leaves it empty")
        << QStringLiteral("{CtrlEnter}") << initialRecord << QString() << 0;
}

void TestForm1::keysInTheInputBox()
{
    QFETCH(QString, script);
    QFETCH(QString, recordAfter);
    QFETCH(QString, inputAfter);
    QFETCH(int, messages);

    // Key presses reach the box by way of the focus, which needs a shown and active window.
    showForm();
    auto *inputBox = child<QPlainTextEdit>("Text5");
    inputBox->setFocus();
    typeScript(inputBox, script);

    QCOMPARE(record(), recordAfter);
    QCOMPARE(input(), inputAfter);
    QCOMPARE(m_fake->messages.shown.size(), messages);
    for (const ShownMessage &shown : std::as_const(m_fake->messages.shown)) {
        QCOMPARE(shown.text, QStringLiteral("记录内容不能为空！"));
        QCOMPARE(shown.style, 48);
    }
    // The mark follows from the row: a record that differs from the first one must be marked, and
    // one left alone, even after a refusal, must not.
    QCOMPARE(m_form->recordChanged, std::int16_t(recordAfter == initialRecord ? 0 : -1));
}

void TestForm1::submitKeepsTheFocusOnTheButton()
{
    showForm();
    setInput(QStringLiteral("发言"));
    auto *submitButton = child<QPushButton>("Command7");
    submitButton->setFocus();
    // Space presses the focused button, so the entry is submitted by keyboard alone and the next
    // key still goes to the button.
    QTest::keyClick(submitButton, Qt::Key_Space);
    QCOMPARE(record(), initialRecord + stamp + QStringLiteral("发言"));
    QCOMPARE(QApplication::focusWidget(), submitButton);
}

void TestForm1::stampReadsTheClockOnce()
{
    // The stroke of midnight falls between two readings of the clock.
    m_fake->clock.upcoming = {
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)), QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0))};
    setInput(QStringLiteral("新年"));
    QTest::mouseClick(child<QPushButton>("Command7"), Qt::LeftButton);
    // With separate readings for date and time, the date would come from the first and the time
    // from the second: 12-31-2026 with 00:00:00, a day too early. The milliseconds are cut off,
    // not rounded up, so 23:59:59.999 stays 23:59:59.
    QCOMPARE(record(), initialRecord + QStringLiteral("\r\n\r\n12-31-2026  23:59:59\r\n新年"));
    // Catches a second reading even if its result were not used in the text.
    QCOMPARE(m_fake->clock.readings, 1);
}

void TestForm1::templates_data()
{
    // The blanks inside the templates are gaps for the chair to fill in, and their number is
    // compared exactly.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("content");

    QTest::newRow("motion") << QStringLiteral("editMoudleTalking") << QStringLiteral("动议");
    QTest::newRow("moderated caucus")
        << QStringLiteral("editMoudleTopicTaking")
        << QStringLiteral("就      问题进行有主持核心磋商\r\n总时间:   分钟\r\n每位代表发言时间:  秒");
    QTest::newRow("unmoderated caucus") << QStringLiteral("editMoudleFreeTalking")
                                        << QStringLiteral("自由磋商\r\n总时间:  分钟");
    QTest::newRow("working paper") << QStringLiteral("editMoudleFile") << QStringLiteral("工作文件\r\n起草国:");
    QTest::newRow("draft resolution") << QStringLiteral("editMoudleDraftDecision")
                                      << QStringLiteral("决议草案\r\n起草国:\r\n复议国:");
}

void TestForm1::templates()
{
    QFETCH(QString, item);
    QFETCH(QString, content);

    // Puts an unsent draft in the input box, to show that a template goes straight to the record
    // and leaves the draft there.
    setInput(QStringLiteral("未提交"));
    // The byte array made by toLatin1 lives until the end of this statement, so the pointer holds
    // for the whole call. Keeping the pointer in a variable for later would not work.
    trigger(item.toLatin1().constData());
    QCOMPARE(record(), initialRecord + stamp + content);
    QCOMPARE(input(), QStringLiteral("未提交"));
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));

    // Into an empty record the template brings its two leading line breaks.
    trigger("editCleanRecord");
    trigger(item.toLatin1().constData());
    QCOMPARE(record(), stamp + content);
}

void TestForm1::templatesLeaveTheCaretAlone()
{
    auto *recordBox = child<QPlainTextEdit>("Text4");
    // textCursor() returns a copy; moving it changes nothing in the box until setTextCursor hands
    // it back.
    QTextCursor caret = recordBox->textCursor();
    caret.setPosition(3);
    recordBox->setTextCursor(caret);
    trigger("editMoudleTalking");
    QCOMPARE(recordBox->textCursor().position(), 3);

    // A caret at the very end stays where the record ended, too.
    caret.movePosition(QTextCursor::End);
    recordBox->setTextCursor(caret);
    // Noted before the template goes in. Text inserted where a caret stands normally pushes the
    // caret along, so the code that appends has to keep this place on purpose.
    const int end = recordBox->textCursor().position();
    trigger("editMoudleFile");
    QCOMPARE(recordBox->textCursor().position(), end);
    // Shows that the template did arrive; without it, an unmoved caret could just mean that
    // nothing was added.
    QVERIFY(record().endsWith(QStringLiteral("工作文件\r\n起草国:")));
}

void TestForm1::clearingCommands()
{
    setInput(QStringLiteral("草稿"));
    QTest::mouseClick(child<QPushButton>("Command8"), Qt::LeftButton);
    QCOMPARE(input(), QString());
    // The input box is not part of what is saved, so emptying it sets no mark. Clearing the
    // record, further down, does.
    QCOMPARE(m_form->recordChanged, std::int16_t(0));

    trigger("editCleanNameList");
    QCOMPARE(list(), QString());
    QCOMPARE(record(), initialRecord);
    trigger("editCleanRecord");
    QCOMPARE(record(), QString());
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    // The three clearing commands act at once and ask nothing.
    QVERIFY(m_fake->messages.shown.isEmpty());
}

void TestForm1::clearedRecordCanBeTakenBack()
{
    showForm();
    setInput(QStringLiteral("发言"));
    QTest::mouseClick(child<QPushButton>("Command7"), Qt::LeftButton);
    const QString before = record();
    trigger("editCleanRecord");
    QCOMPARE(record(), QString());
    auto *recordBox = child<QPlainTextEdit>("Text4");
    recordBox->setFocus();
    // One undo must bring back the whole record. That works only if the command clears the text as
    // an edit the document can undo; setting a new plain text would drop the undo history.
    QTest::keyClick(recordBox, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(record(), before);
}

// The change mark belongs to the speakers list and the record alone. An action is "type" with a
// box's name, one of the words handled in changeMark, or else the name of a menu item to trigger.
void TestForm1::changeMark_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");

    QTest::newRow("typing in the speakers list") << QStringLiteral("type Text1") << -1;
    QTest::newRow("typing in the record") << QStringLiteral("type Text4") << -1;
    QTest::newRow("typing in the input box") << QStringLiteral("type Text5") << 0;
    QTest::newRow("typing in the minutes") << QStringLiteral("type Text2") << 0;
    QTest::newRow("typing in the vote item") << QStringLiteral("type Text6") << 0;
    QTest::newRow("a submitted entry") << QStringLiteral("submit") << -1;
    QTest::newRow("a template") << QStringLiteral("editMoudleFreeTalking") << -1;
    QTest::newRow("clearing the speakers list") << QStringLiteral("editCleanNameList") << -1;
    QTest::newRow("clearing the record") << QStringLiteral("editCleanRecord") << -1;
    QTest::newRow("clearing an already empty record") << QStringLiteral("clear twice") << 0;
    QTest::newRow("a text size") << QStringLiteral("size") << 0;
    QTest::newRow("the size chooser") << QStringLiteral("label") << 0;
}

void TestForm1::changeMark()
{
    QFETCH(QString, action);
    QFETCH(int, expected);

    showForm();
    if (action.startsWith(QStringLiteral("type "))) {
        // "type " is five characters long, so mid(5) leaves the name: "type Text1" gives Text1.
        auto *target = m_form->findChild<QWidget *>(action.mid(5));
        target->setFocus();
        QTest::keyClicks(target, QStringLiteral("x"));
    } else if (action == QStringLiteral("submit")) {
        setInput(QStringLiteral("发言"));
        QTest::mouseClick(child<QPushButton>("Command7"), Qt::LeftButton);
    } else if (action == QStringLiteral("clear twice")) {
        trigger("editCleanRecord");
        // The first clearing has set the mark. It is taken back so that the second, which finds
        // the record already empty, is the one tested.
        m_form->recordChanged = 0;
        trigger("editCleanRecord");
    } else if (action == QStringLiteral("size")) {
        // Index 0 is size 8 and index 12 is size 20. Both lists start at 12, so the size really
        // changes in both boxes.
        child<QComboBox>("Combo1")->setCurrentIndex(0);
        child<QComboBox>("Combo2")->setCurrentIndex(12);
    } else if (action == QStringLiteral("label")) {
        QTest::mouseClick(child<QLabel>("Label4"), Qt::LeftButton);
    } else {
        trigger(action.toLatin1().constData());
    }
    QCOMPARE(int(m_form->recordChanged), expected);
}

void TestForm1::appendToRecordWithEmptyTextIsNoChange()
{
    // Called by name through the meta-object, so the method must stay a slot or be invokable;
    // invokeMethod returns false when no such method is found. In the same thread the call is
    // finished before it returns.
    QVERIFY(QMetaObject::invokeMethod(m_form.get(), "appendToRecord", Q_ARG(QString, QString())));
    QCOMPARE(record(), initialRecord);
    QCOMPARE(m_form->recordChanged, std::int16_t(0));

    // It adds exactly what it is given, and leaves the caret alone.
    auto *recordBox = child<QPlainTextEdit>("Text4");
    QTextCursor caret = recordBox->textCursor();
    caret.setPosition(2);
    recordBox->setTextCursor(caret);
    QVERIFY(QMetaObject::invokeMethod(
        m_form.get(), "appendToRecord", Q_ARG(QString, QStringLiteral("\r\n议题 以1/2多数表决通过"))));
    // No stamp is put in front and no line break added; a caller that wants them must pass them in
    // the text.
    QCOMPARE(record(), initialRecord + QStringLiteral("\r\n议题 以1/2多数表决通过"));
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    QCOMPARE(recordBox->textCursor().position(), 2);
}

void TestForm1::textSizes_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<double>("points");

    QTest::newRow("speakers list 8") << QStringLiteral("Combo1") << QStringLiteral("Text1") << QStringLiteral("8")
                                     << 8.0;
    QTest::newRow("speakers list '11 '") << QStringLiteral("Combo1") << QStringLiteral("Text1") << QStringLiteral("11 ")
                                         << 11.0;
    QTest::newRow("record '11 '") << QStringLiteral("Combo2") << QStringLiteral("Text4") << QStringLiteral("11 ")
                                  << 11.0;
    QTest::newRow("record 20") << QStringLiteral("Combo2") << QStringLiteral("Text4") << QStringLiteral("20") << 20.0;
}

void TestForm1::textSizes()
{
    QFETCH(QString, list);
    QFETCH(QString, box);
    QFETCH(QString, entry);
    QFETCH(double, points);

    auto *sizes = m_form->findChild<QComboBox *>(list);
    auto *edit = m_form->findChild<QPlainTextEdit *>(box);
    // Kept to show that choosing a size changes the size alone and leaves the family and the
    // weight.
    const QFont before = edit->font();
    auto *other = m_form->findChild<QPlainTextEdit *>(
        box == QStringLiteral("Text1") ? QStringLiteral("Text4") : QStringLiteral("Text1"));
    // findText compares the whole entry, so "11 " needs its blank. An entry that is not there
    // gives -1, which selects nothing, and the size check then fails.
    sizes->setCurrentIndex(sizes->findText(entry));
    QCOMPARE(edit->font().pointSizeF(), points);
    QCOMPARE(edit->font().families(), before.families());
    QCOMPARE(edit->font().bold(), before.bold());
    // Each list sets the size of its own box only; the other must still have the 12 points it
    // started with.
    QCOMPARE(other->font().pointSizeF(), 12.0);
}

void TestForm1::labelClickTogglesTheSizeList()
{
    showForm();
    auto *label = child<QLabel>("Label4");
    auto *sizes = child<QComboBox>("Combo1");
    QCOMPARE(label->frameShape(), QFrame::NoFrame);
    QVERIFY(sizes->isVisible());

    // The label starts without a frame while the list is already visible. The first click
    // therefore only draws the frame, the second takes away both, and the third brings both back.
    const QList<QPair<QFrame::Shape, bool>> afterEachClick = {
        {QFrame::Box, true}, {QFrame::NoFrame, false}, {QFrame::Box, true}};
    for (const auto &[shape, shown] : afterEachClick) {
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(label->frameShape(), shape);
        QCOMPARE(sizes->isVisible(), shown);
    }
    // A right click is no click.
    QTest::mouseClick(label, Qt::RightButton);
    QCOMPARE(label->frameShape(), QFrame::Box);
    // The record's list has its own label, so clicks on Label4 must leave it visible.
    QVERIFY(child<QComboBox>("Combo2")->isVisible());
}

void TestForm1::menuShortcutsWinFromEveryControl_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("item");

    // Seven places for the focus with four shortcuts each make 28 rows. The first five hold text,
    // where Ctrl+X would otherwise cut; Command7 and Combo2 show that the shortcuts don't depend
    // on a text box.
    for (const char *box : {"Text5", "Text4", "Text1", "Text2", "Text3", "Command7", "Combo2"}) {
        const QString name = QString::fromLatin1(box);
        QTest::newRow(qPrintable(name + QStringLiteral(" Ctrl+X")))
            << name << QKeySequence(Qt::CTRL | Qt::Key_X) << QStringLiteral("fileExit");
        QTest::newRow(qPrintable(name + QStringLiteral(" Ctrl+O")))
            << name << QKeySequence(Qt::CTRL | Qt::Key_O) << QStringLiteral("fileOpen");
        QTest::newRow(qPrintable(name + QStringLiteral(" Ctrl+S")))
            << name << QKeySequence(Qt::CTRL | Qt::Key_S) << QStringLiteral("fileSaveAs");
        QTest::newRow(qPrintable(name + QStringLiteral(" F1")))
            << name << QKeySequence(Qt::Key_F1) << QStringLiteral("helpAbout");
    }
}

void TestForm1::menuShortcutsWinFromEveryControl()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, item);

    showForm();
    auto *target = m_form->findChild<QWidget *>(focus);
    // Null for Command7 and Combo2, which have no text of their own; the checks on the text are
    // skipped for them.
    auto *box = m_form->findChild<TextBox *>(focus);
    if (box)
        box->setText(QStringLiteral("选中的文字"));
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    // All the text is selected, so a box that handled Ctrl+X itself would cut it and fail the
    // comparison below.
    if (auto *area = qobject_cast<QPlainTextEdit *>(target))
        area->selectAll();
    else if (auto *line = qobject_cast<QLineEdit *>(target))
        line->selectAll();
    // Setting the text above marks a change in Text1 and Text4. The mark is cleared so that the
    // later check speaks only of the shortcut.
    m_form->recordChanged = 0;

    // The spy must be there before the keys are pressed, since it counts only what comes after it
    // is made.
    QSignalSpy triggered(action(item.toLatin1().constData()), &QAction::triggered);
    QTest::keySequence(target, keys);

    QCOMPARE(triggered.count(), 1);
    if (box)
        QCOMPARE(box->text(), QStringLiteral("选中的文字"));
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
    if (item == QStringLiteral("fileExit")) {
        // The fake counts the request and doesn't quit, so the test goes on and can see that the
        // window has gone from the screen.
        QCOMPARE(m_fake->program.ended, 1);
        QVERIFY(!m_form->isVisible());
    } else {
        QCOMPARE(m_fake->program.ended, 0);
    }
}

void TestForm1::otherWindowsKeepTheirCut()
{
    showForm();
    // A window of its own, without a parent. Ctrl+X must cut here as usual, because the menu's
    // shortcut holds only while the main window is active.
    QLineEdit elsewhere;
    elsewhere.setText(QStringLiteral("别处的文字"));
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    elsewhere.selectAll();
    QTest::keySequence(&elsewhere, QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(elsewhere.text(), QString());
    QCOMPARE(m_fake->program.ended, 0);
    QVERIFY(m_form->isVisible());
}

void TestForm1::aboutBox()
{
    showForm();
    QTest::keyClick(child<QWidget>("Text1"), Qt::Key_F1);
    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage about = m_fake->messages.shown.first();
    QCOMPARE(about.title, QStringLiteral("关于"));
    QCOMPARE(about.style, 64);
    // One carriage return, and no line feed, divides the text into two lines.
    QCOMPARE(about.text.count(QLatin1Char('\r')), 1);
    QVERIFY(!about.text.contains(QLatin1Char('\n')));
    // Everything after the first carriage return. The line must start with its label and be longer
    // than the label alone, so that an address left blank is noticed.
    const QString secondLine = about.text.section(QLatin1Char('\r'), 1);
    QVERIFY(secondLine.startsWith(QStringLiteral("详情请访问：")));
    QVERIFY(secondLine.size() > QStringLiteral("详情请访问：").size());
    QVERIFY(!about.text.section(QLatin1Char('\r'), 0, 0).isEmpty());
}

void TestForm1::exitEndsTheProgram()
{
    showForm();
    trigger("fileExit");
    QCOMPARE(m_fake->program.ended, 1);
    QVERIFY(!m_form->isVisible());
}

void TestForm1::restoreMainWindow_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("hidden") << QStringLiteral("hidden");
    QTest::newRow("minimised") << QStringLiteral("minimised");
    QTest::newRow("normal") << QStringLiteral("normal");
}

// The way back from the tray must end the same from all three states: visible, not minimised and
// maximised. Showing the window alone would not do for the other two, which differ in their state
// and not in being hidden.
void TestForm1::restoreMainWindow()
{
    QFETCH(QString, from);

    showForm();
    if (from == QStringLiteral("hidden"))
        m_form->hide();
    else if (from == QStringLiteral("minimised"))
        m_form->setWindowState(Qt::WindowMinimized);
    else
        m_form->setWindowState(Qt::WindowNoState);

    QVERIFY(QMetaObject::invokeMethod(m_form.get(), "restoreMainWindow"));
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->isMinimized());
    QVERIFY(m_form->windowState().testFlag(Qt::WindowMaximized));
}

// The class with Q_OBJECT stands in a .cpp, so its generated code is included below, after the
// class it needs to know.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
