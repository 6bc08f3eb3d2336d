#pragma once

#include "storage/Storage.h"

// The crash-recovery snapshot: a copy of the speakers list and the record
// that the program keeps in its own data folder while they hold unsaved
// changes, so that a crash, a kill or a power cut loses at most seconds.
//
// Each running instance keeps its own files in the folder:
//   instance-<id>.lock  held (QLockFile) for as long as the instance runs
//   snapshot-<id>.txt   the two texts, as a record file that 加载记录 opens
//   snapshot-<id>.json  when it was taken, from which file, where the
//                       speakers list ends in the .txt's bytes, what
//                       stood in the input box, not yet submitted, and the
//                       speech or caucus that ran
// A snapshot whose lock nobody holds was left by a run that did not end
// cleanly. Declined or unreadable ones become backup-<date>-<time>.txt (with
// their .json), of which the newest few are kept.
//
// The folder and every file in it are the user's alone (0700 and 0600 where
// the system has such modes), and the program follows no symbolic link in
// it: a planted link is replaced, and never read. A data folder that is
// itself a link (moved to another disk on purpose) is used where it leads,
// and made the user's alone there. A folder that goes while the program
// runs is made again at the next write.

#include "record/RecordFile.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace quorix::record {

class InstanceLock;

// What a snapshot's header keeps besides where the two texts end.
struct SnapshotInfo {
    QDateTime taken; // local time the texts were read
    QString sourceFile; // the file last loaded or saved in that run, or empty
    QString inputBox = {}; // the input box's text, typed but not yet submitted
    // The speakers' workflow's own text for a speech or a caucus in
    // progress (the workflow reads it; here it is carried whole), or empty.
    QString workflow = {};
};

// The header beside a snapshot's record file, as JSON.
QByteArray snapshotHeaderBytes(const SnapshotInfo &info, qsizetype speakersListBytes, qsizetype recordBytes);

// A snapshot's two files: the record file, and the header that belongs to it.
struct SnapshotFileBytes {
    QByteArray record;
    QByteArray header;
};
SnapshotFileBytes snapshotFileBytes(const QString &speakersList, const QString &record, const SnapshotInfo &info);

struct SnapshotContent {
    bool readable = false;
    QString speakersList;
    QString record;
    SnapshotInfo info;
    // Readable, but the record file ends inside the record: it was cut short
    // (a disk that failed, a copy broken off), and the record's end is
    // missing. The speakers list is whole.
    bool cut = false;
    // How many bytes its header says are missing; 0 where no header tells.
    qint64 missingBytes = 0;
};

// Reads a snapshot from its two files' bytes. The header tells where the
// speakers list ends, so texts holding double quotes come back whole; a
// header that is missing, damaged or older than the record file leaves the
// record file's own field rules, and its modification time `fileTime` as the
// time taken; the input box's text and the workflow's are taken only from a
// header that fits, since an older one's may since have been submitted into
// the record, or the speech ended there. A header written before the
// workflow was kept reads with none.
// Unreadable when the record file does not hold both texts. A record file
// that ends before its header says, or inside the record, is read as far as
// it goes and marked cut.
SnapshotContent readSnapshot(const QByteArray &recordBytes, const QByteArray &headerBytes, const QDateTime &fileTime);

// A snapshot left by an instance that no longer runs, claimed by this one:
// no other instance takes it while this one holds it.
class LeftSnapshot {
public:
    LeftSnapshot(const QString &folder, const QString &id, std::unique_ptr<InstanceLock> claim);
    LeftSnapshot(LeftSnapshot &&) noexcept;
    LeftSnapshot &operator=(LeftSnapshot &&) noexcept;
    ~LeftSnapshot();

    QString id() const { return m_id; }
    QString recordPath() const;
    QString headerPath() const;
    // Read from its files at the time of the call.
    SnapshotContent read() const;

    // Renamed to backup-<date>-<time>.txt and .json, dated by the time it
    // was taken; only the newest `keep` backups stay, this one always among
    // them, and those in `spared`. Releases the claim. `keptAs` gets the
    // record file's path afterwards: the backup's, or its own where it could
    // not be moved.
    bool moveToBackup(int keep, QString *keptAs = nullptr, const QStringList &spared = {});
    // Its files are removed: its texts are safe elsewhere. Releases the claim.
    void discard();

private:
    void release();

    QString m_folder;
    QString m_id;
    std::unique_ptr<InstanceLock> m_claim;
};

// This instance's place in the snapshot folder.
class SnapshotFolder {
public:
    explicit SnapshotFolder(QString folder);
    ~SnapshotFolder();
    SnapshotFolder(const SnapshotFolder &) = delete;
    SnapshotFolder &operator=(const SnapshotFolder &) = delete;

    QString path() const;
    QString id() const;

    // Makes the folder, the user's alone, and takes this instance's lock.
    // False, with the system's reason, when the folder cannot be written.
    bool open(QString *reason);
    bool isOpen() const;

    QString recordPath() const;
    QString headerPath() const;

    // Replaces this instance's snapshot: the record file and its header are
    // each written whole to a new file, and only when both are whole do they
    // take the old ones' places, the record file first. A failure (a full
    // disk) leaves the old snapshot as it was. Safe to call from another
    // thread while the folder stays open. A folder that has gone since it
    // was opened is made again first, with this instance's lock in it;
    // `folderGone` then says so, whether or not that worked.
    bool write(const QString &speakersList, const QString &record, const SnapshotInfo &info, QString *reason,
        bool *folderGone = nullptr);
    // Removes this instance's snapshot, if any.
    void remove();

    // Removes this instance's files and gives up its lock.
    void close();

    // Snapshots of instances that no longer run, claimed, newest first. On
    // the way, of the ended instances: lock files that left no snapshot are
    // removed, snapshots that are symbolic links are removed unread, and
    // new files that a run left half made (killed between writing and
    // renaming) are removed, or kept as backups where they may hold a
    // record (a backup is listed in `keptAsBackups`).
    std::vector<LeftSnapshot> claimLeftSnapshots(QStringList *keptAsBackups = nullptr) const;

private:
    bool remakeFolder(QString *reason);

    // The folder, its id and its lock may change on the writer's thread
    // when the folder is made again.
    mutable std::recursive_mutex m_mutex;
    QString m_folder;
    QString m_id;
    std::unique_ptr<InstanceLock> m_lock;
    // Reached through a link: the folder it leads to is the user's choice,
    // and stays when the instance ends.
    bool m_throughLink = false;
};

// Files written together go through the storage module's writer, which
// commits none of them until every one is whole on disk.
using storage::writeFilesWhole;

// Writes snapshots on a thread of its own, so that encoding and writing a
// long record never holds up the window. Only the newest request counts:
// one still waiting when another comes is dropped. Results come back on the
// thread that made the writer, through `done`.
class SnapshotWriter : public QObject {
    Q_OBJECT

public:
    explicit SnapshotWriter(SnapshotFolder &folder, QObject *parent = nullptr);
    ~SnapshotWriter() override;

    void write(QString speakersList, QString record, SnapshotInfo info);
    // The same for texts as a text box holds them, in pieces, which
    // `ownForm` joins into the program's own text on the writer's thread:
    // reading a long record out of its box takes the window a moment, making
    // one string of it with CR LF line breaks would take it many.
    using TextForm = QString (*)(const QStringList &);
    void write(QStringList speakersList, QStringList record, SnapshotInfo info, TextForm ownForm);
    void remove();
    // Returns once every request made so far is carried out.
    void finish();
    // Snapshots written so far.
    int written() const;

signals:
    // After each write: true when the snapshot is on disk, else the reason;
    // `folderGone` when the folder had gone and was made again (or could not
    // be).
    void done(bool ok, const QString &reason, bool folderGone);

private:
    struct Request {
        bool remove = false;
        QString speakersList;
        QString record;
        SnapshotInfo info;
        TextForm ownForm = nullptr;
        QStringList speakersListPieces;
        QStringList recordPieces;
    };
    void post(Request request);
    void run();

    SnapshotFolder &m_folder;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Request> m_pending;
    bool m_busy = false;
    bool m_stop = false;
    int m_written = 0;
    std::thread m_thread;
};

} // namespace quorix::record
