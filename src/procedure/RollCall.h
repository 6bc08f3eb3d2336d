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

// The simple majority is computed in doubles as Int(n / 2 + 0.5), which for
// a whole n of 0 or more is (n + 1) div 2: a tie passes the vote panel's 1/2
// rule, so half of those present carries a vote.
// The 2/3 value is the smallest whole number at least two thirds of n, and
// the 20% value the smallest at least a fifth of n: with any fewer votes in
// favour, the rest against, the vote panel's 2/3 rule (yes >= 2 no) fails.
// For a whole n these are (2 n + 2) div 3 and (n + 4) div 5.
Thresholds thresholds(double present);

// The roll call goes ahead unless both counters are untouched. Any non-zero
// flag counts as true.
bool rollCallProceeds(std::int16_t presentNotSet, std::int16_t absentNotSet);

// The three lines the roll call panel shows, parted by CR LF, each number
// after a full-width colon and the blank of numberText:
// "简单多数： 6", "2/3多数： 8", "20%： 2".
QString thresholdsText(const Thresholds &result);

} // namespace quorix::procedure
