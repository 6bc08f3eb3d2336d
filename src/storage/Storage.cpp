#include "storage/Storage.h"

#include "storage/FileRoom.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace quorix::storage {

namespace {

FileResult failed(Problem problem, Step step = Step::Check)
{
    FileResult result;
    result.problem = problem;
    result.step = step;
    return result;
}

// Qt's own words where the system gave none ("Unknown error") tell the
// chair nothing.
bool saysNothing(const QString &detail)
{
    return detail == QFile().errorString() || detail == QLatin1String("Unknown error");
}

FileResult systemFailure(Step step, const QString &detail)
{
    FileResult result = failed(Problem::System, step);
    result.cause = fileProblem(detail);
    result.detail = saysNothing(detail) ? QString() : detail;
    return result;
}

// A write cut short by a full disk or a size limit is reported without a
// cause; the next write of the rest gives it. Succeeding then, the bytes
// are whole after all.
bool flushWhole(QFileDevice &file)
{
    return file.flush() || file.flush();
}

// The copies of old files are numbered, one more than any copy before, then
// the file's own name: the order never follows the clock, which a time zone
// or a correction can set back. Copies that earlier versions named by the
// time they were made ("before-save-20140305-140307-000-001-rec.txt") are
// older than every numbered one.
const QString copyPrefix = QStringLiteral("before-save-");
// An in-place save under way: the record's path and its copy's name, until
// the record is written. One left behind means the program ended meanwhile.
const QString unfinishedPrefix = QStringLiteral("in-place-save-");
const QString unfinishedSuffix = QStringLiteral(".txt");

const QRegularExpression &timedCopyName()
{
    static const QRegularExpression name(QStringLiteral("^before-save-\\d{8}-\\d{6}-\\d{3}-\\d{3}-."));
    return name;
}

// The number of a numbered copy, or of an unfinished save; -1 for others.
qint64 numberIn(const QString &name)
{
    static const QRegularExpression numbered(QStringLiteral("^before-save-(\\d{1,15})-."));
    static const QRegularExpression unfinished(QStringLiteral("^in-place-save-(\\d{1,15})\\.txt$"));
    if (timedCopyName().match(name).hasMatch())
        return -1;
    QRegularExpressionMatch match = numbered.match(name);
    if (!match.hasMatch())
        match = unfinished.match(name);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

qint64 nextCopyNumber(const QString &folder)
{
    qint64 highest = 0;
    const QStringList names = QDir(folder).entryList(
        {copyPrefix + QLatin1Char('*'), unfinishedPrefix + QLatin1Char('*')}, QDir::Files | QDir::System);
    for (const QString &name : names)
        highest = std::max(highest, numberIn(name));
    return highest + 1;
}

// Makes the folders that are missing, each the user's alone.
bool makePrivateFolder(const QString &path)
{
    QStringList missing;
    for (QString at = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            break;
        at = up;
    }
    for (const QString &folder : std::as_const(missing))
        if (!QDir().mkdir(folder, ownerFolder) && !QFileInfo(folder).isDir())
            return false;
    return QFileInfo(path).isDir();
}

// A file of the data folder: written whole and the user's alone from its
// first byte, under a name that no file, nor a link, holds yet.
FileResult writePrivateWhole(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo(path).isSymLink() || QFileInfo::exists(path))
        return failed(Problem::System, Step::Copy);
    WholeFile file(path);
    FileResult result = file.open(ownerFile);
    if (result.ok())
        result = file.write(bytes);
    if (result.ok())
        result = file.commit();
    return result;
}

qint64 inBlocks(qint64 bytes, const Room &room)
{
    const qint64 block = room.blockSize.value_or(1);
    return block > 1 ? (bytes + block - 1) / block * block : bytes;
}

// Copies the old file's bytes to the data folder and notes the save under
// way beside them; keeps the newest few copies, never the one just made.
FileResult copyOld(const QString &path, const SaveOptions &options, QString *copy, QString *unfinished)
{
    if (options.copiesFolder.isEmpty())
        return failed(Problem::System, Step::Copy);
    QByteArray old;
    FileResult read = readWhole(path, std::numeric_limits<qint64>::max(), &old);
    if (!read.ok()) {
        read.step = Step::Copy;
        return read;
    }
    if (!makePrivateFolder(options.copiesFolder))
        return failed(Problem::FolderMissing, Step::Copy);
    const QDir dir(options.copiesFolder);
    const QString number = QStringLiteral("%1").arg(nextCopyNumber(options.copiesFolder), 6, 10, QLatin1Char('0'));
    const QString copyPath = dir.filePath(copyPrefix + number + QLatin1Char('-') + QFileInfo(path).fileName());
    FileResult written = writePrivateWhole(copyPath, old);
    if (!written.ok()) {
        written.step = Step::Copy;
        return written;
    }
    const QString notePath = dir.filePath(unfinishedPrefix + number + unfinishedSuffix);
    written = writePrivateWhole(
        notePath, (QFileInfo(path).absoluteFilePath() + QLatin1Char('\n') + QFileInfo(copyPath).fileName()).toUtf8());
    if (!written.ok()) {
        QFile::remove(copyPath);
        written.step = Step::Copy;
        return written;
    }
    *copy = copyPath;
    *unfinished = notePath;
    const QStringList copies = copiesOfOldFiles(options.copiesFolder);
    qsizetype kept = 0;
    for (const QString &each : copies) {
        if (each == copyPath)
            continue;
        // The copy just made counts as one of those kept.
        if (++kept >= std::max(options.copiesKept, 1))
            QFile::remove(each);
    }
    return {};
}

FileResult saveInPlace(const QString &path, const QByteArray &bytes, const SaveOptions &options, bool existed)
{
    // An existing file is emptied first, so whatever cuts the write short
    // takes the old content with it: what cannot fit is refused first, and
    // the old bytes are kept aside.
    const qint64 oldSize = existed ? QFileInfo(path).size() : 0;
    const auto roomNow = [&] { return options.room ? options.room(path) : roomFor(path); };
    const Room limits = roomNow();
    const auto refused = [&](FileProblem cause) {
        FileResult result = failed(Problem::NoRoom, Step::InPlaceOpen);
        result.cause = cause;
        result.existed = existed;
        result.inPlace = true;
        return result;
    };
    if (limits.sizeLimit && bytes.size() > *limits.sizeLimit)
        return refused(FileProblem::FileTooLarge);
    QString copy;
    QString unfinished;
    if (existed) {
        FileResult copied = copyOld(path, options, &copy, &unfinished);
        if (!copied.ok()) {
            copied.existed = existed;
            copied.inPlace = true;
            return copied;
        }
    }
    // Asked once the copy is made: where it went to the same disk, it has
    // taken its room already. Emptying gives back the old file's blocks.
    const Room room = roomNow();
    if (room.free && inBlocks(bytes.size(), room) > *room.free + inBlocks(oldSize, room)) {
        QFile::remove(copy);
        QFile::remove(unfinished);
        return refused(FileProblem::DiskFull);
    }

    QFile file(path);
    FileResult result;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result = systemFailure(Step::InPlaceOpen, file.errorString());
    } else if (!record::writeRecordFile(file, bytes) || !flushWhole(file)) {
        result = systemFailure(Step::InPlaceWrite, file.errorString());
        file.close();
    } else {
        file.close();
        if (file.error() != QFileDevice::NoError)
            result = systemFailure(Step::InPlaceClose, file.errorString());
    }
    // Whatever became of the write, the chair is told now: nothing is left
    // to tell at the next start.
    if (!unfinished.isEmpty())
        QFile::remove(unfinished);
    result.existed = existed;
    result.inPlace = true;
    result.copyOfOld = copy;
    return result;
}

} // namespace

FileResult readWhole(const QString &path, qint64 largest, QByteArray *bytes)
{
    const QFileInfo source(path);
    if (source.isDir())
        return failed(Problem::IsFolder);
    if (!source.exists())
        return failed(Problem::Missing);
    if (!source.isFile())
        return failed(Problem::NotAFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return systemFailure(Step::Open, file.errorString());
    if (file.size() > largest)
        return failed(Problem::TooLarge, Step::Read);
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return systemFailure(Step::Read, file.errorString());
    FileResult result;
    result.existed = true;
    return result;
}

FileResult checkWritable(const QString &path)
{
    const QFileInfo target(path);
    if (target.isDir())
        return failed(Problem::IsFolder);
    if (target.exists() && !target.isFile())
        return failed(Problem::NotAFile);
    if (!QFileInfo(target.absolutePath()).isDir())
        return failed(Problem::FolderMissing);
    FileResult result;
    if (target.exists()) {
        // Opened to append, it is left as it is.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            result = systemFailure(Step::Check, probe.errorString());
        }
        result.existed = true;
    }
    return result;
}

// Passes every write on to the file and remembers the first one it took
// short, with the system's words for why: Qt does not always keep the error
// of a write that ran into a size limit, and a writer that ignores what its
// writes return would otherwise make a cut file look whole.
class WholeFile::Checked final : public QIODevice {
public:
    explicit Checked(QSaveFile &file)
        : m_file(file)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool failed() const { return m_failed; }
    QString detail() const { return m_detail; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failed)
            return -1;
        qint64 written = 0;
        while (written < size) {
            errno = 0;
            const qint64 took = m_file.write(data + written, size - written);
            if (took <= 0) {
                const int code = errno;
                fail(code);
                return written > 0 ? written : -1;
            }
            written += took;
        }
        return written;
    }

private:
    void fail(int code)
    {
        m_failed = true;
        // The file's own words where it kept them, else the system's.
        m_detail = m_file.error() != QFileDevice::NoError ? m_file.errorString() : QString();
        if ((m_detail.isEmpty() || fileProblem(m_detail) == FileProblem::Other) && code != 0)
            m_detail = qt_error_string(code);
    }

    QSaveFile &m_file;
    bool m_failed = false;
    QString m_detail;
};

WholeFile::WholeFile(const QString &path)
    : m_path(path)
    , m_file(path)
    , m_checked(std::make_unique<Checked>(m_file))
{
}

WholeFile::~WholeFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

QIODevice &WholeFile::device()
{
    return *m_checked;
}

FileResult WholeFile::open(std::optional<QFileDevice::Permissions> permissions)
{
    m_existed = QFileInfo::exists(m_path);
    FileResult result;
    if (!m_file.open(QIODevice::WriteOnly))
        result = systemFailure(Step::Open, m_file.errorString());
    // Set on the new file before its first byte, while it has no name yet.
    else if (permissions && !m_file.setPermissions(*permissions))
        result = systemFailure(Step::Open, m_file.errorString());
    result.existed = m_existed;
    return result;
}

FileResult WholeFile::write(const QByteArray &bytes)
{
    FileResult result;
    if (!record::writeRecordFile(*m_checked, bytes) || !flushWhole(m_file) || m_checked->failed()) {
        result = systemFailure(Step::Write, m_checked->failed() ? m_checked->detail() : m_file.errorString());
        m_file.cancelWriting();
    }
    result.existed = m_existed;
    return result;
}

FileResult WholeFile::commit()
{
    FileResult result;
    // What a writer left in the buffer goes out here; a write cut short
    // anywhere must not count as whole.
    if (m_checked->failed()) {
        result = systemFailure(Step::Write, m_checked->detail());
        m_file.cancelWriting();
    } else if (!flushWhole(m_file) || m_file.error() != QFileDevice::NoError) {
        result = systemFailure(Step::Write, m_file.errorString());
        m_file.cancelWriting();
    } else if (!m_file.commit()) {
        result = systemFailure(
            m_file.error() == QFileDevice::RenameError ? Step::Replace : Step::Write, m_file.errorString());
    }
    result.existed = m_existed;
    return result;
}

FileResult WholeFile::abandon()
{
    FileResult result = systemFailure(Step::Write, m_checked->failed() ? m_checked->detail() : m_file.errorString());
    result.existed = m_existed;
    m_file.cancelWriting();
    return result;
}

void WholeFile::cancel()
{
    m_file.cancelWriting();
}

FileResult writeWhole(const QString &path, const QByteArray &bytes)
{
    WholeFile file(path);
    FileResult result = file.open();
    if (result.ok())
        result = file.write(bytes);
    if (result.ok())
        result = file.commit();
    return result;
}

Room roomFor(const QString &path)
{
    Room room;
    room.sizeLimit = fileSizeLimit();
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0)
        room.free = disk.bytesAvailable();
    if (disk.isValid() && disk.blockSize() > 0)
        room.blockSize = disk.blockSize();
    return room;
}

FileResult saveFile(const QString &path, const QByteArray &bytes, const SaveOptions &options)
{
    FileResult checked = checkWritable(path);
    if (!checked.ok())
        return checked;
    const bool existed = checked.existed;

    // The old file stays whole until the new one is completely on disk. A
    // folder that allows no new file (no write permission), or no
    // replacing of this one (someone else's file in a shared folder), gets
    // the file written in place instead.
    {
        WholeFile file(path);
        FileResult result = file.open();
        if (!result.ok()) {
            if (result.cause != FileProblem::NoPermission)
                return result;
        } else {
            result = file.write(bytes);
            if (result.ok())
                result = file.commit();
            if (result.ok() || result.step != Step::Replace || result.cause != FileProblem::NoPermission)
                return result;
        }
    }
    return saveInPlace(path, bytes, options, existed);
}

QStringList copiesOfOldFiles(const QString &folder)
{
    QFileInfoList found =
        QDir(folder).entryInfoList({copyPrefix + QLatin1Char('*')}, QDir::Files, QDir::Name | QDir::Reversed);
    // Numbered ones by their number, newest first; then those of earlier
    // versions, by name, as they were ordered then.
    std::stable_sort(found.begin(), found.end(),
        [](const QFileInfo &a, const QFileInfo &b) { return numberIn(a.fileName()) > numberIn(b.fileName()); });
    QStringList paths;
    for (const QFileInfo &info : std::as_const(found))
        paths << info.filePath();
    return paths;
}

std::vector<UnfinishedSave> takeUnfinishedSaves(const QString &folder)
{
    std::vector<UnfinishedSave> told;
    if (folder.isEmpty())
        return told;
    const QFileInfoList notes = QDir(folder).entryInfoList(
        {unfinishedPrefix + QLatin1Char('*') + unfinishedSuffix}, QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo &note : notes) {
        if (numberIn(note.fileName()) < 0)
            continue;
        QByteArray bytes;
        const bool read = !note.isSymLink() && readWhole(note.filePath(), 64 * 1024, &bytes).ok();
        // Told once: the note goes whatever it says.
        QFile::remove(note.filePath());
        const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        if (!read || lines.size() != 2)
            continue;
        UnfinishedSave save{lines.at(0), QDir(folder).filePath(lines.at(1))};
        const QFileInfo copy(save.copy);
        if (lines.at(1).contains(QLatin1Char('/')) || !copy.isFile() || copy.isSymLink())
            continue;
        // A record whole again (put back by hand, or written to its end
        // just before the program ended) needs no word.
        QByteArray record;
        bool whole = readWhole(save.record, largestRecordFile, &record).ok() && record.size() >= copy.size();
        if (whole) {
            const record::RecordFileContent content = record::readRecordFile(record);
            whole = content.complete() && !content.unclosedQuote;
        }
        if (!whole)
            told.push_back(save);
    }
    return told;
}

bool makeOwnFolder(const QString &folder, QString *reason)
{
    if (!QDir().mkpath(folder)) {
        *reason = QStringLiteral("无法创建文件夹 %1。").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (!QFileInfo(folder).isSymLink())
        QFile::setPermissions(folder, ownerFolder);
    return true;
}

bool writeOwnFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    if (QFileInfo(path).isSymLink() && !QFile::remove(path)) {
        *reason = QStringLiteral("%1: symbolic link").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    // The new file, not yet in its place; an old file's mode would pass on
    // to it.
    file.setPermissions(ownerFile);
    return writeFilesWhole<QSaveFile>({{&file, bytes}}, reason);
}

bool removeOwnFile(const QString &path, QString *reason)
{
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path)) {
        *reason = QStringLiteral("无法删除 %1。").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace quorix::storage
