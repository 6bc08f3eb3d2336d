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
// "12abc" -> 12, "" -> 0.
double textValue(const QString &text);

// Decimal text of a number with a blank in the sign's place for zero and
// positive numbers: 12 -> " 12", -3 -> "-3", 0 -> " 0". Whole numbers have no
// decimal point.
QString numberText(double number);

// numberText without the leading blank: 12 -> "12".
QString plainNumberText(double number);

// "MM-DD-YYYY" and "HH:MM:SS" (24-hour clock) of a moment.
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
