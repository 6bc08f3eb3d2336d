/*
 * Checks the counting and decision rules as plain functions, without a window: texts, flags and
 * numbers go in, and numbers, texts or an empty optional come out. Data tables hold worked cases
 * for counter texts, roll call thresholds, votes and agenda choices. The thresholds are also
 * compared with a search by counting and with the vote rule itself, then tested over a long range
 * of attendances by inequality alone. Where a function has nothing to write it returns an empty
 * optional, which the tables spell "(none)".
 */
#include "procedure/Counter.h"
#include "procedure/Decisions.h"
#include "procedure/RollCall.h"

#include <QTest>

#include <optional>

using namespace quorix::procedure;

// Lets Majority be stored in a test data column and fetched again. The specialisation stands at
// global scope, ahead of the first column that uses the type.
Q_DECLARE_METATYPE(quorix::procedure::Majority)

namespace {

// Values of the flag that goes with a count: 0 says the counter has been used, a non-zero value,
// here -1, that it has not.
constexpr std::int16_t untouched = -1;
constexpr std::int16_t touched = 0;

// Optional texts compare as the text or "(none)".
QString shown(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("(none)");
}

} // namespace

class TestProcedure : public QObject {
    Q_OBJECT

private slots:
    void counterRules_data();
    void counterRules();

    void thresholdsUpTo200_data();
    void thresholdsUpTo200();
    void thresholdsOverTheWholeRange();
    void thresholdsText_data();
    void thresholdsText();
    void rollCallProceeds_data();
    void rollCallProceeds();

    void voteDecision_data();
    void voteDecision();
    void agendaDecision_data();
    void agendaDecision();
};

void TestProcedure::counterRules_data()
{
    // The text in the box, the number it is read as, then the text after plus, after minus and
    // after leaving the box; "(none)" means that there is no new text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("plus");
    QTest::addColumn<QString>("minus");
    QTest::addColumn<QString>("leaving");

    const QString none = QStringLiteral("(none)");
    QTest::newRow("empty") << QString() << 0.0 << QStringLiteral(" 1") << none << none;
    // Plus and minus write a blank before a number that is not negative, while leaving the box
    // writes it without one. Minus gives nothing at 0.
    QTest::newRow("zero") << QStringLiteral(" 0") << 0.0 << QStringLiteral(" 1") << none << QStringLiteral("0");
    QTest::newRow("one") << QStringLiteral(" 1") << 1.0 << QStringLiteral(" 2") << QStringLiteral(" 0")
                         << QStringLiteral("1");
    QTest::newRow("left box, no blank") << QStringLiteral("3") << 3.0 << QStringLiteral(" 4") << QStringLiteral(" 2")
                                        << QStringLiteral("3");
    // Reading stops at the first letter, so 12abc counts as 12 and leaving the box gives the bare
    // number.
    QTest::newRow("typed with letters") << QStringLiteral("12abc") << 12.0 << QStringLiteral(" 13")
                                        << QStringLiteral(" 11") << QStringLiteral("12");
    QTest::newRow("typed letters only") << QStringLiteral("abc") << 0.0 << QStringLiteral(" 1") << none
                                        << QStringLiteral("0");
    // Plus turns -4 into -3, with the sign where the blank would stand; minus gives nothing below
    // 0 either.
    QTest::newRow("typed negative") << QStringLiteral("-4") << -4.0 << QStringLiteral("-3") << none
                                    << QStringLiteral("-4");
    // The step to 100000 adds a digit, and the number must stay written in full, not with an
    // exponent.
    QTest::newRow("large count") << QStringLiteral(" 99999") << 99999.0 << QStringLiteral(" 100000")
                                 << QStringLiteral(" 99998") << QStringLiteral("99999");
}

void TestProcedure::counterRules()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, plus);
    QFETCH(QString, minus);
    QFETCH(QString, leaving);

    QCOMPARE(counterValue(text), value);
    QCOMPARE(counterAfterPlus(text), plus);
    QCOMPARE(shown(counterAfterMinus(text)), minus);
    QCOMPARE(shown(counterAfterLeaving(text)), leaving);
}

namespace {

// The smallest whole k of votes with k / n at least `numerator` /
// `denominator`, found by counting up: the definition itself, not a formula.
int smallestAtLeast(int n, int numerator, int denominator)
{
    int k = 0;
    // Cross-multiplied, so no fraction is rounded: for 10 and 2/3, 6 x 3 = 18 is below 20 and 7 x
    // 3 = 21 is not, which gives 7. For n = 0 the loop body does not run and the result is 0.
    while (k * denominator < numerator * n)
        ++k;
    return k;
}

} // namespace

void TestProcedure::thresholdsUpTo200_data()
{
    QTest::addColumn<int>("present");
    for (int n = 0; n <= 200; ++n)
        QTest::addRow("%d present", n) << n;
}

void TestProcedure::thresholdsUpTo200()
{
    QFETCH(int, present);
    const Thresholds t = thresholds(present);
    QCOMPARE(t.twoThirds, double(smallestAtLeast(present, 2, 3)));
    QCOMPARE(t.twentyPercent, double(smallestAtLeast(present, 1, 5)));
    // Whole-number division: 5 gives 3 and 4 gives 2, so an even attendance needs exactly half,
    // not one more.
    QCOMPARE(t.simpleMajority, double((present + 1) / 2));

    // The figures a chair reads agree with the vote panel's own rules: the
    // 2/3 value in favour against all the others passes its 2/3 rule, one
    // fewer fails; the simple majority passes its 1/2 rule, one fewer fails.
    const auto passes = [present](double yes, Majority majority) {
        // The test slot voteDecision hides the function of that name inside this class, hence the
        // full name. Those present who are not in favour all count as against: 7 of 10 means 7 to
        // 3.
        const std::optional<QString> line =
            quorix::procedure::voteDecision(QStringLiteral("动议"), {touched, yes}, {touched, present - yes}, majority);
        // A failed vote still yields a line, ending in the full-width exclamation mark; no line at
        // all counts as not passed.
        return line && !line->endsWith(u'！');
    };
    QVERIFY(passes(t.twoThirds, Majority::TwoThirds));
    QVERIFY(passes(t.simpleMajority, Majority::Half));
    // With nobody present the thresholds are 0 and there is no smaller count to try. With 10, 7 >=
    // 2 x 3 passes, while 6 is less than 2 x 4.
    if (present > 0) {
        QVERIFY(!passes(t.twoThirds - 1, Majority::TwoThirds));
        QVERIFY(!passes(t.simpleMajority - 1, Majority::Half));
    }
}

void TestProcedure::thresholdsOverTheWholeRange()
{
    // One loop instead of data rows, and a fixed number of comparisons for each n instead of a
    // count upwards, keep 100001 attendances affordable.
    for (int n = 0; n <= 100000; ++n) {
        const Thresholds t = thresholds(n);
        // Each value k is at least its share of n, and k - 1 is below it.
        const auto smallestAtLeastShare = [n](double k, int numerator, int denominator) {
            // The value must be whole before its integer form is used, and the products are 64
            // bits wide. For n = 20 and 2/3, 14 x 3 = 42 reaches 40 and 13 x 3 = 39 does not. A
            // value of 0 has no smaller count to test.
            const auto whole = qint64(k);
            return double(whole) == k && whole * denominator >= qint64(numerator) * n &&
                (whole == 0 || (whole - 1) * denominator < qint64(numerator) * n);
        };
        // QFAIL ends the test at the first n that breaks a rule and reports its three values.
        if (t.simpleMajority != (n + 1) / 2 || !smallestAtLeastShare(t.twoThirds, 2, 3) ||
            !smallestAtLeastShare(t.twentyPercent, 1, 5))
            QFAIL(qPrintable(QStringLiteral("n = %1 gives %2, %3, %4")
                                 .arg(n)
                                 .arg(t.simpleMajority)
                                 .arg(t.twoThirds)
                                 .arg(t.twentyPercent)));
    }
}

void TestProcedure::thresholdsText_data()
{
    QTest::addColumn<double>("present");
    QTest::addColumn<QString>("text");

    auto row = [](const char *name, double present, int simple, int twoThirds, int fifth) {
        QTest::newRow(name)
            << present
            << QStringLiteral("简单多数： %1\r\n2/3多数： %2\r\n20%： %3").arg(simple).arg(twoThirds).arg(fifth);
    };
    row("nobody present", 0, 0, 0, 0);
    row("one", 1, 1, 1, 1);
    // 2/3 of 4 is 2.67 and 20% is 0.8; both go up to the next whole number.
    row("four: 2/3 reads 3", 4, 2, 3, 1);
    row("ten: 2/3 reads 7, not 6", 10, 5, 7, 2);
    // Half of 12 is 6 and is enough, 2/3 is exactly 8 and is not raised, 20% is 2.4 and goes up to
    // 3.
    row("twelve: simple majority reads 6, not 7", 12, 6, 8, 3);
    row("fourteen", 14, 7, 10, 3);
    row("seventeen", 17, 9, 12, 4);
    // 20% of 18 is 3.6, so 3 would fall short; 2/3 is exactly 12 and stays.
    row("eighteen: 20% reads 4, not 3", 18, 9, 12, 4);
    // 2/3 of 20 is 13.33 and goes up to 14, while 20% is exactly 4 and stays.
    row("twenty: 2/3 reads 14, not 13", 20, 10, 14, 4);
    row("twenty-nine", 29, 15, 20, 6);
    // 2/3 of 99 is exactly 66, where a rounding error upwards would show as 67.
    row("ninety-nine", 99, 50, 66, 20);
    row("one hundred ninety-three", 193, 97, 129, 39);
    row("two hundred", 200, 100, 134, 40);
}

void TestProcedure::thresholdsText()
{
    QFETCH(double, present);
    QFETCH(QString, text);
    QCOMPARE(quorix::procedure::thresholdsText(thresholds(present)), text);
}

void TestProcedure::rollCallProceeds_data()
{
    QTest::addColumn<std::int16_t>("present");
    QTest::addColumn<std::int16_t>("absent");
    QTest::addColumn<bool>("proceeds");

    // The roll call is held back only when both counters are untouched.
    QTest::newRow("both untouched") << untouched << untouched << false;
    QTest::newRow("present only") << touched << untouched << true;
    QTest::newRow("absent only") << untouched << touched << true;
    QTest::newRow("both") << touched << touched << true;
    // Flags are read as zero or not zero; a comparison with -1 would let this row proceed.
    QTest::newRow("any non-zero flag is true") << std::int16_t(1) << std::int16_t(5) << false;
}

void TestProcedure::rollCallProceeds()
{
    QFETCH(std::int16_t, present);
    QFETCH(std::int16_t, absent);
    QFETCH(bool, proceeds);
    QCOMPARE(quorix::procedure::rollCallProceeds(present, absent), proceeds);
}

void TestProcedure::voteDecision_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<std::int16_t>("yesNotSet");
    QTest::addColumn<double>("yes");
    QTest::addColumn<std::int16_t>("noNotSet");
    QTest::addColumn<double>("no");
    QTest::addColumn<Majority>("majority");
    QTest::addColumn<QString>("line");

    const QString item = QStringLiteral("第1号决议草案");
    const QString none = QStringLiteral("(none)");
    const QString halfPassed = QStringLiteral("\r\n第1号决议草案 以1/2多数表决通过");
    const QString halfFailed = QStringLiteral("\r\n第1号决议草案 1/2多数表决未通过！");
    const QString twoThirdsPassed = QStringLiteral("\r\n第1号决议草案 以2/3多数表决通过");
    const QString twoThirdsFailed = QStringLiteral("\r\n第1号决议草案 2/3多数表决未通过！");
    const Majority half = Majority::Half;
    const Majority twoThirds = Majority::TwoThirds;

    // An empty item gives no entry, although 5 to 1 would pass both rules.
    QTest::newRow("no item, 1/2") << QString() << touched << 5.0 << touched << 1.0 << half << none;
    QTest::newRow("no item, 2/3") << QString() << touched << 5.0 << touched << 1.0 << twoThirds << none;
    QTest::newRow("both untouched") << item << untouched << 0.0 << untouched << 0.0 << half << none;
    // 1 and 2 have no bit in common, so a bitwise and of the flags would give 0; each has to be
    // judged by itself.
    QTest::newRow("non-zero flags are untouched")
        << item << std::int16_t(1) << 0.0 << std::int16_t(2) << 0.0 << half << none;
    QTest::newRow("tie passes 1/2") << item << touched << 5.0 << touched << 5.0 << half << halfPassed;
    // 2/3 needs yes to be at least twice no: 5 is less than 10 here, 10 to 5 just meets the limit
    // and 9 to 5 misses it by one.
    QTest::newRow("tie fails 2/3") << item << touched << 5.0 << touched << 5.0 << twoThirds << twoThirdsFailed;
    QTest::newRow("one short fails 1/2") << item << touched << 4.0 << touched << 5.0 << half << halfFailed;
    QTest::newRow("10 to 5 passes 2/3") << item << touched << 10.0 << touched << 5.0 << twoThirds << twoThirdsPassed;
    QTest::newRow("9 to 5 fails 2/3") << item << touched << 9.0 << touched << 5.0 << twoThirds << twoThirdsFailed;
    // One touched side is enough to decide, and 0 to 0 satisfies both rules.
    QTest::newRow("yes taken to 0, no untouched, 1/2")
        << item << touched << 0.0 << untouched << 0.0 << half << halfPassed;
    QTest::newRow("yes taken to 0, no untouched, 2/3")
        << item << touched << 0.0 << untouched << 0.0 << twoThirds << twoThirdsPassed;
    QTest::newRow("yes untouched counts 0") << item << untouched << 0.0 << touched << 1.0 << half << halfFailed;
    // The item's own blanks are kept: its last one and the separating blank make two before the
    // result.
    QTest::newRow("item kept as typed") << QStringLiteral(" 动议 A ") << touched << 1.0 << touched << 0.0 << half
                                        << QStringLiteral("\r\n 动议 A  以1/2多数表决通过");
}

void TestProcedure::voteDecision()
{
    QFETCH(QString, item);
    QFETCH(std::int16_t, yesNotSet);
    QFETCH(double, yes);
    QFETCH(std::int16_t, noNotSet);
    QFETCH(double, no);
    QFETCH(Majority, majority);
    QFETCH(QString, line);

    // Each side goes in as a pair, flag first and count second.
    QCOMPARE(shown(quorix::procedure::voteDecision(item, {yesNotSet, yes}, {noNotSet, no}, majority)), line);
}

void TestProcedure::agendaDecision_data()
{
    QTest::addColumn<QString>("firstTopic");
    QTest::addColumn<QString>("secondTopic");
    QTest::addColumn<std::int16_t>("firstNotSet");
    QTest::addColumn<double>("first");
    QTest::addColumn<std::int16_t>("secondNotSet");
    QTest::addColumn<double>("second");
    QTest::addColumn<Majority>("majority");
    QTest::addColumn<QString>("line");

    const QString one = QStringLiteral("第一议题");
    const QString two = QStringLiteral("第二议题");
    const QString none = QStringLiteral("(none)");
    const QString takesFirst = QStringLiteral("\r\n进行议题 第一议题");
    const QString takesSecond = QStringLiteral("\r\n进行议题 第二议题");
    const Majority half = Majority::Half;
    const Majority twoThirds = Majority::TwoThirds;

    // An empty topic stops the decision even at 4 to 1, whichever of the two it is.
    QTest::newRow("first topic cleared") << QString() << two << touched << 4.0 << touched << 1.0 << half << none;
    QTest::newRow("second topic cleared") << one << QString() << touched << 4.0 << touched << 1.0 << twoThirds << none;
    QTest::newRow("both untouched") << one << two << untouched << 0.0 << untouched << 0.0 << half << none;
    QTest::newRow("4 to 4, 1/2: the first") << one << two << touched << 4.0 << touched << 4.0 << half << takesFirst;
    QTest::newRow("3 to 4, 1/2: the second") << one << two << touched << 3.0 << touched << 4.0 << half << takesSecond;
    // The first topic needs twice the second's votes under 2/3: 5 is less than 6, so the second is
    // taken with 3. At 6 to 3 the limit is met.
    QTest::newRow("5 to 3, 2/3: the second, though fewer")
        << one << two << touched << 5.0 << touched << 3.0 << twoThirds << takesSecond;
    QTest::newRow("6 to 3, 2/3: the first")
        << one << two << touched << 6.0 << touched << 3.0 << twoThirds << takesFirst;
    // One touched counter lets 0 to 0 be decided, and 0 >= 2 x 0 gives it to the first topic.
    QTest::newRow("second untouched counts 0")
        << one << two << touched << 0.0 << untouched << 0.0 << twoThirds << takesFirst;
    // The first counts 0 against 1, which misses even the 1/2 rule.
    QTest::newRow("first untouched counts 0")
        << one << two << untouched << 0.0 << touched << 1.0 << half << takesSecond;
    QTest::newRow("topic kept as typed") << QStringLiteral("气候 变化") << two << touched << 2.0 << touched << 1.0
                                         << half << QStringLiteral("\r\n进行议题 气候 变化");
}

void TestProcedure::agendaDecision()
{
    QFETCH(QString, firstTopic);
    QFETCH(QString, secondTopic);
    QFETCH(std::int16_t, firstNotSet);
    QFETCH(double, first);
    QFETCH(std::int16_t, secondNotSet);
    QFETCH(double, second);
    QFETCH(Majority, majority);
    QFETCH(QString, line);

    QCOMPARE(shown(quorix::procedure::agendaDecision(
                 firstTopic, secondTopic, {firstNotSet, first}, {secondNotSet, second}, majority)),
        line);
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestProcedure)
#include "tst_procedure.moc"
