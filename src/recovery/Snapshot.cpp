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
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <utility>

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

using storage::ownerFile;
using storage::ownerFolder;

// The chair's unsaved record is nobody else's to read, whatever the umask.
void keepToOwner(const QString &path, QFileDevice::Permissions permissions = ownerFile)
{
    const QFileInfo info(path);
    // Changing a link's mode would change its target's.
    if (!info.isSymLink() && info.exists())
        QFile::setPermissions(path, permissions);
}

} // namespace

// A lock file of one instance: this instance's own, or one it claims from an
// instance that ended.
class InstanceLock {
public:
    explicit InstanceLock(const QString &path)
        : m_path(path)
        , m_file(path)
    {
        // A lock is never taken away for its age: only an instance that is
        // no longer running gives its lock up (QLockFile checks its process).
        m_file.setStaleLockTime(0);
    }

    bool tryLock()
    {
        if (!m_file.tryLock(0) && !(namesThisProcess() && m_file.removeStaleLockFile() && m_file.tryLock(0)))
            return false;
        keepToOwner(m_path);
        return true;
    }

    void unlock() { m_file.unlock(); }

private:
    // A run of the same process id as this one: inside a new PID namespace
    // (Flatpak, containers) every start has the same small id, and Wine
    // numbers its processes afresh. QLockFile takes such a lock for a living
    // one, this process. Any lock that this process holds, or that another
    // living one holds, in another namespace too, stays: removing a stale
    // lock file takes the system's own lock on it first (flock and fcntl; on
    // Windows, a file open in another handle cannot be deleted).
    bool namesThisProcess() const
    {
        qint64 pid = 0;
        QString host;
        QString program;
        return m_file.error() == QLockFile::LockFailedError && m_file.getLockInfo(&pid, &host, &program) &&
            pid == QCoreApplication::applicationPid() &&
            // Windows writes the computer's name in capitals.
            (host.isEmpty() || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0);
    }

    QString m_path;
    QLockFile m_file;
};

namespace {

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
    *ok = false;
    // A link is not what the program wrote.
    if (QFileInfo(path).isSymLink())
        return {};
    *ok = storage::readWhole(path, largestSnapshot, &bytes).ok();
    return *ok ? bytes : QByteArray();
}

bool writeSnapshotFilesOnce(
    const QString &recordPath, const QString &headerPath, const SnapshotFileBytes &bytes, QString *reason)
{
    QSaveFile record(recordPath);
    QSaveFile header(headerPath);
    for (QSaveFile *file : {&record, &header}) {
        // QSaveFile writes through a link to its target: a link planted in
        // the folder goes, and a file of our own takes its place.
        if (QFileInfo(file->fileName()).isSymLink() && !QFile::remove(file->fileName())) {
            *reason = QStringLiteral("%1 是一个符号链接，无法删除。").arg(QDir::toNativeSeparators(file->fileName()));
            return false;
        }
        if (!file->open(QIODevice::WriteOnly)) {
            *reason = file->errorString();
            record.cancelWriting();
            return false;
        }
        // The new file, not yet in its place; an old file's mode would pass
        // on to it.
        file->setPermissions(ownerFile);
    }
    return writeFilesWhole<QSaveFile>({{&record, bytes.record}, {&header, bytes.header}}, reason);
}

// Every file a snapshot writes goes through here. On Windows a file cannot be
// replaced while another program has it open to read it (a virus scanner, an
// indexer, a backup: "access denied" for that moment), so a failed write is
// tried again a few times, briefly, before it counts as failed.
bool writeSnapshotFiles(
    const QString &recordPath, const QString &headerPath, const SnapshotFileBytes &bytes, QString *reason)
{
    constexpr int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        if (writeSnapshotFilesOnce(recordPath, headerPath, bytes, reason))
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

// A free name for a backup taken at `taken`: backup-<date>-<time>, and a
// count where that is taken.
QString backupStem(const QString &folder, const QDateTime &taken)
{
    const QString stem = backupPrefix + taken.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(filePath(folder, name + recordSuffix)) ||
         QFileInfo(filePath(folder, name + recordSuffix)).isSymLink() ||
         QFileInfo::exists(filePath(folder, name + headerSuffix));
         ++n)
        name = stem + QLatin1Char('-') + QString::number(n);
    return name;
}

// The newest `keep` stay, and every one in `spared`, whatever its age (a
// backup just made may be older than others, and one the chair was told of
// stays until the chair has saved).
void keepNewestBackups(const QString &folder, int keep, const QStringList &spared = {})
{
    const QFileInfoList all = backups(folder);
    int kept = 0;
    for (const QFileInfo &backup : all) {
        const bool isSpared = std::any_of(spared.cbegin(), spared.cend(),
            [&](const QString &path) { return QFileInfo(path).absoluteFilePath() == backup.absoluteFilePath(); });
        if (isSpared || kept < keep) {
            ++kept;
            continue;
        }
        QFile::remove(backup.filePath());
        QFile::remove(filePath(folder, withoutSuffix(backup.fileName(), recordSuffix) + headerSuffix));
    }
}

// The newest backups the folder keeps.
constexpr int backupsKeptWithoutAsking = 5;

// New files that a run of `id` left half made: killed after QSaveFile had
// made its file and before the rename (snapshot-<id>.txt.XXXXXX and
// snapshot-<id>.json.XXXXXX). A header alone is of no use; a record file
// that holds anything may be the newest copy of the record, and is kept as a
// backup.
void clearHalfMadeFiles(const QString &folder, const QString &id, QStringList *keptAsBackups)
{
    const QDir dir(folder);
    const QString stem = snapshotPrefix + id;
    const QStringList found =
        dir.entryList({stem + recordSuffix + QStringLiteral(".*"), stem + headerSuffix + QStringLiteral(".*")},
            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : found) {
        const QFileInfo info(dir.filePath(name));
        const bool mayHoldARecord = name.startsWith(stem + recordSuffix) && !info.isSymLink() && info.size() > 0;
        if (mayHoldARecord) {
            const QString backup = filePath(folder, backupStem(folder, info.lastModified()) + recordSuffix);
            if (QFile::rename(info.filePath(), backup)) {
                if (keptAsBackups)
                    keptAsBackups->append(backup);
                keepNewestBackups(folder, backupsKeptWithoutAsking, {backup});
            }
            continue;
        }
        QFile::remove(info.filePath());
    }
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
    header.insert(QStringLiteral("inputBox"), info.inputBox);
    if (!info.workflow.isEmpty())
        header.insert(QStringLiteral("workflow"), info.workflow);
    // Qt's reader drops a U+FEFF that opens a string (it takes it for a
    // byte-order mark), so it is written escaped; its UTF-8 bytes stand for
    // nothing else.
    return QJsonDocument(header).toJson().replace("\xEF\xBB\xBF", "\\uFEFF");
}

SnapshotFileBytes snapshotFileBytes(const QString &speakersList, const QString &record, const SnapshotInfo &info)
{
    SnapshotFileBytes bytes;
    bytes.record = recordFileBytes(speakersList, record);
    const qsizetype listBytes = cp936::encode(speakersList).size();
    bytes.header = snapshotHeaderBytes(info, listBytes, bytes.record.size() - listBytes - 8);
    return bytes;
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
    // What the header says, also beyond the record file's end: no snapshot
    // comes near 2^40 bytes.
    const auto said = [&](const char *key) -> qint64 {
        const double value = header.value(QLatin1String(key)).toDouble(-1);
        return value >= 0 && value <= double(qint64(1) << 40) ? qint64(value) : -1;
    };
    // When, from which file, the input box and the workflow: what a header
    // written for these record bytes tells beside them.
    const auto takeHeaderInfo = [&] {
        const QDateTime taken =
            QDateTime::fromString(header.value(QStringLiteral("taken")).toString(), Qt::ISODateWithMs);
        if (taken.isValid())
            content.info.taken = taken.toLocalTime();
        content.info.sourceFile = header.value(QStringLiteral("file")).toString();
        content.info.inputBox = header.value(QStringLiteral("inputBox")).toString();
        content.info.workflow = header.value(QStringLiteral("workflow")).toString();
        content.readable = true;
    };
    const qint64 saidList = said("speakersListBytes");
    const qint64 saidRecord = said("recordBytes");
    // The header belongs to this record file when the quotes and line breaks
    // stand exactly where its two lengths put them.
    const bool headerFits = listBytes >= 0 && textBytes >= 0 && recordBytes.size() == listBytes + textBytes + 8 &&
        recordBytes.startsWith('"') && recordBytes.endsWith("\"\r\n") &&
        recordBytes.mid(1 + listBytes, 4) == QByteArrayLiteral("\"\r\n\"");
    if (headerFits) {
        content.speakersList = cp936::decode(recordBytes.mid(1, listBytes));
        content.record = cp936::decode(recordBytes.mid(1 + listBytes + 4, textBytes));
        takeHeaderInfo();
        return content;
    }
    // Shorter than its header says, and not ending as the program's files
    // end: cut short. (A record file that replaced the one its header was
    // written for ends with a quote and CR LF, and reads by the field rules
    // below.)
    const qint64 expected = saidList >= 0 && saidRecord >= 0 ? saidList + saidRecord + 8 : -1;
    if (expected > recordBytes.size() && !recordBytes.endsWith("\"\r\n")) {
        // Cut before the record began: a speakers list in part is no
        // snapshot to restore (and its own quotes may cut it anywhere).
        if (recordBytes.size() < saidList + 5 || !recordBytes.startsWith('"') ||
            recordBytes.mid(1 + saidList, 4) != QByteArrayLiteral("\"\r\n\""))
            return content;
        // A cut that took only the closing quote or line break left the
        // record whole.
        const qsizetype start = qsizetype(saidList) + 5;
        const qsizetype kept = qsizetype(std::min<qint64>(recordBytes.size() - start, saidRecord));
        content.speakersList = cp936::decode(recordBytes.mid(1, qsizetype(saidList)));
        content.record = cp936::decode(recordBytes.mid(start, kept));
        takeHeaderInfo();
        content.cut = kept < saidRecord;
        content.missingBytes = saidRecord - kept;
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
    // The program's files close the record with a quote.
    content.cut = fields.unclosedQuote;
    return content;
}

LeftSnapshot::LeftSnapshot(const QString &folder, const QString &id, std::unique_ptr<InstanceLock> claim)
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

bool LeftSnapshot::moveToBackup(int keep, QString *keptAs, const QStringList &spared)
{
    const SnapshotContent content = read();
    const QDateTime taken =
        content.info.taken.isValid() ? content.info.taken : QFileInfo(recordPath()).lastModified().toLocalTime();
    const QString name = backupStem(m_folder, taken);

    const QString backup = filePath(m_folder, name + recordSuffix);
    bool moved = QFile::rename(recordPath(), backup);
    if (moved && QFileInfo::exists(headerPath()))
        QFile::rename(headerPath(), filePath(m_folder, name + headerSuffix));
    if (moved)
        keepNewestBackups(m_folder, keep, QStringList(spared) << backup);
    if (keptAs)
        *keptAs = moved ? backup : recordPath();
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

namespace {

// Makes the folder, the user's alone, and takes a lock of `id` in it; null,
// with the system's reason, when the folder cannot be written.
std::unique_ptr<InstanceLock> lockInFolder(const QString &folder, const QString &id, QString *reason)
{
    auto lock = std::make_unique<InstanceLock>(lockPath(folder, id));
    // An instance that ends removes the folder when it is empty, so it may
    // go between making it and locking in it: then it is made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (QDir().mkpath(folder)) {
            // Made by an older version of the program, or under another
            // umask: the folder is made the user's alone.
            keepToOwner(folder, ownerFolder);
            if (lock->tryLock())
                return lock;
        }
    }
    // The system's words for why, from a file of the lock's name.
    QFile probe(lockPath(folder, id));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        *reason = QString();
    } else {
        *reason = probe.errorString();
    }
    return nullptr;
}

// Where a data folder that is a symbolic link leads, through every link on
// the way; the folder itself where it is none. Empty for links that lead
// round in a circle.
QString throughLinks(const QString &folder)
{
    QString path = folder;
    for (int step = 0; step < 16; ++step) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return path;
        path = QDir::cleanPath(info.symLinkTarget());
    }
    return QString();
}

} // namespace

QString SnapshotFolder::path() const
{
    std::lock_guard guard(m_mutex);
    return m_folder;
}

QString SnapshotFolder::id() const
{
    std::lock_guard guard(m_mutex);
    return m_id;
}

bool SnapshotFolder::isOpen() const
{
    std::lock_guard guard(m_mutex);
    return m_lock != nullptr;
}

bool SnapshotFolder::open(QString *reason)
{
    std::lock_guard guard(m_mutex);
    if (m_lock)
        return true;
    if (m_folder.isEmpty()) {
        *reason = QString();
        return false;
    }
    // Moved elsewhere on purpose and linked: the files go where the link
    // leads (made there if need be), under the same modes.
    const QString target = throughLinks(m_folder);
    if (target.isEmpty()) {
        *reason = QStringLiteral("符号链接层数过多，找不到它最终指向的文件夹。");
        return false;
    }
    if (target != m_folder) {
        m_folder = target;
        m_throughLink = true;
    }
    const QString id = newInstanceId();
    std::unique_ptr<InstanceLock> lock = lockInFolder(m_folder, id, reason);
    if (!lock)
        return false;
    // What the folder already holds is made the user's alone too.
    const QFileInfoList files =
        QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &file : files)
        keepToOwner(file.filePath());
    m_id = id;
    m_lock = std::move(lock);
    return true;
}

bool SnapshotFolder::remakeFolder(QString *reason)
{
    // Under a new id: the old lock's name may meanwhile be taken for the
    // stale lock of an instance that ended.
    const QString id = newInstanceId();
    std::unique_ptr<InstanceLock> lock = lockInFolder(m_folder, id, reason);
    if (!lock)
        return false;
    // The old lock's file went with the folder, and unlocking removes it: a
    // stand-in is put there for it to remove.
    QFile standIn(lockPath(m_folder, m_id));
    if (standIn.open(QIODevice::WriteOnly))
        standIn.close();
    m_lock->unlock();
    m_lock = std::move(lock);
    m_id = id;
    return true;
}

QString SnapshotFolder::recordPath() const
{
    std::lock_guard guard(m_mutex);
    return snapshotRecordPath(m_folder, m_id);
}

QString SnapshotFolder::headerPath() const
{
    std::lock_guard guard(m_mutex);
    return snapshotHeaderPath(m_folder, m_id);
}

bool SnapshotFolder::write(
    const QString &speakersList, const QString &record, const SnapshotInfo &info, QString *reason, bool *folderGone)
{
    std::lock_guard guard(m_mutex);
    if (folderGone)
        *folderGone = false;
    if (!m_lock) {
        *reason = QString();
        return false;
    }
    // Removed while the program runs (by hand, by a clean-up tool): made
    // again, so that a crash still finds what was typed since.
    if (!QFileInfo(m_folder).isDir()) {
        if (folderGone)
            *folderGone = true;
        if (!remakeFolder(reason))
            return false;
    }
    // The record file is committed first: should the header not follow, a
    // header that does not fit it is noticed on reading, and the record file
    // alone reads by its field rules.
    return writeSnapshotFiles(recordPath(), headerPath(), snapshotFileBytes(speakersList, record, info), reason);
}

void SnapshotFolder::remove()
{
    std::lock_guard guard(m_mutex);
    if (!m_lock)
        return;
    QFile::remove(recordPath());
    QFile::remove(headerPath());
}

void SnapshotFolder::close()
{
    std::lock_guard guard(m_mutex);
    if (!m_lock)
        return;
    remove();
    m_lock->unlock();
    m_lock.reset();
    // A clean end leaves no trace of the run; backups, and other instances'
    // files, keep the folder, and so does a link that leads to it.
    if (!m_throughLink)
        QDir().rmdir(m_folder);
}

std::vector<LeftSnapshot> SnapshotFolder::claimLeftSnapshots(QStringList *keptAsBackups) const
{
    std::vector<LeftSnapshot> left;
    const QString folder = path();
    const QString ownId = id();
    if (folder.isEmpty())
        return left;
    const QDir dir(folder);
    // Every instance that has a lock file or a snapshot.
    QStringList ids;
    const QStringList locks = dir.entryList({lockPrefix + QLatin1Char('*') + lockSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &name : locks)
        ids.append(withoutSuffix(name, lockSuffix).mid(lockPrefix.size()));
    const QStringList snapshots =
        dir.entryList({snapshotPrefix + QLatin1Char('*') + recordSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &name : snapshots)
        ids.append(withoutSuffix(name, recordSuffix).mid(snapshotPrefix.size()));
    // New files of a run that was killed before it renamed them.
    static const QRegularExpression halfMade(QStringLiteral("^snapshot-(.+)\\.(txt|json)\\.[^.]+$"));
    const QStringList temporary =
        dir.entryList({snapshotPrefix + QLatin1Char('*') + recordSuffix + QStringLiteral(".*"),
                          snapshotPrefix + QLatin1Char('*') + headerSuffix + QStringLiteral(".*")},
            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : temporary) {
        const QRegularExpressionMatch match = halfMade.match(name);
        if (match.hasMatch())
            ids.append(match.captured(1));
    }
    ids.removeDuplicates();

    for (const QString &id : std::as_const(ids)) {
        if (id == ownId || id.isEmpty())
            continue;
        auto claim = std::make_unique<InstanceLock>(lockPath(folder, id));
        // Held: that instance still runs, and its snapshot is its own.
        if (!claim->tryLock())
            continue;
        clearHalfMadeFiles(folder, id, keptAsBackups);
        const QFileInfo record(snapshotRecordPath(folder, id));
        // Planted, not written by the program: neither read nor offered.
        if (record.isSymLink())
            QFile::remove(record.filePath());
        if (QFileInfo(snapshotHeaderPath(folder, id)).isSymLink())
            QFile::remove(snapshotHeaderPath(folder, id));
        if (!QFileInfo::exists(record.filePath())) {
            QFile::remove(snapshotHeaderPath(folder, id));
            claim->unlock();
            continue;
        }
        left.emplace_back(folder, id, std::move(claim));
    }
    std::stable_sort(left.begin(), left.end(), [](const LeftSnapshot &a, const LeftSnapshot &b) {
        return QFileInfo(a.recordPath()).lastModified() > QFileInfo(b.recordPath()).lastModified();
    });
    return left;
}

SnapshotWriter::SnapshotWriter(SnapshotFolder &folder, QObject *parent)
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

void SnapshotWriter::write(QStringList speakersList, QStringList record, SnapshotInfo info, TextForm ownForm)
{
    post({false, {}, {}, std::move(info), ownForm, std::move(speakersList), std::move(record)});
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
        bool folderGone = false;
        QString reason;
        if (removal) {
            m_folder.remove();
        } else {
            if (request.ownForm) {
                request.speakersList = request.ownForm(std::exchange(request.speakersListPieces, {}));
                request.record = request.ownForm(std::exchange(request.recordPieces, {}));
            }
            ok = m_folder.write(request.speakersList, request.record, request.info, &reason, &folderGone);
        }
        // The texts are freed here, on this thread, not on the window's.
        request = {};

        guard.lock();
        m_busy = false;
        if (!removal && ok)
            ++m_written;
        m_idle.notify_all();
        if (!removal && !m_stop)
            QMetaObject::invokeMethod(
                this, [this, ok, reason, folderGone] { emit done(ok, reason, folderGone); }, Qt::QueuedConnection);
    }
}

} // namespace quorix::record
