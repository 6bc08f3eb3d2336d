#include "procedure/RollCall.h"

#include "common/Numbers.h"

#include <cmath>

namespace quorix::procedure {

Thresholds thresholds(double present)
{
    Thresholds result;
    const double half = present / 2;
    result.simpleMajority = Int(half + 0.5);
    // A counter holds whole numbers: 2 n is exact, and below 2^50 a quotient
    // that is not whole never rounds to a whole number, so the ceiling is
    // exact.
    result.twoThirds = std::ceil(present * 2 / 3);
    result.twentyPercent = std::ceil(present / 5);
    return result;
}

bool rollCallProceeds(std::int16_t presentNotSet, std::int16_t absentNotSet)
{
    return !(presentNotSet != 0 && absentNotSet != 0);
}

QString thresholdsText(const Thresholds &result)
{
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("简单多数：") + numberText(result.simpleMajority) + lineBreak + QStringLiteral("2/3多数：") +
        numberText(result.twoThirds) + lineBreak + QStringLiteral("20%：") + numberText(result.twentyPercent);
}

} // namespace quorix::procedure
