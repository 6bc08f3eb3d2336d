/*
 * Turns two counts into a line for the record. Both public functions first refuse empty texts and
 * untouched counters, then leave the comparison to carries, so votes and topics follow the same
 * majority rule.
 */
#include "procedure/Decisions.h"

namespace quorix::procedure {

namespace {

bool bothUntouched(const Count &a, const Count &b)
{
    // One touched counter is enough to go on; the other then enters with the value it holds.
    return a.notSet != 0 && b.notSet != 0;
}

// Whether the first count wins over the second by the majority.
bool carries(double first, double second, Majority majority)
{
    if (majority == Majority::Half)
        return first >= second;
    // 5 against 3 fails here, as 5 < 6, though it wins by half; 0 against 0 carries under both.
    return first >= 2 * second;
}

} // namespace

std::optional<QString> voteDecision(const QString &item, Count yes, Count no, Majority majority)
{
    if (item.isEmpty() || bothUntouched(yes, no))
        return std::nullopt;
    const bool passed = carries(yes.value, no.value, majority);
    QString result;
    if (majority == Majority::Half)
        result = passed ? QStringLiteral(" 以1/2多数表决通过") : QStringLiteral(" 1/2多数表决未通过！");
    else
        result = passed ? QStringLiteral(" 以2/3多数表决通过") : QStringLiteral(" 2/3多数表决未通过！");
    return QStringLiteral("\r\n") + item + result;
}

std::optional<QString> agendaDecision(
    const QString &firstTopic, const QString &secondTopic, Count first, Count second, Majority majority)
{
    if (firstTopic.isEmpty() || secondTopic.isEmpty() || bothUntouched(second, first))
        return std::nullopt;
    const QString &chosen = carries(first.value, second.value, majority) ? firstTopic : secondTopic;
    return QStringLiteral("\r\n进行议题 ") + chosen;
}

} // namespace quorix::procedure
