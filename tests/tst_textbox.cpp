#include "widgets/TextBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

using namespace quorix;

class TestTextBox : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void settingTheSameTextIsNoChange();
    void changeRunsBeforeTheSetReturns();
    void appendAddsAtTheEnd();
    void appendOfNothingIsNoChange();
    void longTextSetWhole();
    void textOfManyPieces_data();
    void textOfManyPieces();
    void userTypingIsAChange();
    void loneLineBreak_data();
    void loneLineBreak();
    void singleLineBox();
};

void TestTextBox::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("CR LF lines") << QStringLiteral("<会议记录>\r\n第二行\r\n")
                                 << QStringLiteral("<会议记录>\r\n第二行\r\n");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("only line breaks") << QStringLiteral("\r\n\r\n") << QStringLiteral("\r\n\r\n");
    QTest::newRow("no-break space is kept") << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b");
    QTest::newRow("tabs and blanks at both ends") << QStringLiteral(" \tx\t ") << QStringLiteral(" \tx\t ");
    QTest::newRow("a lone LF becomes a line break") << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("a lone CR becomes a line break") << QStringLiteral("a\rb") << QStringLiteral("a\r\nb");
    // Shift+Enter's line separator shows as a line break, so it is one.
    QTest::newRow("a line separator becomes a line break") << QStringLiteral("a\u2028b") << QStringLiteral("a\r\nb");
    QTest::newRow("quotes and commas") << QStringLiteral("\"a\",b") << QStringLiteral("\"a\",b");
    QTest::newRow("a paragraph separator becomes a line break")
        << QStringLiteral("a\u2029b") << QStringLiteral("a\r\nb");
    // Units that share bits with the line breaks are text, wherever they
    // stand among their neighbours (the breaks are looked for four at a time).
    const QString nearBreaks = QStringLiteral("\u8000\u800A\u800D\uA028\uA029\u2027\u202A\t\u000B\u000C\u000E");
    QTest::newRow("units near the breaks") << nearBreaks << nearBreaks;
    QString shifted;
    QString shiftedBack;
    for (int offset = 0; offset < 9; ++offset) {
        const QString pad = QStringLiteral("字").repeated(offset);
        shifted += pad + nearBreaks + QStringLiteral("\r\n") + pad + QStringLiteral("\n\u2028\r");
        shiftedBack += pad + nearBreaks + QStringLiteral("\r\n") + pad + QStringLiteral("\r\n\r\n\r\n");
    }
    QTest::newRow("breaks at every place of four") << shifted << shiftedBack;
}

void TestTextBox::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);

    QPlainTextEdit edit;
    TextBox box(&edit, nullptr);
    box.setText(text);
    QCOMPARE(box.text(), readBack);
    QCOMPARE(box.isEmpty(), readBack.isEmpty());
    QCOMPARE(TextBox::fromShownPieces(box.shownPieces()), readBack);
}

void TestTextBox::settingTheSameTextIsNoChange()
{
    QPlainTextEdit edit;
    TextBox box(&edit, nullptr);
    box.setText(QStringLiteral("第一行\r\n第二行"));
    QSignalSpy changes(&box, &TextBox::changed);
    box.setText(QStringLiteral("第一行\r\n第二行"));
    QCOMPARE(changes.count(), 0);
    box.setText(QStringLiteral("第一行\r\n第二行!"));
    QCOMPARE(changes.count(), 1);
    box.setText(QString());
    box.setText(QString());
    QCOMPARE(changes.count(), 2);
}

void TestTextBox::changeRunsBeforeTheSetReturns()
{
    QPlainTextEdit edit;
    TextBox box(&edit, nullptr);
    QString seen;
    QObject::connect(&box, &TextBox::changed, &box, [&] { seen = box.text(); });
    box.setText(QStringLiteral("甲"));
    QCOMPARE(seen, QStringLiteral("甲"));
    box.append(QStringLiteral("\r\n乙"));
    QCOMPARE(seen, QStringLiteral("甲\r\n乙"));
}

void TestTextBox::appendAddsAtTheEnd()
{
    QPlainTextEdit edit;
    TextBox box(&edit, nullptr);
    box.setText(QStringLiteral("<会议记录>\r\n"));
    box.append(QStringLiteral("\r\n\r\n03-05-2014  14:03:07\r\n发言"));
    QCOMPARE(box.text(), QStringLiteral("<会议记录>\r\n\r\n\r\n03-05-2014  14:03:07\r\n发言"));
    QCOMPARE(edit.blockCount(), 5);
}

void TestTextBox::appendOfNothingIsNoChange()
{
    QPlainTextEdit edit;
    TextBox box(&edit, nullptr);
    box.setText(QStringLiteral("x"));
    QSignalSpy changes(&box, &TextBox::changed);
    box.append(QString());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(box.text(), QStringLiteral("x"));
}

// A loaded record of thousands of lines goes into the widget in fewer
// blocks than lines; none of that may show in the text.
void TestTextBox::longTextSetWhole()
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += i % 7 == 0 ? QStringLiteral("\r\n") : QStringLiteral("第%1行, \"引文\"\r\n").arg(i);
    QPlainTextEdit edit;
    TextBox box(&edit, nullptr);
    box.setText(text);
    QCOMPARE(box.text(), text);
    QVERIFY(edit.blockCount() < 1000);

    QSignalSpy changes(&box, &TextBox::changed);
    box.setText(text);
    QCOMPARE(changes.count(), 0);
    // The same lines broken the other ways still read as the same text.
    QString lonely = text;
    lonely.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(lonely);
    QCOMPARE(changes.count(), 0);

    // Enter typed inside a line that shares its block with others.
    const qsizetype line500 = text.indexOf(QStringLiteral("第500行"));
    QTextCursor caret(edit.document());
    caret.setPosition(int(TextBox::toWidgetText(text.left(line500 + 2)).size()));
    edit.setTextCursor(caret);
    QTest::keyClick(&edit, Qt::Key_Return);
    QString typed = text;
    typed.insert(line500 + 2, QStringLiteral("\r\n"));
    QCOMPARE(box.text(), typed);
    QCOMPARE(changes.count(), 1);

    box.append(QStringLiteral("末尾"));
    QCOMPARE(box.text(), typed + QStringLiteral("末尾"));
}

// A record of megabytes goes into the widget in pieces; where one piece
// ends must not show in the text, and setting it stays one change and one
// undoable edit.
void TestTextBox::textOfManyPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");

    const QString line = QStringLiteral("03-05-2014  14:03:07 中国代表发言，Delegate of France。\r\n");
    QString lines;
    while (lines.size() < 3 * 1024 * 1024)
        lines += line;
    QTest::newRow("CR LF lines") << lines << lines;
    QString lonely = lines;
    lonely.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    QTest::newRow("lone CRs") << lonely << lines;
    // A line of more than a piece, with no line break before the end.
    const QString long1 = QStringLiteral("长").repeated(700'000) + QStringLiteral("\r\n尾");
    QTest::newRow("a line longer than a piece") << long1 << long1;
    // Characters beyond the basic plane on either side of every possible
    // cut.
    QString surrogates;
    while (surrogates.size() < 1024 * 1024)
        surrogates += QStringLiteral("\U0001F600\U00020000a\r\n");
    QTest::newRow("characters beyond the basic plane") << surrogates << surrogates;
    // A CR LF pair astride each place where a piece of a power of two
    // units would end.
    QString astride;
    for (int power = 16; power <= 21; ++power) {
        astride += QStringLiteral("字").repeated((qsizetype(1) << power) - 1 - astride.size());
        astride += QStringLiteral("\r\n");
    }
    QTest::newRow("CR LF astride a piece's end") << astride << astride;
    QTest::newRow("no line break at the end") << lines + QStringLiteral("末尾") << lines + QStringLiteral("末尾");
}

void TestTextBox::textOfManyPieces()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);

    QPlainTextEdit edit;
    TextBox box(&edit, nullptr);
    box.setText(QStringLiteral("<会议记录>\r\n"));
    QSignalSpy changes(&box, &TextBox::changed);
    box.setText(text);
    QCOMPARE(changes.count(), 1);
    QVERIFY(box.text() == readBack);
    // Read out in pieces, as a snapshot reads it, it is the same text.
    const QStringList pieces = box.shownPieces();
    QVERIFY(pieces.size() > 1);
    QVERIFY(TextBox::fromShownPieces(pieces) == readBack);
    box.setText(readBack);
    QCOMPARE(changes.count(), 1);
    edit.undo();
    QCOMPARE(box.text(), QStringLiteral("<会议记录>\r\n"));
}

void TestTextBox::userTypingIsAChange()
{
    QPlainTextEdit edit;
    TextBox box(&edit, nullptr);
    QSignalSpy changes(&box, &TextBox::changed);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QCOMPARE(changes.count(), 2);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(changes.count(), 3);
    QCOMPARE(box.text(), QStringLiteral("a"));

    // A new font is no change of the text.
    QFont bigger = edit.font();
    bigger.setPointSize(20);
    edit.setFont(bigger);
    QCOMPARE(changes.count(), 3);
}

void TestTextBox::loneLineBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lone");

    QTest::newRow("one line break") << QStringLiteral("\r\n") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("two line breaks") << QStringLiteral("\r\n\r\n") << false;
    QTest::newRow("blanks and a line break") << QStringLiteral("   \r\n") << false;
    QTest::newRow("a character") << QStringLiteral("x") << false;
}

void TestTextBox::loneLineBreak()
{
    QFETCH(QString, text);
    QFETCH(bool, lone);
    QPlainTextEdit edit;
    TextBox box(&edit, nullptr);
    box.setText(text);
    QCOMPARE(box.isLoneLineBreak(), lone);
}

void TestTextBox::singleLineBox()
{
    QLineEdit edit;
    TextBox box(&edit, nullptr);
    QSignalSpy changes(&box, &TextBox::changed);
    box.setText(QStringLiteral("05"));
    box.setText(QStringLiteral("05"));
    QCOMPARE(changes.count(), 1);
    QTest::keyClicks(&edit, QStringLiteral("9"));
    QCOMPARE(changes.count(), 2);

    // No length limit of its own.
    const QString longText(40000, QLatin1Char('7'));
    box.setText(longText);
    QCOMPARE(box.text(), longText);
}

QTEST_MAIN(TestTextBox)
#include "tst_textbox.moc"
