#pragma once

// The crash-recovery snapshot: a copy of the speakers list and the record
// that the program keeps in its own data folder while they hold unsaved
// changes, so that a crash, a kill or a power cut loses at most seconds.
//
// Each running instance keeps its own files in the folder:
//   instance-<id>.lock  held (QLockFile) for as long as the instance runs
//   snapshot-<id>.txt   the two texts, as a record file that 加载记录 opens
//   snapshot-<id>.json  when it was taken, from which file, and where the
//                       speakers list ends in the .txt's bytes
// A snapshot whose lock nobody holds was left by a run that did not end
// cleanly. Declined or unreadable ones become backup-<date>-<time>.txt (with
// their .json), of which the newest few are kept.

#include "record/RecordFile.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QLockFile;

namespace quorix::record {

// What a snapshot knows besides the two texts.
struct SnapshotInfo {
    QDateTime taken; // local time the texts were read
    QString sourceFile; // the file last loaded or saved in that run, or empty
};

// The header beside a snapshot's record file, as JSON.
QByteArray snapshotHeaderBytes(const SnapshotInfo &info, qsizetype speakersListBytes, qsizetype recordBytes);

struct SnapshotContent {
    bool readable = false;
    QString speakersList;
    QString record;
    SnapshotInfo info;
};

// Reads a snapshot from its two files' bytes. The header tells where the
// speakers list ends, so texts holding double quotes come back whole; a
// header that is missing, damaged or older than the record file leaves the
// record file's own field rules, and its modification time `fileTime` as the
// time taken. Unreadable when the record file does not hold both texts.
SnapshotContent readSnapshot(const QByteArray &recordBytes, const QByteArray &headerBytes, const QDateTime &fileTime);

// A snapshot left by an instance that no longer runs, claimed by this one:
// no other instance takes it while this one holds it.
class LeftSnapshot {
public:
    LeftSnapshot(const QString &folder, const QString &id, std::unique_ptr<QLockFile> claim);
    LeftSnapshot(LeftSnapshot &&) noexcept;
    LeftSnapshot &operator=(LeftSnapshot &&) noexcept;
    ~LeftSnapshot();

    QString id() const { return m_id; }
    QString recordPath() const;
    QString headerPath() const;
    // Read from its files at the time of the call.
    SnapshotContent read() const;

    // Renamed to backup-<date>-<time>.txt and .json, dated by the time it
    // was taken; only the newest `keep` backups stay. Releases the claim.
    bool moveToBackup(int keep);
    // Its files are removed: its texts are safe elsewhere. Releases the claim.
    void discard();

private:
    void release();

    QString m_folder;
    QString m_id;
    std::unique_ptr<QLockFile> m_claim;
};

// This instance's place in the snapshot folder.
class SnapshotFolder {
public:
    explicit SnapshotFolder(QString folder);
    ~SnapshotFolder();
    SnapshotFolder(const SnapshotFolder &) = delete;
    SnapshotFolder &operator=(const SnapshotFolder &) = delete;

    QString path() const { return m_folder; }
    QString id() const { return m_id; }

    // Makes the folder and takes this instance's lock. False, with the
    // system's reason, when the folder cannot be written.
    bool open(QString *reason);
    bool isOpen() const { return m_lock != nullptr; }

    QString recordPath() const;
    QString headerPath() const;

    // Replaces this instance's snapshot: the record file, then its header,
    // each written whole to a new file that then takes the old one's place.
    // Safe to call from another thread while the folder stays open.
    bool write(const QString &speakersList, const QString &record, const SnapshotInfo &info, QString *reason) const;
    // Removes this instance's snapshot, if any.
    void remove() const;

    // Removes this instance's files and gives up its lock.
    void close();

    // Snapshots of instances that no longer run, claimed, newest first. Lock
    // files of ended instances that left no snapshot are removed on the way.
    std::vector<LeftSnapshot> claimLeftSnapshots() const;

private:
    QString m_folder;
    QString m_id;
    std::unique_ptr<QLockFile> m_lock;
};

// Writes snapshots on a thread of its own, so that encoding and writing a
// long record never holds up the window. Only the newest request counts:
// one still waiting when another comes is dropped. Results come back on the
// thread that made the writer, through `done`.
class SnapshotWriter : public QObject {
    Q_OBJECT

public:
    explicit SnapshotWriter(const SnapshotFolder &folder, QObject *parent = nullptr);
    ~SnapshotWriter() override;

    void write(QString speakersList, QString record, SnapshotInfo info);
    void remove();
    // Returns once every request made so far is carried out.
    void finish();
    // Snapshots written so far.
    int written() const;

signals:
    // After each write: true when the snapshot is on disk, else the reason.
    void done(bool ok, const QString &reason);

private:
    struct Request {
        bool remove = false;
        QString speakersList;
        QString record;
        SnapshotInfo info;
    };
    void post(Request request);
    void run();

    const SnapshotFolder &m_folder;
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
