/*
 * Checks the message boxes from their numeric style codes to the answer a caller gets.
 * createMessageBox() turns a text, a title and a code into a QMessageBox, and messageAnswer()
 * turns the pressed button into a number; the tests look at the box in between, and some show it
 * and press real keys. Each box is held in a unique_ptr, so it is deleted when its test ends.
 * Tests that press keys or read the width first wait until the window is exposed.
 */
#include "platform/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace quorix;

// Lets a test table hold a predicate in a column, and QFETCH take it back by this exact type.
Q_DECLARE_METATYPE(std::function<bool(char32_t)>)

class TestMessageBoxes : public QObject {
    Q_OBJECT

private slots:
    void styleCodes_data();
    void styleCodes();
    void buttonsSpeakChinese();
    void captionsTheFontsCanDraw_data();
    void captionsTheFontsCanDraw();
    void enterPressesTheDefaultButton_data();
    void enterPressesTheDefaultButton();
    void answers_data();
    void answers();
    void loneCarriageReturnBreaksTheLine_data();
    void loneCarriageReturnBreaksTheLine();
    void emptyTitleShowsTheProgramTitle();
    void escapeAnswersCancel();
    // Above the large time display, which stays on top of other windows.
    void boxesStayOnTop();
    void wideEnoughForTheWholeTitle_data();
    void wideEnoughForTheWholeTitle();
};

void TestMessageBoxes::styleCodes_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");

    // A code is a sum: one part picks the buttons (0 is OK alone, 3 is Yes, No and Cancel) and 16,
    // 32, 48 or 64 picks the icon. So 67 is 64 + 3, and 35 is 32 + 3, the same buttons under a
    // question icon.
    QTest::newRow("0: OK only") << 0 << int(QMessageBox::NoIcon) << QStringList{QStringLiteral("Ok")};
    QTest::newRow("48: exclamation, OK") << 48 << int(QMessageBox::Warning) << QStringList{QStringLiteral("Ok")};
    QTest::newRow("64: information, OK") << 64 << int(QMessageBox::Information) << QStringList{QStringLiteral("Ok")};
    QTest::newRow("67: information, Yes No Cancel")
        << 67 << int(QMessageBox::Information)
        << QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
    QTest::newRow("16: critical") << 16 << int(QMessageBox::Critical) << QStringList{QStringLiteral("Ok")};
    QTest::newRow("35: question, Yes No Cancel")
        << 35 << int(QMessageBox::Question)
        << QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
}

void TestMessageBoxes::styleCodes()
{
    QFETCH(int, style);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);

    std::unique_ptr<QMessageBox> box(createMessageBox(nullptr, QStringLiteral("文字"), QStringLiteral("标题"), style));
    QCOMPARE(int(box->icon()), icon);
    QStringList shown;
    const QList<QPair<QMessageBox::StandardButton, QString>> names = {
        {QMessageBox::Yes, QStringLiteral("Yes")},
        {QMessageBox::No, QStringLiteral("No")},
        {QMessageBox::Ok, QStringLiteral("Ok")},
        {QMessageBox::Cancel, QStringLiteral("Cancel")},
    };
    for (const auto &[button, name] : names) {
        // button() gives null for a standard button the box does not have, so the loop gathers the
        // names of those present.
        if (box->button(button))
            shown << name;
    }
    // Catches a button beyond the four names asked for, which the loop above would not see.
    QCOMPARE(box->buttons().size(), shown.size());
    // Only the set of buttons matters here, not their order, so both lists are sorted before they
    // are compared.
    std::sort(shown.begin(), shown.end());
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(shown, buttons);
}

void TestMessageBoxes::buttonsSpeakChinese()
{
    std::unique_ptr<QMessageBox> box(createMessageBox(nullptr, QStringLiteral("保存吗？"), QString(), 67));
    // The ampersand marks the letter that presses the button together with Alt; the captions of
    // Cancel and OK have none.
    QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    std::unique_ptr<QMessageBox> okOnly(createMessageBox(nullptr, QStringLiteral("x"), QString(), 64));
    QCOMPARE(okOnly->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}

// Without a Chinese font the Chinese captions would show as boxes; the
// English ones then stand in, each caption by itself.
void TestMessageBoxes::captionsTheFontsCanDraw_data()
{
    using Draws = std::function<bool(char32_t)>;
    QTest::addColumn<int>("button");
    QTest::addColumn<Draws>("draws");
    QTest::addColumn<QString>("caption");

    const Draws everything = [](char32_t) { return true; };
    // Stands for fonts that end at U+024F. A caption falls back whole: in 是(&Y) only the first
    // character fails, yet the answer is &Yes and not a mixture.
    const Draws latinOnly = [](char32_t c) { return c < 0x250; };
    QTest::newRow("OK, a Chinese font") << int(QMessageBox::Ok) << everything << QStringLiteral("确定");
    QTest::newRow("Yes, a Chinese font") << int(QMessageBox::Yes) << everything << QStringLiteral("是(&Y)");
    QTest::newRow("No, a Chinese font") << int(QMessageBox::No) << everything << QStringLiteral("否(&N)");
    QTest::newRow("Cancel, a Chinese font") << int(QMessageBox::Cancel) << everything << QStringLiteral("取消");
    QTest::newRow("OK, Latin fonts only") << int(QMessageBox::Ok) << latinOnly << QStringLiteral("OK");
    QTest::newRow("Yes, Latin fonts only") << int(QMessageBox::Yes) << latinOnly << QStringLiteral("&Yes");
    QTest::newRow("No, Latin fonts only") << int(QMessageBox::No) << latinOnly << QStringLiteral("&No");
    QTest::newRow("Cancel, Latin fonts only") << int(QMessageBox::Cancel) << latinOnly << QStringLiteral("Cancel");
    QTest::newRow("OK, one character missing")
        << int(QMessageBox::Ok) << Draws([](char32_t c) { return c != U'定'; }) << QStringLiteral("OK");
    // 定 stands in 确定 but not in 取消, so Cancel keeps its Chinese caption while OK, in the row
    // above, turns English.
    QTest::newRow("Cancel, another caption's character missing")
        << int(QMessageBox::Cancel) << Draws([](char32_t c) { return c != U'定'; }) << QStringLiteral("取消");
}

void TestMessageBoxes::captionsTheFontsCanDraw()
{
    using Draws = std::function<bool(char32_t)>;
    QFETCH(int, button);
    QFETCH(Draws, draws);
    QFETCH(QString, caption);
    QCOMPARE(messageBoxCaption(QMessageBox::StandardButton(button), draws), caption);
}

// The default button is the style code's: the first unless 256 or 512 name
// the second or the third. Enter presses it, as in the closing question,
// where Enter is 是 and saves.
void TestMessageBoxes::enterPressesTheDefaultButton_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("button");

    QTest::newRow("0: OK") << 0 << int(QMessageBox::Ok);
    QTest::newRow("48: OK") << 48 << int(QMessageBox::Ok);
    QTest::newRow("1: OK of OK and Cancel") << 1 << int(QMessageBox::Ok);
    // The default is one more term of the sum: 257 is 256 + 1, the second of OK and Cancel.
    QTest::newRow("257: Cancel of OK and Cancel") << 257 << int(QMessageBox::Cancel);
    QTest::newRow("67: Yes, the closing question") << 67 << int(QMessageBox::Yes);
    // 323 is 256 + 64 + 3, the second of Yes, No and Cancel; 579 below is 512 + 64 + 3, the third.
    QTest::newRow("323: No") << 323 << int(QMessageBox::No);
    QTest::newRow("579: Cancel") << 579 << int(QMessageBox::Cancel);
    QTest::newRow("36: Yes of Yes and No") << 36 << int(QMessageBox::Yes);
    QTest::newRow("292: No of Yes and No") << 292 << int(QMessageBox::No);
    // 560 is 512 + 48: a third button is asked for where there is only one. The default is then
    // the first, so Enter still has a button to press.
    QTest::newRow("560: a third of one button is the first") << 560 << int(QMessageBox::Ok);
}

void TestMessageBoxes::enterPressesTheDefaultButton()
{
    QFETCH(int, style);
    QFETCH(int, button);

    // The default is checked at three points: as decoded from the code, as set on the finished
    // box, and as the button a real Enter presses.
    QCOMPARE(int(messageBoxLayout(style).defaultButton), button);
    std::unique_ptr<QMessageBox> box(
        createMessageBox(nullptr, QStringLiteral("会议记录已经更改。是否保存？"), QString(), style));
    // defaultButton() gives a QPushButton and button() a QAbstractButton; the cast gives QCOMPARE
    // one type on both sides.
    QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::StandardButton(button)));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QTest::keyClick(box.get(), Qt::Key_Return);
    QCOMPARE(box->standardButton(box->clickedButton()), QMessageBox::StandardButton(button));
}

void TestMessageBoxes::answers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");

    // The number belongs to the button and not to the box it is on, so Cancel is 2 beside OK and
    // beside Yes and No.
    QTest::newRow("OK") << int(QMessageBox::Ok) << 1;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << 2;
    QTest::newRow("Yes") << int(QMessageBox::Yes) << 6;
    QTest::newRow("No") << int(QMessageBox::No) << 7;
}

void TestMessageBoxes::answers()
{
    QFETCH(int, button);
    QFETCH(int, answer);
    QCOMPARE(messageAnswer(QMessageBox::StandardButton(button)), answer);
}

void TestMessageBoxes::loneCarriageReturnBreaksTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("lone CR") << QStringLiteral("第一行\r第二行") << QStringLiteral("第一行\n第二行");
    // The pair must give one line break, not two, so its CR may not be turned into a break of its
    // own.
    QTest::newRow("CR LF") << QStringLiteral("第一行\r\n第二行") << QStringLiteral("第一行\n第二行");
    QTest::newRow("no break") << QStringLiteral("记录内容不能为空！") << QStringLiteral("记录内容不能为空！");
}

void TestMessageBoxes::loneCarriageReturnBreaksTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    std::unique_ptr<QMessageBox> box(createMessageBox(nullptr, text, QString(), 64));
    QCOMPARE(box->text(), shown);
    // As plain text, a message with angle brackets shows them instead of being read as markup.
    QCOMPARE(box->textFormat(), Qt::PlainText);
}

void TestMessageBoxes::emptyTitleShowsTheProgramTitle()
{
    std::unique_ptr<QMessageBox> untitled(createMessageBox(nullptr, QStringLiteral("x"), QString(), 0));
    QCOMPARE(untitled->windowTitle(), QStringLiteral("Quorix"));
    std::unique_ptr<QMessageBox> titled(createMessageBox(nullptr, QStringLiteral("x"), QStringLiteral("错误！"), 48));
    QCOMPARE(titled->windowTitle(), QStringLiteral("错误！"));
}

void TestMessageBoxes::escapeAnswersCancel()
{
    std::unique_ptr<QMessageBox> box(createMessageBox(nullptr, QStringLiteral("保存吗？"), QString(), 67));
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::Cancel));
    std::unique_ptr<QMessageBox> okOnly(createMessageBox(nullptr, QStringLiteral("x"), QString(), 48));
    // Without a Cancel button, Escape presses the only one there is, so the box can still be
    // closed from the keyboard.
    QCOMPARE(okOnly->escapeButton(), okOnly->button(QMessageBox::Ok));

    // A real key press on a shown box.
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QTest::keyClick(box.get(), Qt::Key_Escape);
    QCOMPARE(messageAnswer(box->standardButton(box->clickedButton())), 2);
}

void TestMessageBoxes::boxesStayOnTop()
{
    QWidget owner;
    std::unique_ptr<QMessageBox> box(
        createMessageBox(&owner, QStringLiteral("时间到！"), QStringLiteral("警告！"), 48));
    QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(box->parentWidget(), &owner);
    // The box is a child of owner, which would delete it as well. It has to go while owner still
    // lives, or it would be deleted twice.
    box.reset();
}

// A window manager cuts a title that does not fit beside the title bar's
// icon and buttons ("警告！" showed as "…").
void TestMessageBoxes::wideEnoughForTheWholeTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("style");
    QTest::newRow("time up") << QStringLiteral("时间到！") << QStringLiteral("警告！") << 48;
    QTest::newRow("not set") << QStringLiteral("请先设置定时器！") << QStringLiteral("错误！") << 64;
    // An empty title is replaced by the program's, so the width has to suit the replacement.
    QTest::newRow("no title of its own") << QStringLiteral("会议记录已经更改。是否保存？") << QString() << 67;
    QTest::newRow("two characters") << QStringLiteral("确定") << QStringLiteral("关于") << 64;
    // The text is a single character, so the width has to come from the title.
    QTest::newRow("a long title") << QStringLiteral("好") << QStringLiteral("一个相当长的标题，比文字长得多") << 0;
}

void TestMessageBoxes::wideEnoughForTheWholeTitle()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, style);

    std::unique_ptr<QMessageBox> box(createMessageBox(nullptr, text, title, style));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QString shownTitle = title.isEmpty() ? QStringLiteral("Quorix") : title;
    QCOMPARE(box->windowTitle(), shownTitle);

    // The title in a bold 12 pt title font, and beside it an icon and three
    // buttons as wide as the bar is high.
    const QFontMetrics metrics(messageBoxTitleFont());
    QVERIFY(messageBoxTitleFont().bold());
    QVERIFY(messageBoxTitleFont().pointSizeF() >= 12);
    // Room for four squares is added to the title's own width: the icon and three buttons. With a
    // title font 20 pixels high that is 4 * (20 + 4) = 96 pixels.
    const int needed = metrics.horizontalAdvance(shownTitle) + 4 * (metrics.height() + 4);
    QVERIFY2(box->width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(needed)));
    // The text and the buttons still show whole.
    QVERIFY(box->width() >= box->layout()->minimumSize().width());
}

// The boxes are real widgets and some are shown, so the test needs a full QApplication.
QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
