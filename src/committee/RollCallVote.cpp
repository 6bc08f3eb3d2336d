/*
 * Calls voters one by one and records their answers. No position is stored: current() works out
 * from the answers alone who is called next, so a correction or a vote read back part-way has
 * nothing else to keep in step. answer() and setAnswer() both ask refusalFor() about abstaining,
 * then write to m_voters and emit dataChanged before changed(). tally() and entry() count afresh
 * from m_voters. Rows are fixed at construction, so the model sends no insert, remove or reset
 * signals.
 */
#include "committee/RollCallVote.h"

#include <QStringList>

#include <utility>

namespace quorix::committee {

QString voteAnswerText(VoteAnswer answer)
{
    switch (answer) {
    case VoteAnswer::None:
        return {};
    case VoteAnswer::Passed:
        return QStringLiteral("过");
    case VoteAnswer::Yes:
        return QStringLiteral("赞成");
    case VoteAnswer::No:
        return QStringLiteral("反对");
    case VoteAnswer::Abstain:
        return QStringLiteral("弃权");
    }
    return {};
}

namespace {

std::vector<Voter> votersOf(const std::vector<Delegation> &delegations)
{
    std::vector<Voter> voters;
    for (const Delegation &each : delegations) {
        // The comparison sets mayAbstain: true for Present, false for PresentAndVoting. Others get
        // no row, so rows here can differ from the roster's: with 甲 absent and 乙 present, 乙 is row
        // 0.
        if (each.attendance == Attendance::Present || each.attendance == Attendance::PresentAndVoting)
            voters.push_back({each.name, each.attendance == Attendance::Present, VoteAnswer::None});
    }
    return voters;
}

bool isFinalAnswer(VoteAnswer answer)
{
    return answer == VoteAnswer::Yes || answer == VoteAnswer::No || answer == VoteAnswer::Abstain;
}

} // namespace

RollCallVote::RollCallVote(const std::vector<Delegation> &delegations, QString item, QObject *parent)
    : RollCallVote(votersOf(delegations), std::move(item), parent)
{
}

RollCallVote::RollCallVote(std::vector<Voter> voters, QString item, QObject *parent)
    : QAbstractListModel(parent)
    , m_voters(std::move(voters))
    , m_item(std::move(item))
{
}

int RollCallVote::current() const
{
    // Two passes, so that a voter not yet called comes before one that passed. With the answers
    // Yes, Passed, None this gives row 2; once that row has answered, the second loop gives row 1.
    for (size_t i = 0; i < m_voters.size(); ++i)
        if (m_voters[i].answer == VoteAnswer::None)
            return int(i);
    for (size_t i = 0; i < m_voters.size(); ++i)
        if (m_voters[i].answer == VoteAnswer::Passed)
            return int(i);
    return -1;
}

bool RollCallVote::calledAgain() const
{
    // current() gives a Passed row only when no None is left, so Passed at that row means the
    // second call.
    const int at = current();
    return at >= 0 && m_voters[size_t(at)].answer == VoteAnswer::Passed;
}

Outcome RollCallVote::refusalFor(int row, VoteAnswer answer) const
{
    // Both callers check the row first; at() would throw on a bad one.
    const Voter &voter = m_voters.at(size_t(row));
    if (answer == VoteAnswer::Abstain && !voter.mayAbstain)
        return {QStringLiteral("“%1”点名时为出席并投票，不能弃权。").arg(voter.name)};
    return {};
}

Outcome RollCallVote::answer(VoteAnswer answer)
{
    const int at = current();
    if (at < 0)
        return {QStringLiteral("所有代表团都已表决。")};
    Voter &voter = m_voters[size_t(at)];
    if (answer == VoteAnswer::None)
        return {QStringLiteral("请为“%1”选择赞成、反对或弃权。").arg(voter.name)};
    // A second pass would change nothing, and current() would give the same row again without end.
    if (answer == VoteAnswer::Passed && voter.answer == VoteAnswer::Passed)
        return {QStringLiteral("“%1”已经过过一次，这次须表决。").arg(voter.name)};
    if (Outcome refused = refusalFor(at, answer); !refused.ok())
        return refused;
    // This write alone moves the vote on, since current() reads the answers.
    voter.answer = answer;
    const QModelIndex changedAt = index(at);
    emit dataChanged(changedAt, changedAt, {AnswerRole, AnswerTextRole, Qt::AccessibleTextRole});
    emit changed();
    return {};
}

Outcome RollCallVote::setAnswer(int row, VoteAnswer answer)
{
    if (row < 0 || row >= count())
        return {QStringLiteral("没有这个代表团。")};
    // Corrections cannot reopen a call: None or Passed would put the row back among those waiting.
    if (!isFinalAnswer(answer))
        return {QStringLiteral("只能改为赞成、反对或弃权。")};
    if (Outcome refused = refusalFor(row, answer); !refused.ok())
        return refused;
    // The row may be one not called yet; current() then passes over it.
    Voter &voter = m_voters[size_t(row)];
    if (voter.answer != answer) {
        voter.answer = answer;
        const QModelIndex changedAt = index(row);
        emit dataChanged(changedAt, changedAt, {AnswerRole, AnswerTextRole, Qt::AccessibleTextRole});
        emit changed();
    }
    return {};
}

// Each voter is counted once, so the four numbers add up to count().
Tally RollCallVote::tally() const
{
    Tally tally;
    for (const Voter &each : m_voters) {
        switch (each.answer) {
        case VoteAnswer::Yes:
            ++tally.yes;
            break;
        case VoteAnswer::No:
            ++tally.no;
            break;
        case VoteAnswer::Abstain:
            ++tally.abstain;
            break;
        case VoteAnswer::None:
        case VoteAnswer::Passed:
            ++tally.waiting;
            break;
        }
    }
    return tally;
}

QString RollCallVote::entry() const
{
    QStringList yes;
    QStringList no;
    QStringList abstain;
    QStringList waiting;
    for (const Voter &each : m_voters) {
        switch (each.answer) {
        case VoteAnswer::Yes:
            yes.append(each.name);
            break;
        case VoteAnswer::No:
            no.append(each.name);
            break;
        case VoteAnswer::Abstain:
            abstain.append(each.name);
            break;
        case VoteAnswer::None:
        case VoteAnswer::Passed:
            waiting.append(each.name);
            break;
        }
    }
    // Gives "赞成 2 票：甲、乙", or "弃权 0 票" without a colon when there are no names. The names are added
    // after arg() has run, so a "%1" inside a name stays as it is.
    const auto part = [](const QString &words, const QString &unit, const QStringList &names) {
        QString text = QStringLiteral("%1 %2 %3").arg(words).arg(names.size()).arg(unit);
        if (!names.isEmpty())
            text += QStringLiteral("：") + names.join(QStringLiteral("、"));
        return text;
    };
    QString entry = QStringLiteral("唱名表决：");
    // The item as typed, closed by a full stop unless it ends in its own.
    if (!m_item.isEmpty()) {
        entry += m_item;
        if (!QStringLiteral("。！？.!?").contains(m_item.back()))
            entry += u'。';
    }
    const QString separator = QStringLiteral("；");
    entry += part(QStringLiteral("赞成"), QStringLiteral("票"), yes) + separator +
        part(QStringLiteral("反对"), QStringLiteral("票"), no) + separator +
        part(QStringLiteral("弃权"), QStringLiteral("票"), abstain);
    if (!waiting.isEmpty())
        entry += separator + part(QStringLiteral("未表决"), QStringLiteral("个"), waiting);
    return entry + QStringLiteral("。");
}

int RollCallVote::rowCount(const QModelIndex &parent) const
{
    // Rows exist only under the invalid root index; a valid parent is a voter, which has no
    // children.
    return parent.isValid() ? 0 : count();
}

QVariant RollCallVote::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Voter &voter = m_voters.at(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return voter.name;
    case AnswerRole:
        return int(voter.answer);
    case AnswerTextRole:
        return voteAnswerText(voter.answer);
    case Qt::AccessibleTextRole:
        return voter.answer == VoteAnswer::None ? voter.name
                                                : voter.name + QStringLiteral("，") + voteAnswerText(voter.answer);
    default:
        return {};
    }
}

QHash<int, QByteArray> RollCallVote::roleNames() const
{
    // Starting from the base class's names keeps "display" and the others available to QML.
    QHash<int, QByteArray> roles = QAbstractListModel::roleNames();
    roles.insert(AnswerRole, "answer");
    roles.insert(AnswerTextRole, "answerText");
    return roles;
}

} // namespace quorix::committee
