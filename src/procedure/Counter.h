#pragma once

#include <QString>

#include <optional>

namespace quorix::procedure {

// The rules of the counter control. Its text is empty or the decimal text of
// a count; an empty text counts as 0.

// The count a counter's text stands for.
double counterValue(const QString &text);

// The text after "+": one more, written with the blank of numberText (" 1").
// There is no upper limit.
QString counterAfterPlus(const QString &text);

// The text after "-": one less, or no value when the count is not above 0,
// so the text stays as it is ("" and " 0" alike).
std::optional<QString> counterAfterMinus(const QString &text);

// The text after the box loses the focus: the count without the blank ("3"),
// or no value for an empty text, which stays empty.
std::optional<QString> counterAfterLeaving(const QString &text);

} // namespace quorix::procedure
