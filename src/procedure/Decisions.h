#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace quorix::procedure {

enum class Majority { Half, TwoThirds };

// What a decision reads from one counter: whether it is untouched (any
// non-zero flag counts as true) and its count.
struct Count {
    std::int16_t notSet = -1;
    double value = 0;
};

// The vote panel: the record line for an item decided by yes and no votes,
// or no value when the item text is empty or neither counter was touched.
// 1/2 passes when yes >= no (a tie passes), 2/3 when yes >= 2 * no.
// Abstentions take no part. The line is a line break, the item as typed and
// the result, e.g. "\r\n动议 以1/2多数表决通过".
std::optional<QString> voteDecision(const QString &item, Count yes, Count no, Majority majority);

// The agenda panel: the record line naming the topic taken up, or no value
// when either topic text is empty or neither counter was touched. 1/2 takes
// the first topic when first >= second (a tie goes to the first), 2/3 when
// first >= 2 * second; otherwise the second topic, even with fewer votes.
std::optional<QString> agendaDecision(
    const QString &firstTopic, const QString &secondTopic, Count first, Count second, Majority majority);

} // namespace quorix::procedure
