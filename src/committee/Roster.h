#pragma once

// The committee's delegations, in the order the chair sets, and the roll
// call by name.
//
// A view shows a Roster directly: it is a list model whose rows are the
// delegations. Qt::DisplayRole and Qt::EditRole give the name;
// AttendanceRole the state (an int of Attendance); AttendanceTextRole its
// words ("出席", empty for not called); Qt::AccessibleTextRole the name and
// the state together for screen readers. setData on Qt::EditRole renames,
// on AttendanceRole sets the state.
//
// Every change that can be refused (add, rename) returns an Outcome: empty
// `refusal` when done, otherwise the reason in the chair's words and
// nothing changed. Moves and removals out of range do nothing and return
// false. changed() follows every change of names, order or states, so a
// window and the store (RosterStore) need listen to one signal only.
//
//     Roster roster;
//     roster.add(QStringLiteral("法国"));
//     roster.setAttendance(0, Attendance::PresentAndVoting);
//     roster.counts().present();        // 1
//     roster.rollCallEntry();           // "点名：出席 1 个代表团（其中出席并投票 1 个），无缺席。"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorix::committee {

enum class Attendance {
    NotCalled, // not yet called in this roll call
    Present, // 出席
    PresentAndVoting, // 出席并投票: may not abstain in a vote by name
    Absent, // 缺席
};

// The words for a state: "出席", "出席并投票", "缺席"; "未点名" for not called.
QString attendanceText(Attendance attendance);

struct Delegation {
    QString name;
    Attendance attendance = Attendance::NotCalled;
    bool operator==(const Delegation &) const = default;
};

// What a change that may be refused did.
struct Outcome {
    QString refusal; // empty when done
    bool ok() const { return refusal.isEmpty(); }
};

// The longest name, in characters (code points).
constexpr int longestName = 100;

struct Counts {
    int notCalled = 0;
    int present = 0; // 出席 alone
    int presentAndVoting = 0;
    int absent = 0;
    // What the roll call panel's "出席" counter takes: 出席 and 出席并投票.
    int presentInAll() const { return present + presentAndVoting; }
    int total() const { return notCalled + present + presentAndVoting + absent; }
};

class Roster : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        AttendanceRole = Qt::UserRole + 1,
        AttendanceTextRole,
    };

    explicit Roster(QObject *parent = nullptr);

    // The name as it would be kept: blanks at either end dropped. Refused
    // when empty, blanks only, holding a line break or another control
    // character (a tab), over longestName characters, or the same as another
    // delegation's (letters' case aside). `ignoreRow` is the row being
    // renamed, which may keep its own name.
    Outcome checkName(const QString &name, int ignoreRow = -1) const;
    static QString keptName(const QString &name);

    int count() const { return int(m_delegations.size()); }
    const Delegation &at(int row) const { return m_delegations.at(size_t(row)); }
    const std::vector<Delegation> &delegations() const { return m_delegations; }
    QStringList names() const;
    // The row of a name (letters' case aside, blanks at the ends ignored), or -1.
    int indexOf(const QString &name) const;

    // Added at the end, not yet called.
    Outcome add(const QString &name);
    Outcome rename(int row, const QString &name);
    bool remove(int row);
    bool moveUp(int row);
    bool moveDown(int row);
    // Chinese names in pinyin order, as the zh_CN collator gives; states
    // stay with their names.
    void sortByName();
    // Everything replaced, as read back by RosterStore: names that would be
    // refused are left out and counted in the result.
    int replaceAll(const std::vector<Delegation> &delegations);
    void clear();

    bool setAttendance(int row, Attendance attendance);
    // 全部出席: every delegation present (those present and voting stay so).
    void setAllPresent();
    // A new roll call: every delegation back to not called.
    void resetAttendance();
    Counts counts() const;

    // The record's entry for the roll call as it stands, without the stamp
    // (the record's submit path adds it):
    //   "点名：出席 18 个代表团（其中出席并投票 5 个），缺席 2 个：甲、乙。"
    // without the bracket when none is present and voting; "无缺席" in place
    // of the absent part when none is absent; and, when some were not
    // called, "，未点名 3 个：丙、丁、戊" before the full stop.
    QString rollCallEntry() const;

    // The list model.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void changed();

private:
    bool moveRow(int from, int to);

    std::vector<Delegation> m_delegations;
};

} // namespace quorix::committee
