/*
 * Holds the delegations and tells views and listeners of each change. add(), rename() and
 * replaceAll() pass names through checkName() and store what keptName() gives, so stored names are
 * trimmed and differ even with case aside; indexOf() and sortByName() rely on that. Each change is
 * wrapped in the model signals that fit it, and changed() comes last, when the new state can be
 * read. Calls that alter nothing emit nothing, except replaceAll(), which resets regardless.
 * counts() and rollCallEntry() are worked out from m_delegations at each call.
 */
#include "committee/Roster.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace quorix::committee {

namespace {

// U+2028 and U+2029 are separators by Unicode category, not control characters, so checkName()'s
// control character test alone would let them through.
bool isLineBreak(char32_t c)
{
    return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Code points, not UTF-16 units: a character outside the basic plane takes two units, and leaving
// out its low surrogate counts it once. One such character and "a" are three units but give 2.
qsizetype characters(const QString &text)
{
    return text.size() - std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

QString namesJoined(const std::vector<const Delegation *> &delegations)
{
    QStringList names;
    names.reserve(qsizetype(delegations.size()));
    for (const Delegation *each : delegations)
        names.append(each->name);
    return names.join(QStringLiteral("、"));
}

} // namespace

QString attendanceText(Attendance attendance)
{
    switch (attendance) {
    case Attendance::NotCalled:
        return QStringLiteral("未点名");
    case Attendance::Present:
        return QStringLiteral("出席");
    case Attendance::PresentAndVoting:
        return QStringLiteral("出席并投票");
    case Attendance::Absent:
        return QStringLiteral("缺席");
    }
    return {};
}

Roster::Roster(QObject *parent)
    : QAbstractListModel(parent)
{
}

QString Roster::keptName(const QString &name)
{
    return name.trimmed();
}

Outcome Roster::checkName(const QString &name, int ignoreRow) const
{
    if (name.isEmpty())
        return {QStringLiteral("代表团名称不能为空。")};
    // Checked before the blanks at the ends go: a line break pasted at the
    // end is as wrong as one in the middle.
    for (const char32_t c : name.toUcs4()) {
        // Tested before the control characters because "\n" is one of those too and would
        // otherwise get the message about tabs.
        if (isLineBreak(c))
            return {QStringLiteral("代表团名称不能含有换行。")};
        if (QChar::category(c) == QChar::Other_Control)
            return {QStringLiteral("代表团名称不能含有制表符或其他控制字符。")};
    }
    // Length and duplicates are judged on the trimmed name, the one that would be stored: 100
    // characters and a trailing blank still pass.
    const QString kept = keptName(name);
    if (kept.isEmpty())
        return {QStringLiteral("代表团名称不能只有空格。")};
    const qsizetype length = characters(kept);
    if (length > longestName)
        return {QStringLiteral("代表团名称不能超过 %1 个字符（这个名称有 %2 个）。").arg(longestName).arg(length)};
    const int found = indexOf(kept);
    // Stored names are distinct, so if the match is ignoreRow itself no other row can match. This
    // lets a rename change only the case of a name. The default of -1 exempts no row.
    if (found >= 0 && found != ignoreRow)
        return {QStringLiteral("名单中已有代表团“%1”。").arg(m_delegations.at(size_t(found)).name)};
    return {};
}

QStringList Roster::names() const
{
    QStringList names;
    names.reserve(count());
    for (const Delegation &each : m_delegations)
        names.append(each.name);
    return names;
}

int Roster::indexOf(const QString &name) const
{
    // Only the argument needs trimming; stored names already are.
    const QString kept = keptName(name);
    for (size_t i = 0; i < m_delegations.size(); ++i)
        if (m_delegations[i].name.compare(kept, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Outcome Roster::add(const QString &name)
{
    Outcome outcome = checkName(name);
    if (!outcome.ok())
        return outcome;
    // The new row's number is the count before the insertion, so this must come before push_back.
    beginInsertRows({}, count(), count());
    m_delegations.push_back({keptName(name), Attendance::NotCalled});
    endInsertRows();
    emit changed();
    return outcome;
}

Outcome Roster::rename(int row, const QString &name)
{
    if (row < 0 || row >= count())
        return {QStringLiteral("没有这个代表团。")};
    Outcome outcome = checkName(name, row);
    if (!outcome.ok())
        return outcome;
    const QString kept = keptName(name);
    // The same name after trimming counts as done, without signals.
    if (kept == m_delegations[size_t(row)].name)
        return outcome;
    m_delegations[size_t(row)].name = kept;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole});
    emit changed();
    return outcome;
}

bool Roster::remove(int row)
{
    if (row < 0 || row >= count())
        return false;
    // Views must hear of the removal while the row still exists, and endRemoveRows() must follow
    // the erase.
    beginRemoveRows({}, row, row);
    m_delegations.erase(m_delegations.begin() + row);
    endRemoveRows();
    emit changed();
    return true;
}

// Both rows must exist and differ. Moving row 0 down to row 1 announces destination 2, since
// "before row 1" is where it already stands.
bool Roster::moveRow(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return false;
    // The model's destination is the row before which it lands, counted
    // before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // A swap equals a move only between neighbours, and moveUp() and moveDown() ask for nothing
    // else. A longer move would need a rotation.
    std::swap(m_delegations[size_t(from)], m_delegations[size_t(to)]);
    endMoveRows();
    emit changed();
    return true;
}

bool Roster::moveUp(int row)
{
    // For row 0 the target is -1, which moveRow() turns down; likewise count() for the last row in
    // moveDown().
    return moveRow(row, row - 1);
}

bool Roster::moveDown(int row)
{
    return moveRow(row, row + 1);
}

void Roster::sortByName()
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    // Digits compare as numbers, so "代表2" comes before "代表10".
    collator.setNumericMode(true);
    // Sorted in a copy: an order that is already right can then return without signals, and the
    // old order stays at hand for mapping the indexes below.
    std::vector<Delegation> sorted = m_delegations;
    // Names the collator holds equal keep a fixed order: by their characters.
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](const Delegation &a, const Delegation &b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    if (sorted == m_delegations)
        return;
    // Sent before persistentIndexList() is read, because views and proxies may create persistent
    // indexes in answer to this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // A view's selection and current row follow their names: each name's
    // new row, found once for all of them.
    QHash<QString, int> rowOf;
    rowOf.reserve(qsizetype(sorted.size()));
    for (size_t i = 0; i < sorted.size(); ++i)
        rowOf.insert(sorted[i].name, int(i));
    // m_delegations must still be in the old order here, as each old row is looked up by its name.
    // If 乙, 甲 becomes 甲, 乙, an index on row 0 finds 乙 and moves to row 1. Distinct names make the
    // lookup unambiguous.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &each : before)
        after.append(index(rowOf.value(m_delegations.at(size_t(each.row())).name)));
    m_delegations = std::move(sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit changed();
}

int Roster::replaceAll(const std::vector<Delegation> &delegations)
{
    beginResetModel();
    m_delegations.clear();
    int dropped = 0;
    for (const Delegation &each : delegations) {
        // Each name is checked against those already taken in, so of two that differ only in case
        // the first stays and the second is counted as dropped.
        if (!checkName(each.name).ok()) {
            ++dropped;
            continue;
        }
        m_delegations.push_back({keptName(each.name), each.attendance});
    }
    endResetModel();
    emit changed();
    return dropped;
}

void Roster::clear()
{
    if (m_delegations.empty())
        return;
    beginResetModel();
    m_delegations.clear();
    endResetModel();
    emit changed();
}

bool Roster::setAttendance(int row, Attendance attendance)
{
    if (row < 0 || row >= count())
        return false;
    Delegation &delegation = m_delegations[size_t(row)];
    // The result says whether the row exists, not whether the state changed: setting the same
    // state again returns true without signals.
    if (delegation.attendance != attendance) {
        delegation.attendance = attendance;
        const QModelIndex at = index(row);
        emit dataChanged(at, at, {AttendanceRole, AttendanceTextRole, Qt::AccessibleTextRole});
        emit changed();
    }
    return true;
}

void Roster::setAllPresent()
{
    bool any = false;
    for (Delegation &each : m_delegations) {
        if (each.attendance == Attendance::NotCalled || each.attendance == Attendance::Absent) {
            each.attendance = Attendance::Present;
            any = true;
        }
    }
    // This also covers an empty roster, for which index(0) and index(count() - 1) below would be
    // invalid.
    if (!any)
        return;
    emit dataChanged(index(0), index(count() - 1), {AttendanceRole, AttendanceTextRole, Qt::AccessibleTextRole});
    emit changed();
}

void Roster::resetAttendance()
{
    bool any = false;
    for (Delegation &each : m_delegations) {
        // The old state has to be read before the next line overwrites it.
        any = any || each.attendance != Attendance::NotCalled;
        each.attendance = Attendance::NotCalled;
    }
    if (!any)
        return;
    emit dataChanged(index(0), index(count() - 1), {AttendanceRole, AttendanceTextRole, Qt::AccessibleTextRole});
    emit changed();
}

Counts Roster::counts() const
{
    Counts counts;
    for (const Delegation &each : m_delegations) {
        switch (each.attendance) {
        case Attendance::NotCalled:
            ++counts.notCalled;
            break;
        case Attendance::Present:
            ++counts.present;
            break;
        case Attendance::PresentAndVoting:
            ++counts.presentAndVoting;
            break;
        case Attendance::Absent:
            ++counts.absent;
            break;
        }
    }
    return counts;
}

QString Roster::rollCallEntry() const
{
    // Pointers into m_delegations avoid copying; they hold because nothing here changes the
    // vector.
    std::vector<const Delegation *> absent;
    std::vector<const Delegation *> notCalled;
    for (const Delegation &each : m_delegations) {
        if (each.attendance == Attendance::Absent)
            absent.push_back(&each);
        else if (each.attendance == Attendance::NotCalled)
            notCalled.push_back(&each);
    }
    // this-> is needed because the local variable hides the method's name from its own initializer
    // on.
    const Counts counts = this->counts();
    QString entry = QStringLiteral("点名：出席 %1 个代表团").arg(counts.presentInAll());
    if (counts.presentAndVoting > 0)
        entry += QStringLiteral("（其中出席并投票 %1 个）").arg(counts.presentAndVoting);
    if (absent.empty())
        entry += QStringLiteral("，无缺席");
    else
        entry += QStringLiteral("，缺席 %1 个：%2").arg(absent.size()).arg(namesJoined(absent));
    if (!notCalled.empty())
        entry += QStringLiteral("，未点名 %1 个：%2").arg(notCalled.size()).arg(namesJoined(notCalled));
    return entry + QStringLiteral("。");
}

int Roster::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant Roster::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Delegation &delegation = m_delegations.at(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return delegation.name;
    case AttendanceRole:
        return int(delegation.attendance);
    case AttendanceTextRole:
        return delegation.attendance == Attendance::NotCalled ? QString() : attendanceText(delegation.attendance);
    case Qt::AccessibleTextRole:
        // Unlike AttendanceTextRole this does not leave out the state of a delegation not yet
        // called: it reads "法国，未点名".
        return delegation.name + QStringLiteral("，") + attendanceText(delegation.attendance);
    default:
        return {};
    }
}

bool Roster::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Only success or failure gets through here; a caller that wants to show why a name was
    // refused must use rename() itself.
    if (role == Qt::EditRole)
        return rename(index.row(), value.toString()).ok();
    if (role == AttendanceRole) {
        bool ok = false;
        const int state = value.toInt(&ok);
        // The range test relies on NotCalled being the first enumerator and Absent the last: 0 to
        // 3 pass. A state added after Absent would be refused until this line is changed.
        if (!ok || state < int(Attendance::NotCalled) || state > int(Attendance::Absent))
            return false;
        return setAttendance(index.row(), Attendance(state));
    }
    return false;
}

Qt::ItemFlags Roster::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable lets a view offer renaming in place, which arrives in setData() with
    // Qt::EditRole.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> Roster::roleNames() const
{
    // The base class's names are kept, so QML delegates can still use "display" for the name.
    QHash<int, QByteArray> roles = QAbstractListModel::roleNames();
    roles.insert(AttendanceRole, "attendance");
    roles.insert(AttendanceTextRole, "attendanceText");
    return roles;
}

} // namespace quorix::committee
