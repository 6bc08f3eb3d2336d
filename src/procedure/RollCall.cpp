#include "procedure/RollCall.h"

#include "common/Numbers.h"

namespace quorix::procedure {

Thresholds thresholds(double present)
{
    // 0.33 is the double nearest 0.33, not a third: with it the 2/3 figure
    // is the whole part of two thirds of n.
    Thresholds result;
    const double half = present / 2;
    result.simpleMajority = Int(half + 0.5);
    const double third = present / 3;
    const double twoThirds = third * 2;
    result.twoThirds = Int(twoThirds + 0.33);
    const double fifth = present / 5;
    result.twentyPercent = Int(fifth + 0.2);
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
