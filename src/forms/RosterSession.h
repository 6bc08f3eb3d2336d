#pragma once

#include "committee/RollCallVote.h"
#include "committee/Roster.h"
#include "committee/RosterStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace quorix {

// The committee's delegations for the whole run, whether the roster's
// window is open or not: the roster with its roll call, the vote by name
// in progress, and their file in the program's data folder. A change is
// written a moment after it was made (at most `saveDelayMs`), so that a
// kill loses no more than that; the window's closing writes at once.
class RosterSession final : public QObject {
    Q_OBJECT

public:
    // No folder: nothing is kept between runs (the tests' windows).
    explicit RosterSession(const QString &folder, QObject *parent = nullptr);
    ~RosterSession() override;

    static constexpr int saveDelayMs = 2000;

    committee::Roster &roster() { return m_roster; }
    // The vote by name in progress, or the last one until a new one starts;
    // null before the first.
    committee::RollCallVote *vote() const { return m_vote.get(); }
    // Whether the vote shown has been put into the vote panel and the record.
    bool voteCompleted() const { return m_voteCompleted; }

    // Reads the roster kept by an earlier run; the chair's warning when its
    // file was damaged (kept aside, never overwritten), else empty.
    QString load();

    // A new vote by name of the delegations present now, on `item`.
    void startVote(const QString &item);
    // The vote went into the vote panel and the record: it is no longer
    // kept as in progress.
    void completeVote();

    // Writes now what a wait would write later; true when nothing is left
    // unwritten. The reason of a failure is kept for lastFailure().
    bool saveNow();
    bool savePending() const { return m_saveTimer.isActive(); }
    QString lastFailure() const { return m_lastFailure; }
    QString path() const;

signals:
    // A new vote started, or the one in progress ended.
    void voteReplaced();
    // A write failed for the first time since the last one that succeeded.
    void saveFailed(const QString &reason);

private:
    void changed();

    committee::Roster m_roster;
    std::unique_ptr<committee::RollCallVote> m_vote;
    bool m_voteCompleted = false;
    std::optional<committee::RosterStore> m_store;
    QTimer m_saveTimer;
    QString m_lastFailure;
};

} // namespace quorix
