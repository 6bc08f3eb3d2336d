#include "storage/Storage.h"

#include "storage/FileRoom.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The copies of old files are named by the time they were made, a number
// for copies made within the same millisecond, then the file's own name, so
// that the newest sort last: trimming to the newest few must never take the
// newest.
const QString copyPrefix = QStringLiteral("before-save-");

QString copyPathFor(const QString &folder, const QString &path)
{
    const QString stem =
        copyPrefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QLatin1Char('-');
    const QDir dir(folder);
    int n = 1;
    auto numbered = [&stem, &n] { return stem + QStringLiteral("%1-").arg(n, 3, 10, QLatin1Char('0')); };
    while (!dir.entryList({numbered() + QLatin1Char('*')}, QDir::Files).isEmpty())
        ++n;
    return dir.filePath(numbered() + QFileInfo(path).fileName());
}

// Copies the old file's bytes to the data folder, keeping the newest few.
FileResult copyOld(const QString &path, const SaveOptions &options, QString *copy)
{
    if (options.copiesFolder.isEmpty())
        return failed(Problem::System, Step::Copy);
    QByteArray old;
    FileResult read = readWhole(path, std::numeric_limits<qint64>::max(), &old);
    if (!read.ok()) {
        read.step = Step::Copy;
        return read;
    }
    if (!QDir().mkpath(options.copiesFolder))
        return failed(Problem::FolderMissing, Step::Copy);
    *copy = copyPathFor(options.copiesFolder, path);
    FileResult written = writeWhole(*copy, old);
    if (!written.ok()) {
        written.step = Step::Copy;
        return written;
    }
    const QStringList copies = copiesOfOldFiles(options.copiesFolder);
    for (qsizetype i = std::max(options.copiesKept, 1); i < copies.size(); ++i)
        QFile::remove(copies.at(i));
    return {};
}

FileResult saveInPlace(const QString &path, const QByteArray &bytes, const SaveOptions &options, bool existed)
{
    // An existing file is emptied first, so whatever cuts the write short
    // takes the old content with it: what cannot fit is refused first, and
    // the old bytes are kept aside.
    const qint64 oldSize = existed ? QFileInfo(path).size() : 0;
    const Room room = options.room ? options.room(path) : roomFor(path);
    if (room.sizeLimit && bytes.size() > *room.sizeLimit) {
        FileResult result = failed(Problem::NoRoom, Step::InPlaceOpen);
        result.cause = FileProblem::FileTooLarge;
        result.existed = existed;
        result.inPlace = true;
        return result;
    }
    if (room.free && bytes.size() > *room.free + oldSize) {
        FileResult result = failed(Problem::NoRoom, Step::InPlaceOpen);
        result.cause = FileProblem::DiskFull;
        result.existed = existed;
        result.inPlace = true;
        return result;
    }
    QString copy;
    if (existed) {
        FileResult copied = copyOld(path, options, &copy);
        if (!copied.ok()) {
            copied.existed = existed;
            copied.inPlace = true;
            return copied;
        }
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

FileResult WholeFile::open()
{
    m_existed = QFileInfo::exists(m_path);
    FileResult result;
    if (!m_file.open(QIODevice::WriteOnly))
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
    QStringList paths;
    const QFileInfoList found =
        QDir(folder).entryInfoList({copyPrefix + QLatin1Char('*')}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QFileInfo &info : found)
        paths << info.filePath();
    return paths;
}

} // namespace quorix::storage
