#include "recovery/Snapshot.h"

#include "common/CodePage936.h"
#include "storage/Storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace quorix::record {

namespace {

const QString lockPrefix = QStringLiteral("instance-");
const QString lockSuffix = QStringLiteral(".lock");
const QString snapshotPrefix = QStringLiteral("snapshot-");
const QString backupPrefix = QStringLiteral("backup-");
const QString recordSuffix = QStringLiteral(".txt");
const QString headerSuffix = QStringLiteral(".json");

// No record comes near this; a bigger file is no snapshot of ours.
constexpr qint64 largestSnapshot = 256LL * 1024 * 1024;

QString filePath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

QString lockPath(const QString &folder, const QString &id)
{
    return filePath(folder, lockPrefix + id + lockSuffix);
}

QString snapshotRecordPath(const QString &folder, const QString &id)
{
    return filePath(folder, snapshotPrefix + id + recordSuffix);
}

QString snapshotHeaderPath(const QString &folder, const QString &id)
{
    return filePath(folder, snapshotPrefix + id + headerSuffix);
}

std::unique_ptr<QLockFile> makeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is never taken away for its age: only an instance that is no
    // longer running gives its lock up (QLockFile checks its process).
    lock->setStaleLockTime(0);
    return lock;
}

// Unique among the instances that run, and among those that ran before:
// the process, the moment, and a count for places opened in one process.
QString newInstanceId()
{
    static std::atomic<int> opened{0};
    return QStringLiteral("%1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
        .arg(++opened);
}

QByteArray readAllOf(const QString &path, bool *ok)
{
    QByteArray bytes;
    *ok = storage::readWhole(path, largestSnapshot, &bytes).ok();
    return *ok ? bytes : QByteArray();
}

bool writeWholeOnce(const QString &path, const QByteArray &bytes, QString *reason)
{
    const storage::FileResult written = storage::writeWhole(path, bytes);
    if (!written.ok())
        *reason = written.detail;
    return written.ok();
}

// On Windows a file cannot be replaced while another program has it open to
// read it (a virus scanner, an indexer, a backup: "access denied" for that
// moment), so a failed write is tried again a few times, briefly, before it
// counts as failed.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *reason)
{
    constexpr int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        if (writeWholeOnce(path, bytes, reason))
            return true;
        if (attempt == attempts)
            return false;
        QThread::msleep(20);
    }
}

// Backups by age, newest first: their time taken is their file's time, which
// a rename keeps.
QFileInfoList backups(const QString &folder)
{
    QFileInfoList found = QDir(folder).entryInfoList(
        {backupPrefix + QLatin1Char('*') + recordSuffix}, QDir::Files | QDir::Hidden, QDir::Name | QDir::Reversed);
    std::stable_sort(found.begin(), found.end(),
        [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    return found;
}

QString withoutSuffix(const QString &name, const QString &suffix)
{
    return name.left(name.size() - suffix.size());
}

} // namespace

QByteArray snapshotHeaderBytes(const SnapshotInfo &info, qsizetype speakersListBytes, qsizetype recordBytes)
{
    QJsonObject header;
    header.insert(QStringLiteral("program"), QStringLiteral("Quorix"));
    // With its offset from UTC, so that the moment stays the same moment.
    header.insert(
        QStringLiteral("taken"), info.taken.toOffsetFromUtc(info.taken.offsetFromUtc()).toString(Qt::ISODateWithMs));
    header.insert(QStringLiteral("file"), info.sourceFile);
    header.insert(QStringLiteral("speakersListBytes"), double(speakersListBytes));
    header.insert(QStringLiteral("recordBytes"), double(recordBytes));
    return QJsonDocument(header).toJson();
}

SnapshotContent readSnapshot(const QByteArray &recordBytes, const QByteArray &headerBytes, const QDateTime &fileTime)
{
    SnapshotContent content;
    content.info.taken = fileTime;

    const QJsonObject header = QJsonDocument::fromJson(headerBytes).object();
    // Lengths the record file cannot hold are no lengths (and a double out
    // of range would not convert).
    const auto length = [&](const char *key) -> qsizetype {
        const double value = header.value(QLatin1String(key)).toDouble(-1);
        return value >= 0 && value <= double(recordBytes.size()) ? qsizetype(value) : -1;
    };
    const qsizetype listBytes = length("speakersListBytes");
    const qsizetype textBytes = length("recordBytes");
    // The header belongs to this record file when the quotes and line breaks
    // stand exactly where its two lengths put them.
    const bool headerFits = listBytes >= 0 && textBytes >= 0 && recordBytes.size() == listBytes + textBytes + 8 &&
        recordBytes.startsWith('"') && recordBytes.endsWith("\"\r\n") &&
        recordBytes.mid(1 + listBytes, 4) == QByteArrayLiteral("\"\r\n\"");
    if (headerFits) {
        content.speakersList = cp936::decode(recordBytes.mid(1, listBytes));
        content.record = cp936::decode(recordBytes.mid(1 + listBytes + 4, textBytes));
        const QDateTime taken =
            QDateTime::fromString(header.value(QStringLiteral("taken")).toString(), Qt::ISODateWithMs);
        if (taken.isValid())
            content.info.taken = taken.toLocalTime();
        content.info.sourceFile = header.value(QStringLiteral("file")).toString();
        content.readable = true;
        return content;
    }
    const RecordFileContent fields = readRecordFile(recordBytes);
    if (!fields.complete())
        return content;
    content.speakersList = fields.speakersList;
    content.record = fields.record;
    // The file name from an older header still names the session's file.
    content.info.sourceFile = header.value(QStringLiteral("file")).toString();
    content.readable = true;
    return content;
}

LeftSnapshot::LeftSnapshot(const QString &folder, const QString &id, std::unique_ptr<QLockFile> claim)
    : m_folder(folder)
    , m_id(id)
    , m_claim(std::move(claim))
{
}

LeftSnapshot::LeftSnapshot(LeftSnapshot &&) noexcept = default;
LeftSnapshot &LeftSnapshot::operator=(LeftSnapshot &&) noexcept = default;
LeftSnapshot::~LeftSnapshot() = default;

QString LeftSnapshot::recordPath() const
{
    return snapshotRecordPath(m_folder, m_id);
}

QString LeftSnapshot::headerPath() const
{
    return snapshotHeaderPath(m_folder, m_id);
}

SnapshotContent LeftSnapshot::read() const
{
    bool recordOk = false;
    bool headerOk = false;
    const QByteArray recordBytes = readAllOf(recordPath(), &recordOk);
    const QByteArray headerBytes = readAllOf(headerPath(), &headerOk);
    if (!recordOk)
        return {};
    return readSnapshot(
        recordBytes, headerOk ? headerBytes : QByteArray(), QFileInfo(recordPath()).lastModified().toLocalTime());
}

bool LeftSnapshot::moveToBackup(int keep)
{
    const SnapshotContent content = read();
    const QDateTime taken =
        content.info.taken.isValid() ? content.info.taken : QFileInfo(recordPath()).lastModified().toLocalTime();
    const QString stem = backupPrefix + taken.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(filePath(m_folder, name + recordSuffix)) ||
         QFileInfo::exists(filePath(m_folder, name + headerSuffix));
         ++n)
        name = stem + QLatin1Char('-') + QString::number(n);

    bool moved = QFile::rename(recordPath(), filePath(m_folder, name + recordSuffix));
    if (moved && QFileInfo::exists(headerPath()))
        QFile::rename(headerPath(), filePath(m_folder, name + headerSuffix));
    if (moved) {
        const QFileInfoList all = backups(m_folder);
        for (qsizetype i = std::max(keep, 0); i < all.size(); ++i) {
            QFile::remove(all.at(i).filePath());
            QFile::remove(filePath(m_folder, withoutSuffix(all.at(i).fileName(), recordSuffix) + headerSuffix));
        }
    }
    // A snapshot that could not be moved stays as it is, offered again next
    // time; nothing of it is removed.
    release();
    return moved;
}

void LeftSnapshot::discard()
{
    QFile::remove(recordPath());
    QFile::remove(headerPath());
    release();
}

void LeftSnapshot::release()
{
    // Unlocking removes the lock file of the instance that ended.
    if (m_claim)
        m_claim->unlock();
    m_claim.reset();
}

SnapshotFolder::SnapshotFolder(QString folder)
    : m_folder(std::move(folder))
{
}

SnapshotFolder::~SnapshotFolder() = default;

bool SnapshotFolder::open(QString *reason)
{
    if (m_lock)
        return true;
    if (m_folder.isEmpty()) {
        *reason = QString();
        return false;
    }
    const QString id = newInstanceId();
    auto lock = makeLock(lockPath(m_folder, id));
    // An instance that ends removes the folder when it is empty, so it may
    // go between making it and locking in it: then it is made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (QDir().mkpath(m_folder) && lock->tryLock(0)) {
            m_id = id;
            m_lock = std::move(lock);
            return true;
        }
    }
    // The system's words for why, from a file of the lock's name.
    QFile probe(lockPath(m_folder, id));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        *reason = QString();
    } else {
        *reason = probe.errorString();
    }
    return false;
}

QString SnapshotFolder::recordPath() const
{
    return snapshotRecordPath(m_folder, m_id);
}

QString SnapshotFolder::headerPath() const
{
    return snapshotHeaderPath(m_folder, m_id);
}

bool SnapshotFolder::write(
    const QString &speakersList, const QString &record, const SnapshotInfo &info, QString *reason) const
{
    if (!m_lock) {
        *reason = QString();
        return false;
    }
    const QByteArray bytes = recordFileBytes(speakersList, record);
    const qsizetype listBytes = cp936::encode(speakersList).size();
    // The record file first: a header that does not fit it is noticed on
    // reading, and the record file alone reads by its field rules.
    return writeWhole(recordPath(), bytes, reason) &&
        writeWhole(headerPath(), snapshotHeaderBytes(info, listBytes, bytes.size() - listBytes - 8), reason);
}

void SnapshotFolder::remove() const
{
    if (!m_lock)
        return;
    QFile::remove(recordPath());
    QFile::remove(headerPath());
}

void SnapshotFolder::close()
{
    if (!m_lock)
        return;
    remove();
    m_lock->unlock();
    m_lock.reset();
    // A clean end leaves no trace of the run; backups, and other instances'
    // files, keep the folder.
    QDir().rmdir(m_folder);
}

std::vector<LeftSnapshot> SnapshotFolder::claimLeftSnapshots() const
{
    std::vector<LeftSnapshot> left;
    if (m_folder.isEmpty())
        return left;
    const QDir dir(m_folder);
    // Every instance that has a lock file or a snapshot.
    QStringList ids;
    const QStringList locks = dir.entryList({lockPrefix + QLatin1Char('*') + lockSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &name : locks)
        ids.append(withoutSuffix(name, lockSuffix).mid(lockPrefix.size()));
    const QStringList snapshots =
        dir.entryList({snapshotPrefix + QLatin1Char('*') + recordSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &name : snapshots)
        ids.append(withoutSuffix(name, recordSuffix).mid(snapshotPrefix.size()));
    ids.removeDuplicates();

    for (const QString &id : std::as_const(ids)) {
        if (id == m_id || id.isEmpty())
            continue;
        auto claim = makeLock(lockPath(m_folder, id));
        // Held: that instance still runs, and its snapshot is its own.
        if (!claim->tryLock(0))
            continue;
        if (!QFileInfo::exists(snapshotRecordPath(m_folder, id))) {
            QFile::remove(snapshotHeaderPath(m_folder, id));
            claim->unlock();
            continue;
        }
        left.emplace_back(m_folder, id, std::move(claim));
    }
    std::stable_sort(left.begin(), left.end(), [](const LeftSnapshot &a, const LeftSnapshot &b) {
        return QFileInfo(a.recordPath()).lastModified() > QFileInfo(b.recordPath()).lastModified();
    });
    return left;
}

SnapshotWriter::SnapshotWriter(const SnapshotFolder &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_thread([this] { run(); })
{
}

SnapshotWriter::~SnapshotWriter()
{
    {
        std::lock_guard guard(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SnapshotWriter::write(QString speakersList, QString record, SnapshotInfo info)
{
    post({false, std::move(speakersList), std::move(record), std::move(info)});
}

void SnapshotWriter::remove()
{
    post({true, {}, {}, {}});
}

void SnapshotWriter::post(Request request)
{
    {
        std::lock_guard guard(m_mutex);
        m_pending = std::move(request);
    }
    m_wake.notify_all();
}

void SnapshotWriter::finish()
{
    std::unique_lock guard(m_mutex);
    m_idle.wait(guard, [this] { return !m_pending && !m_busy; });
}

int SnapshotWriter::written() const
{
    std::lock_guard guard(m_mutex);
    return m_written;
}

void SnapshotWriter::run()
{
    std::unique_lock guard(m_mutex);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stop || m_pending; });
        if (m_stop && !m_pending)
            return;
        Request request = std::move(*m_pending);
        m_pending.reset();
        m_busy = true;
        guard.unlock();

        const bool removal = request.remove;
        bool ok = true;
        QString reason;
        if (removal)
            m_folder.remove();
        else
            ok = m_folder.write(request.speakersList, request.record, request.info, &reason);
        // The texts are freed here, on this thread, not on the window's.
        request = {};

        guard.lock();
        m_busy = false;
        if (!removal && ok)
            ++m_written;
        m_idle.notify_all();
        if (!removal && !m_stop)
            QMetaObject::invokeMethod(
                this, [this, ok, reason] { emit done(ok, reason); }, Qt::QueuedConnection);
    }
}

} // namespace quorix::record
