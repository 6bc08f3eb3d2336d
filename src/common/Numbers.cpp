#include "common/Numbers.h"

#include "common/Clock.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <system_error>

namespace quorix {

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Walks a text with the blanks left out, so that "1 2" reads like "12".
class BlankSkipper {
public:
    explicit BlankSkipper(const QString &text)
        : m_text(text)
    {
        skip();
    }

    // The current character, or 0 at the end (0 is never part of a number).
    char16_t peek() const { return m_pos < m_text.size() ? m_text.at(m_pos).unicode() : u'\0'; }
    void next()
    {
        ++m_pos;
        skip();
    }

private:
    void skip()
    {
        while (m_pos < m_text.size() && isBlank(m_text.at(m_pos).unicode()))
            ++m_pos;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

// Exponents beyond this are all overflow or underflow anyway; capping them
// keeps the arithmetic below far from integer overflow.
constexpr long long kExponentCap = 1'000'000'000'000'000LL;

QString latin1(const char *begin, const char *end)
{
    return QString::fromLatin1(begin, end - begin);
}

// Zero-padded decimal of a non-negative field, written at out.
void putDigits(char16_t *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
}

// Two-digit fields joined by a separator: "03-05", "14:05:00".
QString twoDigitFields(std::initializer_list<int> fields, char16_t separator)
{
    QString text;
    text.reserve(qsizetype(fields.size()) * 3);
    for (const int field : fields) {
        if (!text.isEmpty())
            text += separator;
        char16_t digits[2];
        putDigits(digits, field, 2);
        text += QStringView(digits, 2);
    }
    return text;
}

// Years outside 0..9999 do not fit the fixed form; they keep all their digits.
QString yearText(int year)
{
    if (year >= 0 && year <= 9999) {
        char16_t digits[4];
        putDigits(digits, year, 4);
        return QString(reinterpret_cast<const QChar *>(digits), 4);
    }
    return QString::number(year);
}

} // namespace

double textValue(const QString &text)
{
    BlankSkipper cursor(text);

    // The number is gathered without its decimal point: the digits, then
    // "e" and the exponent corrected by the count of fraction digits. This
    // form means the same in every C locale, so strtod can read it too.
    std::string number;
    if (cursor.peek() == u'+' || cursor.peek() == u'-') {
        if (cursor.peek() == u'-')
            number += '-';
        cursor.next();
    }

    long long digitCount = 0;
    long long fractionDigits = 0;
    while (isDigit(cursor.peek())) {
        number += char(cursor.peek());
        ++digitCount;
        cursor.next();
    }
    if (cursor.peek() == u'.') {
        cursor.next();
        while (isDigit(cursor.peek())) {
            number += char(cursor.peek());
            ++digitCount;
            ++fractionDigits;
            cursor.next();
        }
    }
    if (digitCount == 0)
        return 0.0;

    long long exponent = 0;
    if (cursor.peek() == u'e' || cursor.peek() == u'E') {
        cursor.next();
        bool negativeExponent = false;
        if (cursor.peek() == u'+' || cursor.peek() == u'-') {
            negativeExponent = cursor.peek() == u'-';
            cursor.next();
        }
        // An 'e' without digits is not part of the number ("1e" is 1), and
        // nothing after it is read, so the cursor need not step back.
        while (isDigit(cursor.peek())) {
            exponent = std::min(exponent * 10 + (cursor.peek() - u'0'), kExponentCap);
            cursor.next();
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    number += 'e';
    number += std::to_string(exponent - fractionDigits);

    double value = 0.0;
    const char *begin = number.data();
    const char *end = begin + number.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and on underflow
        // (some libraries also on subnormals); strtod gives +/-infinity,
        // 0 or the subnormal.
        value = std::strtod(number.c_str(), nullptr);
    } else if (ec != std::errc() || ptr != end) {
        return 0.0; // not reached: the gathered form is always well formed
    }
    // "-0" and underflowing negatives read as plain 0.
    return value == 0.0 ? 0.0 : value;
}

QString plainNumberText(double number)
{
    if (std::isnan(number))
        return QStringLiteral("NaN");
    if (std::isinf(number))
        return number > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    // 15 significant digits, trailing zeros dropped, exponent form from
    // 1E+15 up and below 0.0001: printf's %.15G, without its locale.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::general, 15);
    std::replace(buffer, result.ptr, 'e', 'E');
    QString digits = latin1(buffer, result.ptr);
    if (number < 0.0) // -0.0 compares equal to 0 and prints as "0"
        digits.prepend(u'-');
    return digits;
}

QString numberText(double number)
{
    QString text = plainNumberText(number);
    if (!text.startsWith(u'-'))
        text.prepend(u' ');
    return text;
}

QString dateText(const QDateTime &moment)
{
    if (!moment.isValid())
        return QString();
    const QDate date = moment.date();
    return twoDigitFields({date.month(), date.day()}, u'-') + u'-' + yearText(date.year());
}

QString timeText(const QDateTime &moment)
{
    if (!moment.isValid())
        return QString();
    const QTime time = moment.time();
    return twoDigitFields({time.hour(), time.minute(), time.second()}, u':');
}

QString dateText(const Clock &clock)
{
    return dateText(clock.now());
}

QString timeText(const Clock &clock)
{
    return timeText(clock.now());
}

std::optional<std::int16_t> toInt16(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    // remainder() rounds its quotient to the nearest whole number with halves
    // to even, and the subtraction is exact, so this is the rounded value
    // whatever the floating-point rounding mode.
    const double whole = number - std::remainder(number, 1.0);
    // Checked in floating point before any conversion: an out-of-range cast
    // would be undefined behaviour.
    if (whole < -32768.0 || whole > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

double Int(double number)
{
    return std::floor(number);
}

} // namespace quorix
