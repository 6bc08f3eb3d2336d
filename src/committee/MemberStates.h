#pragma once

// The 193 member states of the United Nations, to pick delegations from:
// each with its official Chinese short name, its English short name and the
// pinyin initials of its Chinese name ("阿富汗", "Afghanistan", "afh"), in
// the order of the English names, as the United Nations lists them.
//
// NameFilter finds entries as the chair types: a Chinese name by any part
// of it, an English name by any part without regard to case or accents
// ("cote" finds Côte d'Ivoire), an other name likewise ("turkey" finds
// 土耳其), and pinyin initials from the start ("zg" finds 中国). Its keys are made once; a filter is one pass over
// them, and a text that extends the previous one ("zg" after "z") looks only at what the previous one found, so typing
// stays quick for thousands of names.
//
//     NameFilter filter(memberStates());
//     for (int i : filter.matching(QStringLiteral("mg")))
//         memberStates().at(i).chinese;     // 美国, 蒙古, …

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace quorix::committee {

struct MemberState {
    QString chinese;
    QString english;
    QString initials; // lower-case ASCII, one letter for each Chinese character
    // Other names a chair may type: the United Nations' longer Chinese form
    // (大韩民国), a former or common English one (Turkey, Ivory Coast). The
    // filter and findMemberState know them; the roster takes the names above.
    QStringList otherNames = {};
};

// All of them, made once.
const std::vector<MemberState> &memberStates();

// The member state of a Chinese, English or other name (case and accents
// aside), or nullptr.
const MemberState *findMemberState(const QString &name);

class NameFilter {
public:
    NameFilter() = default;
    explicit NameFilter(std::span<const MemberState> entries);
    // A roster's names: a name that is a member state's (in Chinese or in
    // English) is found by its other name and its initials as well.
    explicit NameFilter(const QStringList &names);

    int size() const { return int(m_keys.size()); }
    // The rows that match, in order; all for an empty or blank text.
    std::vector<int> matching(const QString &text);
    // How many entries the last matching() looked at.
    int lastExamined() const { return m_examined; }

private:
    struct Key {
        QString folded; // every name of the entry, folded, parted by line breaks
        QString initials;
    };
    void add(const QString &names, const QString &initials);

    std::vector<Key> m_keys;
    QString m_lastText;
    std::vector<int> m_lastFound;
    bool m_haveLast = false;
    int m_examined = 0;
};

// Lower case without accents, for matching ("Türkiye" is "turkiye").
QString foldedForMatching(const QString &text);

} // namespace quorix::committee
