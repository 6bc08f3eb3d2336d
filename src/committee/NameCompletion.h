#pragma once

// The names that complete what the chair typed on a line of the speakers
// list, from the roster: first those that begin with it (letters' case
// aside), in the roster's order, then those the roster's filter finds
// (a part of a Chinese or English name, pinyin initials: "mg" gives 美国).
//
//     NameCompletion completion;
//     completion.setNames({QStringLiteral("美国"), QStringLiteral("法国")});
//     completion.completing(QStringLiteral("mg"));   // {"美国"}

#include "committee/MemberStates.h"

#include <QString>
#include <QStringList>

namespace quorix::committee {

class NameCompletion {
public:
    // The roster's names, in its order; the same names again change nothing.
    void setNames(const QStringList &names);
    const QStringList &names() const { return m_names; }

    // None for a blank text and for one that is a name already, as typed.
    QStringList completing(const QString &typed);

private:
    QStringList m_names;
    NameFilter m_filter;
};

} // namespace quorix::committee
