#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QDateTime;

namespace quorix {

class Clock;

// The number a text begins with. Blanks, tabs and line feeds are skipped
// wherever they stand; then an optional sign, digits, an optional decimal
// point with digits and an optional exponent are read, up to the first other
// character. A text without a number gives 0: " 12" -> 12, "11 " -> 11,
// "12abc" -> 12, "" -> 0, "1 2" -> 12, "1e" -> 1. A carriage return is not a
// blank and ends the number. A number too large for a double gives
// +/-infinity ("1e400"); one too small gives 0 or the nearest subnormal.
// Negative zero ("-0") gives plain 0. Independent of the C locale.
double textValue(const QString &text);

// Decimal text of a number with a blank in the sign's place for zero and
// positive numbers: 12 -> " 12", -3 -> "-3", 0 -> " 0", -0.0 -> " 0". At
// most 15 significant digits, no trailing zeros, so whole numbers below 1E+15
// have all their digits and no decimal point: 0.5 -> " 0.5". From 1E+15 up
// and below 0.0001 the form is 1E+20, 1.5E-07. Infinity is "INF" (" INF",
// "-INF"), not-a-number " NaN". Independent of the C locale.
QString numberText(double number);

// numberText without the leading blank: 12 -> "12".
QString plainNumberText(double number);

// "MM-DD-YYYY" and "HH:MM:SS" (24-hour clock) of a moment, in the moment's
// own time zone; milliseconds are dropped. An invalid moment gives "".
QString dateText(const QDateTime &moment);
QString timeText(const QDateTime &moment);

// The same of the clock's current moment.
QString dateText(const Clock &clock);
QString timeText(const Clock &clock);

// Rounds to the nearest whole number, halves to the even neighbour. A result
// outside -32768..32767 (or a value that is not a number) gives no value, so
// the caller decides what an out-of-range count means.
std::optional<std::int16_t> toInt16(double number);

// The whole part as the floor: Int(6.997) is 6, Int(-0.5) is -1.
double Int(double number);

} // namespace quorix
