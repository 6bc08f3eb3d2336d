#pragma once

// A vote by name (唱名表决) on one item: the delegations present, in the
// roster's order, are called one by one. Each answers 赞成, 反对 or 弃权,
// or passes; one that passed is called again once the list is through, and
// must then answer. A delegation present and voting may not abstain.
//
// The vote takes its list of voters when it starts: a roster changed
// afterwards does not change who votes. It is a list model of the voters
// (Qt::DisplayRole the name, AnswerRole an int of VoteAnswer,
// AnswerTextRole its words, Qt::AccessibleTextRole both), so that a window
// can show it directly.
//
//     RollCallVote vote(roster.delegations(), QStringLiteral("第一号决议草案"));
//     while (!vote.finished())
//         vote.answer(VoteAnswer::Yes);     // the delegation at current()
//     vote.tally();                         // into the vote panel's counters
//     vote.entry();                         // the record's entry
//
// answer() and setAnswer() return an Outcome (committee/Roster.h): a
// refusal, with its reason, changes nothing.

#include "committee/Roster.h"

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace quorix::committee {

enum class VoteAnswer {
    None, // not yet called, or not yet answered
    Passed, // passed once: called again at the end
    Yes, // 赞成
    No, // 反对
    Abstain, // 弃权
};

// "赞成", "反对", "弃权", "过", and "" for none.
QString voteAnswerText(VoteAnswer answer);

struct Voter {
    QString name;
    bool mayAbstain = true; // false for a delegation present and voting
    VoteAnswer answer = VoteAnswer::None;
    bool operator==(const Voter &) const = default;
};

struct Tally {
    int yes = 0;
    int no = 0;
    int abstain = 0;
    int waiting = 0; // not yet answered (passed ones among them)
};

class RollCallVote : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        AnswerRole = Qt::UserRole + 1,
        AnswerTextRole,
    };

    // The voters are the delegations 出席 or 出席并投票, in this order.
    RollCallVote(const std::vector<Delegation> &delegations, QString item, QObject *parent = nullptr);
    // A vote in progress as RosterStore read it back.
    RollCallVote(std::vector<Voter> voters, QString item, QObject *parent = nullptr);

    QString item() const { return m_item; }
    const std::vector<Voter> &voters() const { return m_voters; }
    int count() const { return int(m_voters.size()); }

    // The row of the delegation being called: the first that has not been
    // called yet, else the first that passed; -1 when all have answered.
    int current() const;
    bool finished() const { return current() < 0; }
    // Whether the delegation at current() is being called a second time.
    bool calledAgain() const;

    // The answer of the delegation being called. Refused: Abstain from one
    // present and voting; Passed from one called again; None; or any answer
    // when the vote is finished.
    Outcome answer(VoteAnswer answer);
    // A correction of one delegation's answer, to Yes, No or Abstain (the
    // same refusal for Abstain).
    Outcome setAnswer(int row, VoteAnswer answer);

    Tally tally() const;

    // The record's entry, without the stamp (the record's submit path adds
    // it), listing each answer with its delegations in calling order:
    //   "唱名表决：第一号决议草案。赞成 3 票：甲、乙、丙；反对 1 票：丁；弃权 0 票。"
    // "唱名表决：" alone starts it when the item is empty; delegations yet to
    // answer follow as "；未表决 2 个：戊、己" before the full stop.
    QString entry() const;

    // The list model.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void changed();

private:
    Outcome refusalFor(int row, VoteAnswer answer) const;

    std::vector<Voter> m_voters;
    QString m_item;
};

} // namespace quorix::committee
