/*
 * Steps and tidies a counter's text: each function parses it with textValue, and the changing ones
 * format the result again.
 */
#include "procedure/Counter.h"

#include "common/Numbers.h"

namespace quorix::procedure {

double counterValue(const QString &text)
{
    return textValue(text);
}

QString counterAfterPlus(const QString &text)
{
    return numberText(textValue(text) + 1);
}

std::optional<QString> counterAfterMinus(const QString &text)
{
    const double count = textValue(text);
    if (!(count > 0))
        return std::nullopt;
    return numberText(count - 1);
}

std::optional<QString> counterAfterLeaving(const QString &text)
{
    // Tested before parsing, since textValue would make the empty text a 0.
    if (text.isEmpty())
        return std::nullopt;
    return plainNumberText(textValue(text));
}

} // namespace quorix::procedure
