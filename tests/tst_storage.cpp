// Every file the program writes goes through the storage module: a save in
// place where the folder allows no new file never loses the old file, and
// the words for what happened to a file are the same wherever it is told.

#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "FileSystemFixtures.h"
#include "KilledSave.h"

#include "platform/ProcessSetup.h"
#include "record/RecordFile.h"
#include "storage/FileMessages.h"
#include "storage/Storage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "PermissionOverride.h"

#include <cerrno>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace quorix;

namespace {

// A record file of 3,878 bytes, as the chair's file was, and a longer one.
QByteArray recordOfSize(qsizetype size, char fill)
{
    QByteArray bytes = record::recordFileBytes(QStringLiteral("<发言名单>\r\n"), QString());
    bytes.insert(bytes.size() - 3, QByteArray(size - bytes.size(), fill));
    return bytes;
}

} // namespace

class TestStorage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void inPlaceKeepsTheOldFile_data();
    void inPlaceKeepsTheOldFile();
    void copiesKeepTheNewest();
    void theCopyCountsOnItsOwnDisk_data();
    void theCopyCountsOnItsOwnDisk();
    void copiesKeepTheirOrderWhateverTheClock_data();
    void copiesKeepTheirOrderWhateverTheClock();
    void copiesAreTheUsersAlone();
    void aSaveThatNeverEndedIsToldOnce_data();
    void aSaveThatNeverEndedIsToldOnce();
    void theSizeLimitToTheByte_data();
    void theSizeLimitToTheByte();
    void theReadLimitToTheByte_data();
    void theReadLimitToTheByte();
    void shortWritesAreNeverWhole_data();
    void shortWritesAreNeverWhole();
    void whatIsNoRecord_data();
    void whatIsNoRecord();
    void theSameFileGivesTheSameWords_data();
    void theSameFileGivesTheSameWords();
    void theSystemsReasonInChinese_data();
    void theSystemsReasonInChinese();

private:
    // A writable file in a folder that allows no new file: saved in place.
    QString lockedFile(const QByteArray &old, const QString &where = QString());
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_locked;
};

void TestStorage::initTestCase()
{
    // A write beyond the file-size limit fails instead of ending the test.
    prepareProcess();
}

void TestStorage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestStorage::cleanup()
{
    if (!m_locked.isEmpty())
        QFile::setPermissions(m_locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_locked.clear();
    m_dir.reset();
}

QString TestStorage::lockedFile(const QByteArray &old, const QString &where)
{
    m_locked = QDir(where.isEmpty() ? m_dir->path() : where).filePath(QStringLiteral("locked"));
    QDir().mkdir(m_locked);
    const QString file = m_locked + QStringLiteral("/rec.txt");
    writeAll(file, old);
    QFile::setPermissions(m_locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return file;
}

void TestStorage::inPlaceKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    // What the result says, and whether the old file is still whole there.
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("oldFileWhole");
    QTest::addColumn<bool>("copied");

    // The system tells its limit: the save is refused before anything is
    // emptied.
    QTest::newRow("the size limit, told") << QStringLiteral("limit told") << int(storage::Problem::NoRoom)
                                          << QStringLiteral("文件太大：超出了系统允许的文件大小上限") << true << false;
    // Where the system tells nothing, the write runs into the limit after
    // the file was emptied: the old bytes are in the data folder, and the
    // message says where.
    QTest::newRow("the size limit, not told") << QStringLiteral("limit untold") << int(storage::Problem::System)
                                              << QStringLiteral("文件现在不完整") << false << true;
    QTest::newRow("too little free room")
        << QStringLiteral("no room") << int(storage::Problem::NoRoom) << QStringLiteral("磁盘已满") << true << false;
    // Nothing is emptied that could not be kept first.
    QTest::newRow("no data folder to copy it to") << QStringLiteral("no copy") << int(storage::Problem::FolderMissing)
                                                  << QStringLiteral("无法先复制一份") << true << false;
    QTest::newRow("room enough") << QStringLiteral("room") << int(storage::Problem::None) << QString() << false << true;
}

void TestStorage::inPlaceKeepsTheOldFile()
{
    QFETCH(QString, kind);
    QFETCH(int, problem);
    QFETCH(QString, words);
    QFETCH(bool, oldFileWhole);
    QFETCH(bool, copied);

    const QByteArray old = recordOfSize(3878, 'o');
    const QByteArray longer = recordOfSize(6000, 'n');
    const QString file = lockedFile(old);
    storage::SaveOptions options;
    options.copiesFolder = m_dir->filePath(QStringLiteral("data"));
    if (kind == QStringLiteral("no copy")) {
        // A file stands where the data folder should be.
        QVERIFY(writeAll(options.copiesFolder, "x"));
        options.copiesFolder += QStringLiteral("/Quorix");
    }
    if (kind == QStringLiteral("limit untold"))
        options.room = [](const QString &) { return storage::Room{}; };
    if (kind == QStringLiteral("no room"))
        options.room = [](const QString &) { return storage::Room{std::nullopt, qint64(100)}; };

    storage::FileResult result;
    {
        WithoutPermissionOverride asAnOperator;
        if (!asAnOperator.binds())
            QSKIP("running as the superuser, which could not give up overriding file permissions");
        std::optional<FileSizeLimit> limit;
        if (kind.startsWith(QStringLiteral("limit"))) {
            limit.emplace(4096);
            QVERIFY(limit->isSet());
        }
        result = storage::saveFile(file, longer, options);
    }

    QCOMPARE(int(result.problem), problem);
    QVERIFY(result.inPlace);
    const QString message = storage::saveFailure(result);
    QVERIFY2(message.contains(words), qPrintable(message));
    QCOMPARE(readAll(file) == old, oldFileWhole);
    QCOMPARE(message.contains(QStringLiteral("原有的文件没有改动")), oldFileWhole);
    if (result.ok())
        QCOMPARE(readAll(file), longer);
    QCOMPARE(!result.copyOfOld.isEmpty(), copied);
    if (copied) {
        QCOMPARE(readAll(result.copyOfOld), old);
        QCOMPARE(QFileInfo(result.copyOfOld).absolutePath(), QFileInfo(options.copiesFolder).absoluteFilePath());
        if (!result.ok())
            QVERIFY2(message.contains(QDir::toNativeSeparators(result.copyOfOld)), qPrintable(message));
    } else if (kind != QStringLiteral("no copy")) {
        QCOMPARE(storage::copiesOfOldFiles(options.copiesFolder), QStringList());
    }
}

void TestStorage::copiesKeepTheNewest()
{
    const QString file = lockedFile("\"0\"\r\n\"\"\r\n");
    storage::SaveOptions options;
    options.copiesFolder = m_dir->filePath(QStringLiteral("data"));
    WithoutPermissionOverride asAnOperator;
    if (!asAnOperator.binds())
        QSKIP("running as the superuser, which could not give up overriding file permissions");
    for (int save = 1; save <= 7; ++save)
        QVERIFY(storage::saveFile(file, record::recordFileBytes(QString::number(save), QString()), options).ok());
    const QStringList copies = storage::copiesOfOldFiles(options.copiesFolder);
    QCOMPARE(copies.size(), options.copiesKept);
    // Newest first: the file as it was before the last save, and before.
    for (int i = 0; i < copies.size(); ++i)
        QCOMPARE(readAll(copies.at(i)), record::recordFileBytes(QString::number(6 - i), QString()));
}

// The copy of the old file goes to the data folder before the file is
// emptied; where both are on one disk (one partition, as on most laptops),
// the copy takes of the room the new content needs. On a small file system
// of its own, as the chair's laptop had: a 24,000-byte record with 40,960
// bytes free.
void TestStorage::theCopyCountsOnItsOwnDisk_data()
{
    QTest::addColumn<int>("newSize");
    QTest::addColumn<bool>("copiesOnTheSameDisk");
    QTest::addColumn<bool>("saved");

    QTest::newRow("50,012 bytes, the copy beside it: refused") << 50012 << true << false;
    QTest::newRow("12,000 bytes, the copy beside it: fits") << 12000 << true << true;
    // Room is counted in the disk's blocks: the copy and the note of the
    // save under way took seven of ten, the old file gives back six.
    QTest::newRow("36,864 bytes, the copy beside it: nine blocks fit") << 36864 << true << true;
    QTest::newRow("36,865 bytes, the copy beside it: ten blocks do not") << 36865 << true << false;
    // Emptying gives the old file's room back, and the copy took none of it.
    QTest::newRow("50,012 bytes, the copy on another disk: fits") << 50012 << false << true;
}

void TestStorage::theCopyCountsOnItsOwnDisk()
{
    QFETCH(int, newSize);
    QFETCH(bool, copiesOnTheSameDisk);
    QFETCH(bool, saved);

    SmallFileSystem disk(m_dir->filePath(QStringLiteral("laptop")), QStringLiteral("256k"));
    if (!disk.mounted)
        QSKIP(qPrintable(QStringLiteral("no small file system can be mounted here (mount: %1)").arg(disk.why)));
    const QByteArray old = recordOfSize(24000, 'o');
    const QByteArray bytes = recordOfSize(newSize, 'n');
    const QString file = lockedFile(old, disk.path);
    storage::SaveOptions options;
    options.copiesFolder = copiesOnTheSameDisk ? QDir(disk.path).filePath(QStringLiteral("data"))
                                               : m_dir->filePath(QStringLiteral("data"));
    QVERIFY(disk.leave(40960));

    storage::FileResult result;
    {
        WithoutPermissionOverride asAnOperator;
        if (!asAnOperator.binds())
            QSKIP("running as the superuser, which could not give up overriding file permissions");
        result = storage::saveFile(file, bytes, options);
    }
    const QString message = storage::saveFailure(result);
    QVERIFY(result.inPlace);
    QCOMPARE(result.ok(), saved);
    QCOMPARE(readAll(file), saved ? bytes : old);
    if (!saved) {
        QCOMPARE(int(result.problem), int(storage::Problem::NoRoom));
        QVERIFY2(message.contains(QStringLiteral("磁盘已满")) && message.contains(QStringLiteral("原有的文件没有改动")),
            qPrintable(message));
        // Nothing is left behind to fill the disk.
        QCOMPARE(storage::copiesOfOldFiles(options.copiesFolder), QStringList());
    } else {
        QCOMPARE(readAll(result.copyOfOld), old);
    }
    disk.empty();
    QFile::setPermissions(m_locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_locked.clear();
}

// The order of the copies is their number, kept in the name, whatever the
// clock said; copies named by the time by earlier versions are older than
// any numbered one, and the copy of the save under way is never the one
// trimmed.
void TestStorage::copiesKeepTheirOrderWhateverTheClock_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    // Five saves in Asia/Shanghai, then the clock eight hours back.
    QStringList shanghai;
    for (int i = 0; i < 5; ++i)
        shanghai << QStringLiteral("before-save-20270104-18000%1-000-001-rec.txt").arg(i);
    QTest::newRow("named by a clock that went back since")
        << shanghai
        << QStringList{QStringLiteral("before-save-000001-rec.txt"), shanghai.at(4), shanghai.at(3), shanghai.at(2),
               shanghai.at(1)};
    QTest::newRow("numbers past six digits")
        << QStringList{QStringLiteral("before-save-999999-rec.txt"), QStringLiteral("before-save-000007-rec.txt")}
        << QStringList{QStringLiteral("before-save-1000000-rec.txt"), QStringLiteral("before-save-999999-rec.txt"),
               QStringLiteral("before-save-000007-rec.txt")};
    QTest::newRow("numbered after named by time")
        << QStringList{QStringLiteral("before-save-20991231-235959-999-001-rec.txt"),
               QStringLiteral("before-save-000003-other.txt")}
        << QStringList{QStringLiteral("before-save-000004-rec.txt"), QStringLiteral("before-save-000003-other.txt"),
               QStringLiteral("before-save-20991231-235959-999-001-rec.txt")};
    QTest::newRow("an unfinished save's number is taken")
        << QStringList{QStringLiteral("in-place-save-000011.txt"), QStringLiteral("before-save-000010-rec.txt")}
        << QStringList{QStringLiteral("before-save-000012-rec.txt"), QStringLiteral("before-save-000010-rec.txt")};
}

void TestStorage::copiesKeepTheirOrderWhateverTheClock()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    const QByteArray old = record::recordFileBytes(QStringLiteral("old"), QString());
    const QString file = lockedFile(old);
    storage::SaveOptions options;
    options.copiesFolder = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(options.copiesFolder));
    const QDir data(options.copiesFolder);
    for (const QString &name : std::as_const(before))
        QVERIFY(writeAll(data.filePath(name), name.toUtf8()));

    storage::FileResult result;
    {
        WithoutPermissionOverride asAnOperator;
        if (!asAnOperator.binds())
            QSKIP("running as the superuser, which could not give up overriding file permissions");
        result = storage::saveFile(file, record::recordFileBytes(QStringLiteral("new"), QString()), options);
    }
    QVERIFY(result.ok());
    // The copy named is there, holding the old file.
    QCOMPARE(readAll(result.copyOfOld), old);
    QCOMPARE(QFileInfo(result.copyOfOld).fileName(), after.front());
    QStringList names;
    for (const QString &copy : storage::copiesOfOldFiles(options.copiesFolder))
        names << QFileInfo(copy).fileName();
    QCOMPARE(names, after);
}

// Every file the storage module keeps in the data folder is the user's
// alone, and so is every folder it makes, whatever the umask.
void TestStorage::copiesAreTheUsersAlone()
{
#ifdef Q_OS_UNIX
    const WithUmask usual(022);
    const QByteArray old = record::recordFileBytes(QStringLiteral("old"), QString());
    const QString file = lockedFile(old);
    storage::SaveOptions options;
    options.copiesFolder = m_dir->filePath(QStringLiteral("home/.local/Quorix"));
    storage::FileResult result;
    {
        WithoutPermissionOverride asAnOperator;
        if (!asAnOperator.binds())
            QSKIP("running as the superuser, which could not give up overriding file permissions");
        result = storage::saveFile(file, record::recordFileBytes(QStringLiteral("new"), QString()), options);
    }
    QVERIFY(result.ok());
    QCOMPARE(modeOf(result.copyOfOld), mode_t(0600));
    for (const QString &folder :
        {QStringLiteral("home"), QStringLiteral("home/.local"), QStringLiteral("home/.local/Quorix")})
        QCOMPARE(modeOf(m_dir->filePath(folder)), mode_t(0700));
    // The save came to its end: only the copy is left.
    QCOMPARE(QDir(options.copiesFolder).entryList(QDir::Files), QStringList{QFileInfo(result.copyOfOld).fileName()});
#else
    QSKIP("modes are Unix's");
#endif
}

// A save in place ended part way by the system (as a kill or a crash ends
// it) leaves the record cut and its copy whole; the next start hears of it
// once. A record that is whole again needs no word.
void TestStorage::aSaveThatNeverEndedIsToldOnce_data()
{
    QTest::addColumn<QString>("afterwards");
    QTest::addColumn<bool>("told");

    QTest::newRow("cut in the middle") << QString() << true;
    QTest::newRow("the record gone since") << QStringLiteral("remove") << true;
    // Whole, but shorter than the file it replaced: a save may have been
    // ended before its last bytes, so the chair is pointed to the copy.
    QTest::newRow("a shorter whole record since") << QStringLiteral("shorter") << true;
    QTest::newRow("put back from the copy since") << QStringLiteral("restore") << false;
}

void TestStorage::aSaveThatNeverEndedIsToldOnce()
{
#ifndef Q_OS_LINUX
    QSKIP("the child that is ended part way is made with fork()");
#endif
    QFETCH(QString, afterwards);
    QFETCH(bool, told);

    const QByteArray old = recordOfSize(3878, 'o');
    const QString file = lockedFile(old);
    storage::SaveOptions options;
    options.copiesFolder = m_dir->filePath(QStringLiteral("data"));
    // A system that tells no limit: the write runs into it.
    options.room = [](const QString &) { return storage::Room{}; };
    {
        WithoutPermissionOverride asAnOperator;
        if (!asAnOperator.binds())
            QSKIP("running as the superuser, which could not give up overriding file permissions");
        // Ended at 4,096 bytes: the copy fits, the new record does not.
        QVERIFY(saveKilledPartWay(file, recordOfSize(6000, 'n'), options, 4096));
    }
    QCOMPARE(QFileInfo(file).size(), 4096);
    const QStringList copies = storage::copiesOfOldFiles(options.copiesFolder);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readAll(copies.front()), old);
    QFile::setPermissions(m_locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (afterwards == QStringLiteral("remove"))
        QVERIFY(QFile::remove(file));
    if (afterwards == QStringLiteral("restore"))
        QVERIFY(writeAll(file, old));
    if (afterwards == QStringLiteral("shorter"))
        QVERIFY(writeAll(file, record::recordFileBytes(QStringLiteral("a"), QStringLiteral("b"))));

    const std::vector<storage::UnfinishedSave> left = storage::takeUnfinishedSaves(options.copiesFolder);
    QCOMPARE(left.size(), size_t(told ? 1 : 0));
    if (told) {
        QCOMPARE(left.front().record, QFileInfo(file).absoluteFilePath());
        QCOMPARE(left.front().copy, copies.front());
    }
    // Once: the next start hears nothing, and the copy stays.
    QCOMPARE(storage::takeUnfinishedSaves(options.copiesFolder).size(), size_t(0));
    QCOMPARE(storage::copiesOfOldFiles(options.copiesFolder), copies);
}

// The size limit the system tells: a save of exactly the limit is written,
// one byte more is refused before anything is emptied.
void TestStorage::theSizeLimitToTheByte_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("saved");
    QTest::newRow("exactly the save") << qint64(6000) << true;
    QTest::newRow("a byte short of it") << qint64(5999) << false;
}

void TestStorage::theSizeLimitToTheByte()
{
    QFETCH(qint64, limit);
    QFETCH(bool, saved);

    const QByteArray old = recordOfSize(3878, 'o');
    const QByteArray longer = recordOfSize(6000, 'n');
    const QString file = lockedFile(old);
    storage::SaveOptions options;
    options.copiesFolder = m_dir->filePath(QStringLiteral("data"));
    storage::FileResult result;
    {
        WithoutPermissionOverride asAnOperator;
        if (!asAnOperator.binds())
            QSKIP("running as the superuser, which could not give up overriding file permissions");
        FileSizeLimit limited(limit);
        if (!limited.isSet())
            QSKIP("no file-size limit can be set here");
        result = storage::saveFile(file, longer, options);
    }
    QCOMPARE(result.ok(), saved);
    QCOMPARE(readAll(file), saved ? longer : old);
    if (!saved) {
        QCOMPARE(int(result.problem), int(storage::Problem::NoRoom));
        QCOMPARE(int(result.cause), int(FileProblem::FileTooLarge));
    }
}

// What may be read: a file of exactly the largest size is read, one byte
// more is not (the record's own limit, 256 MB, with a sparse file).
void TestStorage::theReadLimitToTheByte_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<bool>("read");
    QTest::newRow("exactly the largest") << qint64(4096) << qint64(4096) << true;
    QTest::newRow("a byte over it") << qint64(4097) << qint64(4096) << false;
    QTest::newRow("an empty file, nothing allowed") << qint64(0) << qint64(0) << true;
    QTest::newRow("a byte over 256 MB") << storage::largestRecordFile + 1 << storage::largestRecordFile << false;
}

void TestStorage::theReadLimitToTheByte()
{
    QFETCH(qint64, size);
    QFETCH(qint64, largest);
    QFETCH(bool, read);

    const QString file = m_dir->filePath(QStringLiteral("r.txt"));
    QVERIFY(writeAll(file, QByteArray()));
    QVERIFY(QFile::resize(file, size));
    QByteArray bytes;
    const storage::FileResult result = storage::readWhole(file, largest, &bytes);
    QCOMPARE(result.ok(), read);
    if (read) {
        QCOMPARE(bytes.size(), size);
    } else {
        QCOMPARE(int(result.problem), int(storage::Problem::TooLarge));
        if (largest == storage::largestRecordFile)
            QVERIFY(storage::readFailure(result).contains(QStringLiteral("超过 256 MB")));
    }
}

namespace {

// Takes at most `most` bytes a write (none at the first when `most` is 0,
// all it is given after), and fails once `room` is used up.
class ShortDevice final : public QIODevice {
public:
    ShortDevice(qint64 most, qint64 room)
        : m_most(most)
        , m_room(room)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_most == 0 && m_writes++ == 0)
            return 0;
        const qint64 took = std::min({size, m_most > 0 ? m_most : size, m_room - qint64(written.size())});
        if (took <= 0)
            return -1;
        written.append(data, took);
        return took;
    }

private:
    qint64 m_most;
    qint64 m_room;
    int m_writes = 0;
};

} // namespace

// A file's bytes reach their device whole, however few each write takes,
// or the write says it failed: never a cut file that looks whole. Through a
// file's own writer and through the device a PDF writer writes to.
void TestStorage::shortWritesAreNeverWhole_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("whole");

    QTest::newRow("three bytes a write") << QStringLiteral("device 3") << qint64(-1) << true;
    // Nothing taken is no progress: the write has failed.
    QTest::newRow("a write that takes nothing") << QStringLiteral("device 0") << qint64(-1) << false;
    QTest::newRow("room for all but the last byte") << QStringLiteral("device end") << qint64(-1) << false;
    QTest::newRow("the whole file at its size limit") << QStringLiteral("write") << qint64(6000) << true;
    QTest::newRow("the whole file a byte over its limit") << QStringLiteral("write") << qint64(5999) << false;
    QTest::newRow("a writer's device at its size limit") << QStringLiteral("through") << qint64(6000) << true;
    QTest::newRow("a writer's device a byte over its limit") << QStringLiteral("through") << qint64(5999) << false;
}

void TestStorage::shortWritesAreNeverWhole()
{
    QFETCH(QString, writer);
    QFETCH(qint64, limit);
    QFETCH(bool, whole);

    const QByteArray bytes = recordOfSize(6000, 'n');
    if (writer.startsWith(QStringLiteral("device"))) {
        ShortDevice device(writer == QStringLiteral("device 3") ? 3
                : writer == QStringLiteral("device 0")          ? 0
                                                                : 4096,
            writer == QStringLiteral("device end") ? bytes.size() - 1 : bytes.size());
        QCOMPARE(record::writeRecordFile(device, bytes), whole);
        QCOMPARE(device.written == bytes, whole);
        return;
    }
    const QByteArray old = recordOfSize(3878, 'o');
    const QString file = m_dir->filePath(QStringLiteral("w.txt"));
    QVERIFY(writeAll(file, old));
    storage::FileResult result;
    {
        FileSizeLimit limited(limit);
        if (!limited.isSet())
            QSKIP("no file-size limit can be set here");
        storage::WholeFile out(file);
        result = out.open();
        QVERIFY(result.ok());
        if (writer == QStringLiteral("write")) {
            result = out.write(bytes);
            if (result.ok())
                result = out.commit();
        } else {
            // As QPdfWriter writes: in pieces, not looking at what each took.
            for (qsizetype at = 0; at < bytes.size(); at += 1000)
                out.device().write(bytes.mid(at, 1000));
            result = out.commit();
        }
    }
    QCOMPARE(result.ok(), whole);
    QCOMPARE(readAll(file), whole ? bytes : old);
    if (!whole)
        QCOMPARE(int(result.cause), int(FileProblem::FileTooLarge));
}

void TestStorage::whatIsNoRecord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Part of the reason, or empty where the bytes may be a record.
    QTest::addColumn<QString>("reason");
    const QByteArray record("\"<\xB7\xA2\xD1\xD4\xC3\xFB\xB5\xA5>\r\n\"\r\n\"\xBC\xC7\xC2\xBC\"\r\n");
    QTest::newRow("a record in code page 936") << record << QString();
    QTest::newRow("a record in UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF\"a\"\r\n\"b\"\r\n") << QString();
    QTest::newRow("a record in UTF-16") << QByteArray("\xFF\xFE\"\0a\0\"\0\r\0\n\0\"\0b\0\"\0\r\0\n\0", 22)
                                        << QString();
    QTest::newRow("a record with a tab") << QByteArray("\"a\tb\"\r\n\"c\"\r\n") << QString();
    // The names given the wrong way round.
    QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj") << QStringLiteral("PDF 文件");
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << QStringLiteral("其他程序的文件");
    QTest::newRow("an archive") << QByteArray("PK\x03\x04\x14\0\0\0", 8) << QStringLiteral("其他程序的文件");
    QByteArray noise(300 * 1024, '\0');
    quint32 seed = 12345;
    for (char &c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    noise[0] = '"';
    QTest::newRow("300 KB of random bytes") << noise << QStringLiteral("不是文字");
    // Text holds few control characters: up to 1 % of the first 64 KiB.
    const auto withControls = [](qsizetype size, qsizetype controls) {
        QByteArray bytes = "\"" + QByteArray(size - 2, 'a') + "\"";
        for (qsizetype i = 0; i < controls; ++i)
            bytes[1 + i * 7] = '\x01';
        return bytes;
    };
    QTest::newRow("1 % control bytes") << withControls(1000, 10) << QString();
    QTest::newRow("a control byte more") << withControls(1000, 11) << QStringLiteral("不是文字");
    QByteArray lateControls = withControls(65536, 655);
    lateControls += QByteArray(10000, '\x01');
    QTest::newRow("control bytes after the first 64 KiB") << lateControls << QString();
    QTest::newRow("a text without quotes") << QByteArray("meeting notes\r\n") << QStringLiteral("英文双引号");
    QTest::newRow("UTF-16 without quotes") << QByteArray("\xFF\xFEm\0e\0", 6) << QStringLiteral("英文双引号");
}

void TestStorage::whatIsNoRecord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString told = storage::notARecord(bytes);
    if (reason.isEmpty())
        QCOMPARE(told, QString());
    else
        QVERIFY2(told.contains(reason) && told.contains(QStringLiteral("不是")), qPrintable(told));
}

void TestStorage::theSameFileGivesTheSameWords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("words");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("文件是空的，其中没有发言名单和会议记录。");
    QTest::newRow("cut in the speakers list")
        << QByteArray("\"abc")
        << QStringLiteral("发言名单缺少结束的英文双引号（\"）：文件在发言名单中间就结束了，"
                          "可能没有保存完整或被截断，其中没有会议记录。");
    QTest::newRow("ends after the speakers list")
        << QByteArray("\"abc\"\r\n") << QStringLiteral("文件在发言名单之后就结束了，其中没有会议记录。");
    QTest::newRow("whole") << QByteArray("\"abc\"\r\n\"def\"\r\n") << QString();
}

void TestStorage::theSameFileGivesTheSameWords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, words);
    const QString file = m_dir->filePath(QStringLiteral("r.txt"));
    QVERIFY(writeAll(file, bytes));
    QByteArray read;
    QVERIFY(storage::readWhole(file, storage::largestRecordFile, &read).ok());
    QCOMPARE(read, bytes);
    QCOMPARE(storage::contentFailure(record::readRecordFile(read)), words);
}

void TestStorage::theSystemsReasonInChinese_data()
{
    // The codes file calls give, as Qt words them.
    QTest::addColumn<int>("code");
#ifdef Q_OS_WIN
    for (const auto &[name, code] :
        std::initializer_list<std::pair<const char *, int>>{{"access denied", ERROR_ACCESS_DENIED},
            {"sharing violation", ERROR_SHARING_VIOLATION}, {"lock violation", ERROR_LOCK_VIOLATION},
            {"disk full", ERROR_DISK_FULL}, {"write protect", ERROR_WRITE_PROTECT},
            {"path not found", ERROR_PATH_NOT_FOUND}, {"file not found", ERROR_FILE_NOT_FOUND},
            {"invalid name", ERROR_INVALID_NAME}, {"name too long", ERROR_FILENAME_EXCED_RANGE},
            {"not ready", ERROR_NOT_READY}, {"network path", ERROR_BAD_NETPATH}})
        QTest::newRow(name) << code;
#else
    for (const auto &[name, code] : std::initializer_list<std::pair<const char *, int>>{{"EROFS", EROFS},
             {"ENOTDIR", ENOTDIR}, {"EACCES", EACCES}, {"EPERM", EPERM}, {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT},
             {"EFBIG", EFBIG}, {"ENOENT", ENOENT}, {"EISDIR", EISDIR}, {"ELOOP", ELOOP}, {"EIO", EIO},
             {"ENAMETOOLONG", ENAMETOOLONG}, {"EBUSY", EBUSY}, {"ETXTBSY", ETXTBSY}, {"EEXIST", EEXIST},
             {"EXDEV", EXDEV}, {"EMFILE", EMFILE}, {"ENFILE", ENFILE}, {"EINVAL", EINVAL}, {"ENOMEM", ENOMEM},
             {"ESTALE", ESTALE}, {"ENOTEMPTY", ENOTEMPTY}, {"ENXIO", ENXIO}, {"ENODEV", ENODEV}})
        QTest::newRow(name) << code;
#endif
}

// Inside a Chinese message the system's reason is Chinese too, not "Read-only
// file system" or "Not a directory".
void TestStorage::theSystemsReasonInChinese()
{
    QFETCH(int, code);
    const QString english = qt_error_string(code);
    QVERIFY(!english.isEmpty());
    const QString message = storage::withDetail(QStringLiteral("写入时出错。"), english);
    QVERIFY2(message.startsWith(QStringLiteral("写入时出错。\r\n（系统信息：")), qPrintable(message));
    QVERIFY2(message.size() > QStringLiteral("写入时出错。\r\n（系统信息：）").size(), qPrintable(message));
    for (const QChar c : message)
        QVERIFY2(!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')), qPrintable(message));
    // What the program does not know stays as the system said it.
    QCOMPARE(storage::withDetail(QStringLiteral("写入时出错。"), QStringLiteral("Quota server unreachable")),
        QStringLiteral("写入时出错。\r\n（系统信息：Quota server unreachable）"));
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
