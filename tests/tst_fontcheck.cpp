#include "Form1Fixture.h"
#include "OnlyFonts.h"

#include "app/ChineseFontCheck.h"
#include "forms/Form1.h"
#include "platform/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

using namespace quorix;

Q_DECLARE_METATYPE(quorix::FontCoverage)

// The start-up check for a Chinese font: the decision from the font
// database's answer, the message it gives, and the answer of the fonts
// really installed (CTest runs this once more with only Latin fonts).
class TestFontCheck : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init() { makeForm(); }
    void cleanup() { dropForm(); }

    void tellsOnlyWithoutAFont_data();
    void tellsOnlyWithoutAFont();
    void shownCharactersCoverTheWindow();
    void messageReadsWithoutChinese();
    void installedFonts();
    void coverageForManyCharacters_data();
    void coverageForManyCharacters();
    void warningWaitsForTheWindowOnScreen();
    void warningButtonCanBeRead();
};

void TestFontCheck::tellsOnlyWithoutAFont_data()
{
    QTest::addColumn<FontCoverage>("covers");
    QTest::addColumn<bool>("tells");

    QTest::newRow("a Chinese font") << FontCoverage([](char32_t) { return true; }) << false;
    QTest::newRow("Latin fonts only") << FontCoverage([](char32_t c) { return c < 0x250; }) << true;
    QTest::newRow("no font at all") << FontCoverage([](char32_t) { return false; }) << true;
    // A font for traditional characters, or a Japanese one, lacks some of
    // the simplified captions: those would show as boxes.
    QTest::newRow("one caption character missing") << FontCoverage([](char32_t c) { return c != U'议'; }) << true;
    QTest::newRow("full-width colon missing") << FontCoverage([](char32_t c) { return c != U'：'; }) << true;
    // Blanks need no glyph.
    QTest::newRow("everything but the blank") << FontCoverage([](char32_t c) { return c != U' '; }) << false;
}

void TestFontCheck::tellsOnlyWithoutAFont()
{
    QFETCH(FontCoverage, covers);
    QFETCH(bool, tells);
    showForm();

    QCOMPARE(checkChineseFont(m_form.get(), m_fake->messages, covers), tells);
    QCOMPARE(m_fake->messages.shown.size(), tells ? 1 : 0);
    if (tells) {
        const ShownMessage &message = m_fake->messages.shown.first();
        QCOMPARE(message.text, missingChineseFontMessage());
        QCOMPARE(message.style, MessageStyle::Exclamation);
        QCOMPARE(message.owner, m_form.get());
        // The program's title, which needs no Chinese either.
        QVERIFY(message.title.isEmpty());
    }
}

void TestFontCheck::shownCharactersCoverTheWindow()
{
    const QString shown = shownCharacters(m_form.get());
    // Window title, menus and their items, frames, labels and buttons.
    for (const QString &caption : {QStringLiteral("Quorix Quorix1.20"), QStringLiteral("文件(&F)"),
             QStringLiteral("加载记录(&O)"), QStringLiteral("有主持核心磋商"), QStringLiteral("主发言名单"),
             QStringLiteral("输入发言内容(Ctrl+Enter换行)"), QStringLiteral("以大标题显示时间"),
             QStringLiteral("出席："), QStringLiteral("设定议程"), QStringLiteral("显示主窗口")}) {
        for (const QChar character : caption)
            QVERIFY2(shown.contains(character), qPrintable(caption));
    }
    QCOMPARE(charactersNoFontDraws(QStringLiteral("时间 时长"), [](char32_t c) { return c != U'长'; }),
        QStringLiteral("长"));
}

void TestFontCheck::messageReadsWithoutChinese()
{
    const QString text = missingChineseFontMessage();
    const qsizetype chineseStarts = text.indexOf(QStringLiteral("\r\r"));
    QVERIFY(chineseStarts > 0);
    const QString english = text.left(chineseStarts);
    // A font without Chinese draws all of the first part.
    for (const QChar character : english)
        QVERIFY2(character.unicode() < 0x80, qPrintable(english));
    QVERIFY(text.mid(chineseStarts).contains(QStringLiteral("字体")));
#ifdef Q_OS_WIN
    // No packages there: the fonts Windows itself adds.
    for (const QString &part : {english, text.mid(chineseStarts)}) {
        QVERIFY2(part.contains(QStringLiteral("Windows")), qPrintable(part));
        QVERIFY2(!part.contains(QStringLiteral("sudo")) && !part.contains(QStringLiteral("fonts-")), qPrintable(part));
    }
    QVERIFY(english.contains(QStringLiteral("Optional features")));
    QVERIFY(text.mid(chineseStarts).contains(QStringLiteral("可选功能")));
#else
    QCOMPARE(text,
        QStringLiteral("No installed font can show Chinese, so Quorix shows its captions as boxes.\r"
                       "Install the package fonts-wqy-microhei (or fonts-noto-cjk), for example with: "
                       "sudo apt install fonts-wqy-microhei\r"
                       "Then start Quorix again. Press Enter to go on.\r\r"
                       "没有安装能显示中文的字体，界面文字显示为方框。请安装软件包 fonts-wqy-microhei"
                       "（或 fonts-noto-cjk），然后重新启动 Quorix。"));
#endif
}

void TestFontCheck::installedFonts()
{
    // QUORIX_TEST_FONT_FILES names only Latin fonts in the second run; the
    // first runs with the machine's fonts, a Chinese one among them.
    const bool latinOnly = !qEnvironmentVariableIsEmpty("QUORIX_TEST_FONT_FILES");
    showForm();
    const QString missing = charactersNoFontDraws(shownCharacters(m_form.get()), installedFontsCover);
    if (latinOnly) {
        QVERIFY(missing.contains(QStringLiteral("文")));
        QVERIFY(!missing.contains(QLatin1Char('Q')));
    } else {
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }
    QCOMPARE(checkChineseFont(m_form.get(), m_fake->messages), latinOnly);
    QCOMPARE(m_fake->messages.shown.size(), latinOnly ? 1 : 0);
}

void TestFontCheck::coverageForManyCharacters_data()
{
    QTest::addColumn<char32_t>("character");
    QTest::addColumn<bool>("coveredHere");
    QTest::addColumn<bool>("coveredByLatinFonts");

    QTest::newRow("Latin letter") << char32_t(U'Q') << true << true;
    QTest::newRow("ideograph") << char32_t(U'文') << true << false;
    QTest::newRow("full-width colon") << char32_t(U'：') << true << false;
    // A private use character of the last plane: no font draws it.
    QTest::newRow("private use") << char32_t(0x10FFFD) << false << false;
}

// The quicker answer for a whole window's characters is the answer asked
// one character at a time, drawn or not.
void TestFontCheck::coverageForManyCharacters()
{
    QFETCH(char32_t, character);
    QFETCH(bool, coveredHere);
    QFETCH(bool, coveredByLatinFonts);
    const bool latinOnly = !qEnvironmentVariableIsEmpty("QUORIX_TEST_FONT_FILES");
    const bool covered = latinOnly ? coveredByLatinFonts : coveredHere;

    const FontCoverage covers = installedFontCoverage();
    QCOMPARE(installedFontsCover(character), covered);
    QCOMPARE(covers(character), covered);
    // Asked again, as a window with the character twice does not.
    QCOMPARE(covers(character), covered);
}

// Shown right after show(), before the window is on the screen, the box
// would open at the screen's top-left corner: it waits for the window, and
// then stands centred over it.
void TestFontCheck::warningWaitsForTheWindowOnScreen()
{
    bool exposed = false;
    m_fake->messages.whileOpen = [&](const ShownMessage &message) {
        exposed = message.owner->windowHandle() && message.owner->windowHandle()->isExposed();
    };
    m_form->show();
    QVERIFY(checkChineseFont(m_form.get(), m_fake->messages, [](char32_t c) { return c < 0x250; }));
    QVERIFY(exposed);

    std::unique_ptr<QMessageBox> box(
        createMessageBox(m_form.get(), missingChineseFontMessage(), QString(), MessageStyle::Exclamation));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QPoint off = box->frameGeometry().center() - m_form->frameGeometry().center();
    QVERIFY2(off.manhattanLength() <= 4, qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
}

// The warning's button in the fonts installed here: "确定" where a Chinese
// font draws it, "OK" where only Latin fonts are (CTest's second run).
void TestFontCheck::warningButtonCanBeRead()
{
    const bool latinOnly = !qEnvironmentVariableIsEmpty("QUORIX_TEST_FONT_FILES");
    std::unique_ptr<QMessageBox> box(
        createMessageBox(m_form.get(), missingChineseFontMessage(), QString(), MessageStyle::Exclamation));
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    QVERIFY(ok);
    QCOMPARE(ok->text(), latinOnly ? QStringLiteral("OK") : QStringLiteral("确定"));
    const QFontMetrics metrics(ok->font());
    QCOMPARE(charactersNoFontDraws(ok->text(), [&](char32_t c) { return metrics.inFontUcs4(c); }), QString());
}

int main(int argc, char **argv)
{
    return runWithOnlyTestFonts<TestFontCheck>(argc, argv);
}

#include "tst_fontcheck.moc"
