/*
 * Holds the roster and the vote by name for the run and writes both to a RosterStore shortly after
 * a change. Changes of either object reach changed(), which starts a one-shot timer whose end
 * calls saveNow(). Without a folder there is no store, and loading and saving do nothing and
 * report no failure. load() belongs before the first change, since it replaces the whole roster.
 */
#include "forms/RosterSession.h"

namespace quorix {

using namespace committee;

RosterSession::RosterSession(const QString &folder, QObject *parent)
    : QObject(parent)
{
    if (!folder.isEmpty())
        m_store.emplace(folder);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &RosterSession::saveNow);
    connect(&m_roster, &Roster::changed, this, &RosterSession::changed);
}

RosterSession::~RosterSession() = default;

QString RosterSession::path() const
{
    return m_store ? m_store->path() : QString();
}

QString RosterSession::load()
{
    if (!m_store)
        return QString();
    RosterLoad loaded = m_store->load();
    if (loaded.status != RosterLoad::Status::Loaded)
        return loaded.warning;
    // What is read back is the run's starting point, not a change to write;
    // no view shows the roster yet.
    {
        const QSignalBlocker quiet(&m_roster);
        m_roster.replaceAll(loaded.content.delegations);
    }
    if (loaded.content.vote) {
        m_vote = std::make_unique<RollCallVote>(loaded.content.vote->voters, loaded.content.vote->item);
        connect(m_vote.get(), &RollCallVote::changed, this, &RosterSession::changed);
        m_voteCompleted = false;
    }
    return QString();
}

void RosterSession::startVote(const QString &item)
{
    m_vote = std::make_unique<RollCallVote>(m_roster.delegations(), item);
    connect(m_vote.get(), &RollCallVote::changed, this, &RosterSession::changed);
    m_voteCompleted = false;
    emit voteReplaced();
    changed();
}

void RosterSession::completeVote()
{
    m_voteCompleted = true;
    emit voteReplaced();
    changed();
}

// With changes at 0 ms and 1500 ms, the one write comes at 2000 ms and holds both.
void RosterSession::changed()
{
    // Not pushed back by every key: the first change since the last write
    // sets the moment.
    if (m_store && !m_saveTimer.isActive())
        m_saveTimer.start();
}

bool RosterSession::saveNow()
{
    m_saveTimer.stop();
    if (!m_store)
        return true;
    // A completed vote stays in m_vote for the window to show, but is saved as none, so that it is
    // not kept as still open.
    const RollCallVote *inProgress = m_voteCompleted ? nullptr : m_vote.get();
    QString reason;
    if (m_store->save(m_roster, inProgress, &reason)) {
        m_lastFailure.clear();
        return true;
    }
    const bool first = m_lastFailure.isEmpty();
    m_lastFailure = reason;
    if (first)
        emit saveFailed(reason);
    return false;
}

} // namespace quorix
