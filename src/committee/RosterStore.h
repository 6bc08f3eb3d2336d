#pragma once

// The roster kept between runs, with the roll call and a vote by name in
// progress, in the program's own data folder (the one crash recovery uses:
// the user's alone, 0700, the file 0600, no link followed).
//
// The file, roster.txt, is UTF-8 text, one record a line, fields parted by
// tabs (a name never holds one):
//   Quorix roster 1
//   delegation<TAB>present<TAB>法国
//   vote<TAB>第一号决议草案          (item escaped: \\ \t \n \r)
//   voter<TAB>voting<TAB>yes<TAB>法国
//   end<TAB>4                         (the number of lines before it)
// Saved whole or not at all (written to a temporary file that then takes
// the old one's place). A file that does not read back as this format is
// damaged: load() moves it aside, as roster-damaged-<date>-<time>.txt, tells
// why in `warning`, and the next save writes a new file; a file that cannot
// be moved aside is never overwritten: save() refuses while it stands.
//
// The window saves after each change, or a few seconds after the last one,
// so that a kill loses at most that much:
//     RosterStore store(QtSnapshotPlace().folder());
//     RosterLoad loaded = store.load();
//     if (!loaded.warning.isEmpty()) ...tell the chair...
//     roster.replaceAll(loaded.delegations);
//     ...
//     store.save(roster, vote, &reason);

#include "committee/RollCallVote.h"
#include "committee/Roster.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace quorix::committee {

struct VoteInProgress {
    QString item;
    std::vector<Voter> voters;
};

struct RosterContent {
    std::vector<Delegation> delegations;
    std::optional<VoteInProgress> vote;
};

// The file's bytes, and what they read back as; a reason (in the chair's
// words) when they are not the format's.
QByteArray rosterFileBytes(const RosterContent &content);
std::optional<RosterContent> readRosterFile(const QByteArray &bytes, QString *reason);

struct RosterLoad {
    enum class Status {
        Missing, // no roster yet: the first run
        Loaded,
        Damaged, // moved aside (keptAs), or left where it is (saving refused)
    };
    Status status = Status::Missing;
    RosterContent content;
    // For the chair when damaged: what was wrong and where the file is kept.
    QString warning;
    QString keptAs;
};

class RosterStore {
public:
    explicit RosterStore(QString folder);

    QString folder() const { return m_folder; }
    QString path() const;

    RosterLoad load();
    // False, with the reason, when the file could not be written; the old
    // file is then as it was. A roster without delegations and without a
    // vote is kept as no file at all (load() then says Missing), so that a
    // run that never used it leaves the data folder as it found it.
    bool save(const RosterContent &content, QString *reason);
    bool save(const Roster &roster, const RollCallVote *vote, QString *reason);

private:
    QString m_folder;
    // A damaged file that could not be moved aside stands at path().
    bool m_damagedInPlace = false;
};

} // namespace quorix::committee
