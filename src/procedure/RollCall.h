#pragma once

#include <QString>

#include <cstdint>

namespace quorix::procedure {

// The vote thresholds for a number present.
struct Thresholds {
    double simpleMajority = 0;
    double twoThirds = 0;
    double twentyPercent = 0;
};

// Computed in doubles, one operation at a time, in this order:
// Int(n / 2 + 0.5), Int(n / 3 * 2 + 0.33) and Int(n / 5 + 0.2). For a whole
// n of 0 or more these are (n + 1) div 2, (2 n) div 3 and (n + 1) div 5.
Thresholds thresholds(double present);

// The roll call goes ahead unless both counters are untouched. Any non-zero
// flag counts as true.
bool rollCallProceeds(std::int16_t presentNotSet, std::int16_t absentNotSet);

// The three lines the roll call panel shows, parted by CR LF, each number
// after a full-width colon and the blank of numberText:
// "简单多数： 6", "2/3多数： 8", "20%： 2".
QString thresholdsText(const Thresholds &result);

} // namespace quorix::procedure
