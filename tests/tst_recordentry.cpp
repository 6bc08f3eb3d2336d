/*
 * Pins down the exact text that the record functions give: a dated entry, the verdict on blank
 * input, and the lines of the templates. The entry and blank-input checks are table-driven: Qt
 * Test runs each slot once per row that its _data partner adds. The template check compares fixed
 * strings directly.
 */
#include "record/RecordEntry.h"

#include <QDateTime>
#include <QTest>

using namespace quorix;

class TestRecordEntry : public QObject {
    Q_OBJECT

private slots:
    void entryFormat_data();
    void entryFormat();
    void blankInput_data();
    void blankInput();
    void templatesAreJoinedByLineBreaks();
};

void TestRecordEntry::entryFormat_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    // The month comes before the day, so 5 March 2014 gives 03-05-2014. Two line breaks lead the
    // entry, two blanks part date and time, and nothing follows the content.
    QTest::newRow("afternoon speech") << QDateTime(QDate(2014, 3, 5), QTime(14, 3, 7)) << QStringLiteral("中国代表发言")
                                      << QStringLiteral("\r\n\r\n03-05-2014  14:03:07\r\n中国代表发言");
    QTest::newRow("one-digit fields are padded") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)) << QStringLiteral("x")
                                                 << QStringLiteral("\r\n\r\n01-02-2026  03:04:05\r\nx");
    // The 999 milliseconds are dropped: rounding up would give 00:00:00. The content keeps its
    // leading blanks.
    QTest::newRow("just before midnight")
        << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)) << QStringLiteral("  发言")
        << QStringLiteral("\r\n\r\n12-31-2026  23:59:59\r\n  发言");
    QTest::newRow("midnight pairs the new date with the new time")
        << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)) << QStringLiteral("新年")
        << QStringLiteral("\r\n\r\n01-01-2027  00:00:00\r\n新年");
    // Content is not trimmed: of the three closing line breaks, one ends the time line and two are
    // the content.
    QTest::newRow("content of line breaks only")
        << QDateTime(QDate(2014, 3, 5), QTime(14, 3, 7)) << QStringLiteral("\r\n\r\n")
        << QStringLiteral("\r\n\r\n03-05-2014  14:03:07\r\n\r\n\r\n");
}

void TestRecordEntry::entryFormat()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QCOMPARE(record::entry(moment, content), expected);
}

void TestRecordEntry::blankInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("three blanks") << QStringLiteral("   ") << true;
    QTest::newRow("blanks before text") << QStringLiteral("  发言") << false;
    // Only the plain space counts as blank. A test built on QString::trimmed() would also take the
    // tab, the line break and U+3000 for blank, failing these last three rows.
    QTest::newRow("a tab") << QStringLiteral("\t") << false;
    QTest::newRow("a line break") << QStringLiteral("\r\n") << false;
    QTest::newRow("a full-width blank is content") << QStringLiteral("\u3000") << false;
}

void TestRecordEntry::blankInput()
{
    QFETCH(QString, input);
    QFETCH(bool, blank);
    QCOMPARE(record::isBlankInput(input), blank);
}

void TestRecordEntry::templatesAreJoinedByLineBreaks()
{
    QCOMPARE(
        record::templateContent(record::Template::DraftResolution), QStringLiteral("决议草案\r\n起草国:\r\n复议国:"));
    QCOMPARE(record::templateContent(record::Template::Motion), QStringLiteral("动议"));
    // The gaps the chair fills in are exact runs of blanks.
    const QStringList caucus = record::templateLines(record::Template::ModeratedCaucus);
    // value() gives an empty string past the end of the list, so a missing line fails the
    // comparison instead of asserting.
    QCOMPARE(caucus.value(0),
        QStringLiteral("就") + QString(6, QLatin1Char(' ')) + QStringLiteral("问题进行有主持核心磋商"));
    QCOMPARE(caucus.value(1), QStringLiteral("总时间:") + QString(3, QLatin1Char(' ')) + QStringLiteral("分钟"));
    QCOMPARE(
        caucus.value(2), QStringLiteral("每位代表发言时间:") + QString(2, QLatin1Char(' ')) + QStringLiteral("秒"));
    // The gap here is two blanks, against three in the moderated caucus's total time, so the two
    // lines cannot share one string.
    QCOMPARE(record::templateLines(record::Template::UnmoderatedCaucus).value(1),
        QStringLiteral("总时间:") + QString(2, QLatin1Char(' ')) + QStringLiteral("分钟"));
}

QTEST_GUILESS_MAIN(TestRecordEntry)
#include "tst_recordentry.moc"
