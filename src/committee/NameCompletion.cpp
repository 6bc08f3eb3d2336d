/*
 * Keeps the roster's names beside a filter built from the same list, so a row the filter returns
 * is also an index into m_names.
 */
#include "committee/NameCompletion.h"

namespace quorix::committee {

void NameCompletion::setNames(const QStringList &names)
{
    if (names == m_names)
        return;
    m_names = names;
    m_filter = NameFilter(m_names);
}

QStringList NameCompletion::completing(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    QStringList found;
    for (const QString &name : std::as_const(m_names))
        if (name.startsWith(text, Qt::CaseInsensitive))
            found.append(name);
    // The filter may find names already listed above; contains() keeps them from appearing twice.
    for (const int row : m_filter.matching(text))
        if (!found.contains(m_names.at(row)))
            found.append(m_names.at(row));
    // Typed out in full: nothing is left to complete.
    if (found.size() == 1 && found.first() == text)
        return {};
    return found;
}

} // namespace quorix::committee
