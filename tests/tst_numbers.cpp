/*
 * Checks the conversions between numbers, text, 16-bit integers and clock moments, down to the
 * sign of zero and the last bit of a double. Most tests come in pairs: a _data slot fills a table,
 * and the slot of the same name runs once per row, fetching the columns by name and type. Expected
 * doubles go through COMPARE_EXACTLY, which compares their 17-digit text rather than the values. A
 * clock with a set moment counts how often it is read, while the last test brackets the real clock
 * between two readings.
 */
#include "common/Clock.h"
#include "common/Numbers.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <utility>

using namespace quorix;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Copies a UTF-16 literal into a QString, so the table rows own their text and characters outside
// ASCII arrive unchanged. The text ends at its terminating zero.
QString u16(const char16_t *text)
{
    return QStringView(text).toString();
}

// Seventeen significant digits tell any two finite doubles apart. The sign bit is added as words
// so that -0.0 and 0.0 differ however the number itself is printed.
QByteArray exact(double value)
{
    return QByteArray::number(value, 'g', 17) + (std::signbit(value) ? " (sign set)" : "");
}

// Exact comparison, including the sign of zero: QCOMPARE on doubles is fuzzy.
#define COMPARE_EXACTLY(actual, expected)                                                                              \
    QVERIFY2(exact(actual) == exact(expected),                                                                         \
        QByteArray("got " + exact(actual) + ", expected " + exact(expected)).constData())

// A clock that stands still at the moment given to it, so the expected texts can be written out,
// and that counts the calls to now().
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime moment)
        : m_moment(std::move(moment))
    {
    }
    QDateTime now() const override
    {
        ++reads;
        return m_moment;
    }
    // Mutable because now() is const and still has to count.
    mutable int reads = 0;

private:
    QDateTime m_moment;
};

} // namespace

class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs these by name: a slot ending in _data supplies the rows for the slot without
    // that ending, so rename both together.
    void textValue_data();
    void textValue();
    void numberText_data();
    void numberText();
    void toInt16_data();
    void toInt16();
    void intIsFloor_data();
    void intIsFloor();
    void dateAndTime_data();
    void dateAndTime();
    void clockIsReadOncePerText();
    void systemClockIsNow();
};

void TestNumbers::textValue_data()
{
    // Column names and types must match the QFETCH lines of the test. A row's text is parsed from
    // its start, and reading stops at the first character that cannot continue the number.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("no number") << u16(u"abc") << 0.0;
    QTest::newRow("leading blank") << u16(u" 12") << 12.0;
    QTest::newRow("trailing blank") << u16(u"11 ") << 11.0;
    QTest::newRow("letters after") << u16(u"12abc") << 12.0;
    QTest::newRow("leading zeros") << u16(u"007") << 7.0;
    QTest::newRow("fraction only") << u16(u".5") << 0.5;
    QTest::newRow("point without fraction") << u16(u"12.") << 12.0;
    QTest::newRow("point alone") << u16(u".") << 0.0;
    QTest::newRow("second point stops") << u16(u"1.2.3") << 1.2;

    QTest::newRow("minus") << u16(u"-3") << -3.0;
    QTest::newRow("plus") << u16(u"+7") << 7.0;
    QTest::newRow("minus fraction") << u16(u"-.25") << -0.25;
    QTest::newRow("plus alone") << u16(u"+") << 0.0;
    QTest::newRow("minus alone") << u16(u"-") << 0.0;
    // One sign is accepted. The second cannot continue the number, and with no digit read so far
    // the result is 0.
    QTest::newRow("two signs") << u16(u"+-5") << 0.0;
    // The exact comparison makes this strict: a result of -0.0 would fail, so a zero result has to
    // lose its minus sign.
    QTest::newRow("minus zero is zero") << u16(u"-0") << 0.0;

    QTest::newRow("exponent") << u16(u"1.5e3") << 1500.0;
    QTest::newRow("capital E, minus exponent") << u16(u"25E-1") << 2.5;
    QTest::newRow("plus exponent") << u16(u"2e+2") << 200.0;
    // An exponent mark without digits after it is dropped together with its sign, and the mantissa
    // read before it still counts.
    QTest::newRow("e without digits") << u16(u"1e") << 1.0;
    QTest::newRow("e and sign without digits") << u16(u"2e+") << 2.0;
    QTest::newRow("e before a letter") << u16(u"3ex") << 3.0;
    QTest::newRow("e without mantissa") << u16(u"e5") << 0.0;
    QTest::newRow("point moves with exponent") << u16(u"0.000001e6") << 1.0;

    // Blanks, tabs and line feeds are skipped even inside a number, so "1 2" is twelve. The rows
    // below show that a carriage return and other Unicode spaces end the number instead.
    QTest::newRow("blank between digits") << u16(u"1 2") << 12.0;
    QTest::newRow("blank after sign") << u16(u"- 5") << -5.0;
    QTest::newRow("tab and line feed between digits") << u16(u"\t4\n2") << 42.0;
    // With the blanks gone this reads 1.5e-2, which is 0.015.
    QTest::newRow("blanks around point and exponent") << u16(u" 1 . 5 e - 2 ") << 0.015;
    QTest::newRow("CR stops") << u16(u"4\r2") << 4.0;
    QTest::newRow("CR first") << u16(u"\r5") << 0.0;
    QTest::newRow("comma stops") << u16(u"1,000") << 1.0;
    QTest::newRow("ideographic space stops") << u16(u"1\u30002") << 1.0;
    QTest::newRow("no-break space stops") << u16(u"1\u00A02") << 1.0;
    QTest::newRow("full-width digits are not digits") << u16(u"１２") << 0.0;

    QTest::newRow("0.1 correctly rounded") << u16(u"0.1") << 0.1;
    // The text is 2^53 + 1, halfway between the doubles 2^53 and 2^53 + 2. The tie goes to the
    // even significand, which is 2^53.
    QTest::newRow("halfway integer to even") << u16(u"9007199254740993") << 9007199254740992.0;
    QTest::newRow("more digits than a double holds")
        << u16(u"3.14159265358979323846264338327950288") << 3.14159265358979323846;
    // The digit 1 is in decimal place 400, so the value is 1e-400 times 1e400, or 1. Scaling in
    // two steps would underflow to zero first, so digits and exponent have to be taken together.
    QTest::newRow("many fraction digits, large exponent") << (u16(u"0.") + QString(399, u'0') + u16(u"1e400")) << 1.0;

    QTest::newRow("largest double") << u16(u"1.7976931348623157e308") << std::numeric_limits<double>::max();
    QTest::newRow("overflow") << u16(u"1e400") << kInf;
    QTest::newRow("negative overflow") << u16(u"-1e400") << -kInf;
    // The largest double is about 1.7976931348623157e308, and rounding tips over to infinity at
    // about 1.79769313486231581e308. This text lies beyond that point.
    QTest::newRow("just past the largest double") << u16(u"1.7976931348623159e308") << kInf;
    QTest::newRow("huge exponent") << u16(u"1e99999999999999999999999") << kInf;
    QTest::newRow("subnormal") << u16(u"4e-320") << 4e-320;
    QTest::newRow("smallest subnormal") << u16(u"5e-324") << std::numeric_limits<double>::denorm_min();
    // The smallest subnormal is about 4.94e-324 and half of it about 2.47e-324, so 2.4e-324 is
    // nearer to zero.
    QTest::newRow("below half the smallest subnormal") << u16(u"2.4e-324") << 0.0;
    QTest::newRow("underflow") << u16(u"1e-400") << 0.0;
    QTest::newRow("negative underflow is zero") << u16(u"-1e-400") << 0.0;
    // A zero mantissa stays zero whatever the exponent says. The exponent has more digits than a
    // 64-bit integer holds, so it must not wrap around or turn the result into infinity or NaN.
    QTest::newRow("zero with huge exponent") << u16(u"0e99999999999999999999") << 0.0;
}

void TestNumbers::textValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // The quorix:: prefix is needed because the test slot has the same name and would hide the
    // function inside this class.
    COMPARE_EXACTLY(quorix::textValue(text), value);
}

void TestNumbers::numberText_data()
{
    // The plain column is the text without the leading blank that numberText() puts before values
    // that are not negative; the test derives the second form from it.
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("plain");

    QTest::newRow("whole") << 12.0 << u16(u"12");
    QTest::newRow("negative whole") << -3.0 << u16(u"-3");
    QTest::newRow("zero") << 0.0 << u16(u"0");
    QTest::newRow("negative zero") << -0.0 << u16(u"0");
    QTest::newRow("hundred") << 100.0 << u16(u"100");
    QTest::newRow("half") << 0.5 << u16(u"0.5");
    QTest::newRow("negative fraction") << -0.25 << u16(u"-0.25");
    QTest::newRow("two and a quarter") << 2.25 << u16(u"2.25");
    QTest::newRow("fifteen digits") << 123456789012345.0 << u16(u"123456789012345");
    QTest::newRow("negative fifteen nines") << -999999999999999.0 << u16(u"-999999999999999");
    // This has 15 digits and is still written out. At 1e15 a sixteenth digit would be needed, and
    // the text changes to exponent form.
    QTest::newRow("1e14") << 1e14 << u16(u"100000000000000");
    QTest::newRow("1e15") << 1e15 << u16(u"1E+15");
    QTest::newRow("1e20") << 1e20 << u16(u"1E+20");
    QTest::newRow("big, 15 digits kept") << 1234567890123456789.0 << u16(u"1.23456789012346E+18");
    // Rounded to 15 significant digits this becomes 1000000000000000, which needs 16 places. The
    // form must therefore be chosen after rounding, not from the value as passed in.
    QTest::newRow("rounds up into exponent form") << 999999999999999.9 << u16(u"1E+15");
    QTest::newRow("fraction with 15 digits") << 12345678901234.5 << u16(u"12345678901234.5");
    // The sum is 0.30000000000000004 at 17 digits. Rounding to 15 digits and dropping the trailing
    // zeros leaves 0.3.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << u16(u"0.3");
    QTest::newRow("one third") << 1.0 / 3.0 << u16(u"0.333333333333333");
    QTest::newRow("two thirds") << 2.0 / 3.0 << u16(u"0.666666666666667");
    QTest::newRow("0.0001") << 0.0001 << u16(u"0.0001");
    // Fractions switch to exponent form between 0.0001 and 0.00001, and the exponent is padded to
    // at least two digits.
    QTest::newRow("0.00001") << 0.00001 << u16(u"1E-05");
    QTest::newRow("small negative") << -1.5e-7 << u16(u"-1.5E-07");
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << u16(u"1.79769313486232E+308");
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << u16(u"4.94065645841247E-324");
    QTest::newRow("infinity") << kInf << u16(u"INF");
    QTest::newRow("negative infinity") << -kInf << u16(u"-INF");
    QTest::newRow("not a number") << kNaN << u16(u"NaN");
}

void TestNumbers::numberText()
{
    QFETCH(double, number);
    QFETCH(QString, plain);
    QCOMPARE(quorix::plainNumberText(number), plain);
    // A minus sign takes the place of the blank, so -3 stays "-3" while 12 becomes " 12". The same
    // rule gives " INF" and " NaN".
    const QString signed_ = plain.startsWith(u'-') ? plain : u' ' + plain;
    QCOMPARE(quorix::numberText(number), signed_);
}

void TestNumbers::toInt16_data()
{
    // The value column counts only in rows where inRange is true; the zeros in the other rows are
    // fillers.
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<int>("value");

    QTest::newRow("zero") << 0.0 << true << 0;
    QTest::newRow("negative zero") << -0.0 << true << 0;
    QTest::newRow("0.5 to even 0") << 0.5 << true << 0;
    QTest::newRow("1.5 to even 2") << 1.5 << true << 2;
    QTest::newRow("2.5 to even 2") << 2.5 << true << 2;
    QTest::newRow("-0.5 to even 0") << -0.5 << true << 0;
    QTest::newRow("-1.5 to even -2") << -1.5 << true << -2;
    QTest::newRow("-2.5 to even -2") << -2.5 << true << -2;
    QTest::newRow("9.5 to even 10") << 9.5 << true << 10;
    QTest::newRow("10.5 to even 10") << 10.5 << true << 10;
    // Adding 0.5 to this number gives exactly 1.0 in double arithmetic, so rounding by floor(x +
    // 0.5) would return 1 where 0 is right.
    QTest::newRow("just below a half") << 0.49999999999999994 << true << 0;
    QTest::newRow("just above a half") << 2.5000000000000004 << true << 3;
    QTest::newRow("7.3") << 7.3 << true << 7;
    QTest::newRow("-7.7") << -7.7 << true << -8;
    QTest::newRow("largest") << 32767.0 << true << 32767;
    QTest::newRow("32767.4") << 32767.4 << true << 32767;
    // The tie between 32767 and 32768 goes to the even 32768, which does not fit. At the lower end
    // -32768.5 goes to the even -32768 and does fit, so the range has to be checked after
    // rounding.
    QTest::newRow("32767.5 rounds out of range") << 32767.5 << false << 0;
    QTest::newRow("32768") << 32768.0 << false << 0;
    QTest::newRow("smallest") << -32768.0 << true << -32768;
    QTest::newRow("-32768.5 to even -32768") << -32768.5 << true << -32768;
    QTest::newRow("-32768.6") << -32768.6 << false << 0;
    QTest::newRow("-32769") << -32769.0 << false << 0;
    QTest::newRow("1e10") << 1e10 << false << 0;
    QTest::newRow("-1e300") << -1e300 << false << 0;
    QTest::newRow("not a number") << kNaN << false << 0;
    QTest::newRow("infinity") << kInf << false << 0;
    QTest::newRow("negative infinity") << -kInf << false << 0;
}

void TestNumbers::toInt16()
{
    QFETCH(double, number);
    QFETCH(bool, inRange);
    QFETCH(int, value);

    const std::optional<std::int16_t> result = quorix::toInt16(number);
    QCOMPARE(result.has_value(), inRange);
    // An empty result holds no value to read, so the comparison is skipped for it.
    if (inRange)
        QCOMPARE(int(*result), value);
}

void TestNumbers::intIsFloor_data()
{
    // Int() rounds towards minus infinity, not towards zero, so -6.997 gives -7. The result
    // remains a double, and 1e300 passes through without being narrowed.
    QTest::addColumn<double>("number");
    QTest::addColumn<double>("whole");

    QTest::newRow("6.997") << 6.997 << 6.0;
    QTest::newRow("-0.5") << -0.5 << -1.0;
    QTest::newRow("-6.997") << -6.997 << -7.0;
    QTest::newRow("whole") << 3.0 << 3.0;
    QTest::newRow("negative whole") << -3.0 << -3.0;
    QTest::newRow("just below one") << 0.9999999999999999 << 0.0;
    QTest::newRow("beyond 16 bits") << 1e300 << 1e300;
}

void TestNumbers::intIsFloor()
{
    QFETCH(double, number);
    QFETCH(double, whole);
    COMPARE_EXACTLY(quorix::Int(number), whole);
}

void TestNumbers::dateAndTime_data()
{
    // The date text is month, day, year: 5 March 2014 gives 03-05-2014. Both parts and the hours
    // have two digits, and the year is padded to four.
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");

    QTest::newRow("five past two in the afternoon")
        << QDateTime(QDate(2014, 3, 5), QTime(14, 5, 0)) << u16(u"03-05-2014") << u16(u"14:05:00");
    QTest::newRow("midnight") << QDateTime(QDate(2020, 12, 31), QTime(0, 0, 0)) << u16(u"12-31-2020")
                              << u16(u"00:00:00");
    QTest::newRow("last second of the day")
        << QDateTime(QDate(1999, 1, 1), QTime(23, 59, 59)) << u16(u"01-01-1999") << u16(u"23:59:59");
    QTest::newRow("milliseconds dropped")
        << QDateTime(QDate(2024, 2, 29), QTime(9, 8, 7, 999)) << u16(u"02-29-2024") << u16(u"09:08:07");
    QTest::newRow("three-digit year") << QDateTime(QDate(999, 7, 4), QTime(12, 0)) << u16(u"07-04-0999")
                                      << u16(u"12:00:00");
    // The moment's own clock time, not converted to the local zone.
    QTest::newRow("UTC moment") << QDateTime(QDate(2014, 3, 5), QTime(23, 30), Qt::UTC) << u16(u"03-05-2014")
                                << u16(u"23:30:00");
    // An invalid moment gives empty text for date and time instead of a made-up value.
    QTest::newRow("invalid") << QDateTime() << QString() << QString();
}

void TestNumbers::dateAndTime()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QCOMPARE(quorix::dateText(moment), date);
    QCOMPARE(quorix::timeText(moment), time);
}

void TestNumbers::clockIsReadOncePerText()
{
    // The overloads that take a clock are tested here. The count goes to 1 and then 2, one read
    // for each text, so a text cannot mix parts of two different moments.
    const FakeClock clock(QDateTime(QDate(2014, 3, 5), QTime(14, 5, 9)));
    QCOMPARE(quorix::dateText(clock), u16(u"03-05-2014"));
    QCOMPARE(clock.reads, 1);
    QCOMPARE(quorix::timeText(clock), u16(u"14:05:09"));
    QCOMPARE(clock.reads, 2);
}

void TestNumbers::systemClockIsNow()
{
    // The bounds are inclusive because all three readings may fall in the same millisecond. The
    // test relies on the system time not being set back while it runs.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = SystemClock().now();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(before <= now);
    QVERIFY(now <= after);
    QCOMPARE(now.timeSpec(), Qt::LocalTime);
}

// This main function creates no GUI application, so the tests here cannot use widgets.
QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
