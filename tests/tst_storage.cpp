// Every file the program writes goes through the storage module: a save in
// place where the folder allows no new file never loses the old file, and
// the words for what happened to a file are the same wherever it is told.

#include "FileBytes.h"
#include "FileSizeLimit.h"

#include "platform/ProcessSetup.h"
#include "record/RecordFile.h"
#include "storage/FileMessages.h"
#include "storage/Storage.h"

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
    void whatIsNoRecord_data();
    void whatIsNoRecord();
    void theSameFileGivesTheSameWords_data();
    void theSameFileGivesTheSameWords();
    void theSystemsReasonInChinese_data();
    void theSystemsReasonInChinese();

private:
    // A writable file in a folder that allows no new file: saved in place.
    QString lockedFile(const QByteArray &old);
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

QString TestStorage::lockedFile(const QByteArray &old)
{
    m_locked = m_dir->filePath(QStringLiteral("locked"));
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
