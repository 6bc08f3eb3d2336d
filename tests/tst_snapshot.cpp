// The crash-recovery snapshot's files: what is written, how it reads back,
// which instance's snapshot another one may take, and the backups.

#include "FileBytes.h"
#include "common/CodePage936.h"
#include "record/RecordFile.h"
#include "recovery/Snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <optional>

using namespace quorix;
using namespace quorix::record;

namespace {

QStringList names(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

const QDateTime taken(QDate(2014, 3, 5), QTime(14, 3, 7, 250));
const QDateTime fileTime(QDate(2014, 3, 5), QTime(15, 0, 0));

// Started as a child process: takes a place in the folder, writes a
// snapshot, says its id, and then either ends without cleaning up, as a
// crash does, or runs until it is killed.
int runChild(const char *mode, const char *folder)
{
    SnapshotFolder place(QString::fromLocal8Bit(folder));
    QString reason;
    if (!place.open(&reason))
        return 2;
    if (std::strcmp(mode, "--lock-only") != 0 &&
        !place.write(QStringLiteral("child list"), QStringLiteral("child record"), {taken, {}}, &reason))
        return 2;
    std::printf("%s\n", qPrintable(place.id()));
    std::fflush(stdout);
    if (std::strcmp(mode, "--run") != 0)
        std::_Exit(0);
    for (;;)
        QThread::sleep(1);
}

} // namespace

class TestSnapshot : public QObject {
    Q_OBJECT

private slots:
    void readsBack_data();
    void readsBack();
    void writeGivesARecordFileAndItsHeader();
    void writeReplacesTheSnapshotWhole();
    void closeRemovesTheInstancesFiles();
    void folderThatCannotBeMade();
    void instancesThatRunKeepTheirSnapshots();
    void aCrashedProcessLeavesItsSnapshot();
    void aClaimIsHeldUntilReleased();
    void backupsKeepTheNewest();
    void writerWritesOffTheCallersThread();
    void writerReportsFailures();

private:
    QTemporaryDir m_dir;
};

void TestSnapshot::readsBack_data()
{
    QTest::addColumn<QByteArray>("recordFile");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("source");

    const QString list = QStringLiteral("<发言名单>\r\n中国");
    const QString record = QStringLiteral("<会议记录>\r\n\r\n\r\n03-05-2014  14:03:07\r\n发言");
    const QByteArray bytes = recordFileBytes(list, record);
    const qsizetype listBytes = cp936::encode(list).size();
    const QByteArray header =
        snapshotHeaderBytes({taken, QStringLiteral("/home/chair/会议.txt")}, listBytes, bytes.size() - listBytes - 8);
    QTest::newRow("with its header") << bytes << header << true << list << record << taken
                                     << QStringLiteral("/home/chair/会议.txt");

    // A quote, CR LF and a quote inside a text cut it by the field rules;
    // the header's lengths bring both back whole.
    const QString quoted = QStringLiteral("甲说：\"\r\n\"乙说");
    const QByteArray quotedBytes = recordFileBytes(quoted, record);
    const qsizetype quotedListBytes = cp936::encode(quoted).size();
    QTest::newRow("quotes that cut a record file")
        << quotedBytes << snapshotHeaderBytes({taken, {}}, quotedListBytes, quotedBytes.size() - quotedListBytes - 8)
        << true << quoted << record << taken << QString();

    QTest::newRow("no header: the file's time")
        << bytes << QByteArray() << true << list << record << fileTime << QString();
    QTest::newRow("lengths out of range")
        << bytes << QByteArray("{\"speakersListBytes\": 1e300, \"recordBytes\": -1e300}") << true << list << record
        << fileTime << QString();
    QTest::newRow("damaged header") << bytes << QByteArray("{\"taken\": ") << true << list << record << fileTime
                                    << QString();
    // Written before the record file that replaced the one it belonged to.
    QTest::newRow("older header") << recordFileBytes(list, record + QStringLiteral("又一条")) << header << true << list
                                  << record + QStringLiteral("又一条") << fileTime
                                  << QStringLiteral("/home/chair/会议.txt");
    QTest::newRow("one field only") << QByteArray("\"<\xB7\xA2\xD1\xD4\xC3\xFB\xB5\xA5>\"\r\n") << QByteArray() << false
                                    << QString() << QString() << fileTime << QString();
    QTest::newRow("empty file") << QByteArray() << header << false << QString() << QString() << fileTime << QString();
}

void TestSnapshot::readsBack()
{
    QFETCH(QByteArray, recordFile);
    QFETCH(QByteArray, header);
    QFETCH(bool, readable);

    const SnapshotContent content = readSnapshot(recordFile, header, fileTime);
    QCOMPARE(content.readable, readable);
    if (!readable)
        return;
    QTEST(content.speakersList, "list");
    QTEST(content.record, "record");
    QTEST(content.info.taken, "time");
    QTEST(content.info.sourceFile, "source");
}

void TestSnapshot::writeGivesARecordFileAndItsHeader()
{
    const QString folder = m_dir.filePath(QStringLiteral("write"));
    SnapshotFolder place(folder);
    QString reason;
    QVERIFY(place.open(&reason));
    const QString list = QStringLiteral("<发言名单>\r\n");
    const QString record = QStringLiteral("<会议记录>\r\n");
    QVERIFY(place.write(list, record, {taken, QStringLiteral("/tmp/记录.txt")}, &reason));

    // The record file as 加载记录 reads it: the 32 bytes of the start-up texts.
    QCOMPARE(readAll(place.recordPath()),
        QByteArray::fromHex("223CB7A2D1D4C3FBB5A53E0D0A220D0A223CBBE1D2E9BCC7C2BC3E0D0A220D0A"));
    QVERIFY(place.recordPath().endsWith(QStringLiteral(".txt")));
    QVERIFY(!place.recordPath().contains(QStringLiteral("..")));
    QCOMPARE(QFileInfo(place.recordPath()).absolutePath(), QFileInfo(folder).absoluteFilePath());

    const QJsonObject header = QJsonDocument::fromJson(readAll(place.headerPath())).object();
    QCOMPARE(QDateTime::fromString(header.value(QStringLiteral("taken")).toString(), Qt::ISODateWithMs), taken);
    QCOMPARE(header.value(QStringLiteral("file")).toString(), QStringLiteral("/tmp/记录.txt"));
    QCOMPARE(header.value(QStringLiteral("speakersListBytes")).toInt(), 12);
    QCOMPARE(header.value(QStringLiteral("recordBytes")).toInt(), 12);
    place.close();
}

void TestSnapshot::writeReplacesTheSnapshotWhole()
{
    const QString folder = m_dir.filePath(QStringLiteral("replace"));
    SnapshotFolder place(folder);
    QString reason;
    QVERIFY(place.open(&reason));
    QVERIFY(place.write(QStringLiteral("长的发言名单").repeated(1000), QStringLiteral("长的记录").repeated(1000),
        {taken, {}}, &reason));
    QVERIFY(place.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}}, &reason));
    QCOMPARE(readAll(place.recordPath()), QByteArray("\"a\"\r\n\"b\"\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(names(folder).size(), 3);
    place.close();
}

void TestSnapshot::closeRemovesTheInstancesFiles()
{
    const QString folder = m_dir.filePath(QStringLiteral("close"));
    SnapshotFolder place(folder);
    QString reason;
    QVERIFY(place.open(&reason));
    QVERIFY(place.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}}, &reason));
    QCOMPARE(names(folder).size(), 3);
    place.remove();
    QCOMPARE(names(folder), QStringList{QStringLiteral("instance-%1.lock").arg(place.id())});
    place.close();
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!place.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}}, &reason));
}

void TestSnapshot::folderThatCannotBeMade()
{
    // A file where a folder on the way should be: even root cannot make it.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QVERIFY(writeAll(blocker, "x"));
    SnapshotFolder place(blocker + QStringLiteral("/Quorix"));
    QString reason;
    QVERIFY(!place.open(&reason));
    QVERIFY(!place.isOpen());
    QVERIFY(!place.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}}, &reason));
    QVERIFY(place.claimLeftSnapshots().empty());
}

void TestSnapshot::instancesThatRunKeepTheirSnapshots()
{
    const QString folder = m_dir.filePath(QStringLiteral("running"));
    QString reason;
    // Another instance in this process, and one in a process that runs on.
    SnapshotFolder first(folder);
    QVERIFY(first.open(&reason));
    QVERIFY(first.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}}, &reason));
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), folder});
    QVERIFY(other.waitForReadyRead(20000));
    const QString otherId = QString::fromLocal8Bit(other.readLine()).trimmed();
    QVERIFY(!otherId.isEmpty());

    SnapshotFolder second(folder);
    QVERIFY(second.open(&reason));
    QVERIFY(second.id() != first.id());
    QVERIFY(second.claimLeftSnapshots().empty());
    QVERIFY(QFileInfo::exists(first.recordPath()));
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("snapshot-%1.txt").arg(otherId))));

    // Once it is killed, its snapshot is left for the next start.
    other.kill();
    QVERIFY(other.waitForFinished(20000));
    std::vector<LeftSnapshot> left = second.claimLeftSnapshots();
    QCOMPARE(left.size(), size_t(1));
    QCOMPARE(left.front().id(), otherId);
    QCOMPARE(left.front().read().record, QStringLiteral("child record"));
    left.front().discard();
    first.close();
    second.close();
    QCOMPARE(names(folder), QStringList());
}

void TestSnapshot::aCrashedProcessLeavesItsSnapshot()
{
    const QString folder = m_dir.filePath(QStringLiteral("crashed"));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash"), folder});
    QVERIFY(child.waitForFinished(20000));
    const QString id = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    QVERIFY(!id.isEmpty());
    // Its lock file stays, naming a process that is gone.
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("instance-%1.lock").arg(id))));

    // An instance that ended before it wrote a snapshot left its lock file.
    QProcess lockOnly;
    lockOnly.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lock-only"), folder});
    QVERIFY(lockOnly.waitForFinished(20000));
    const QString lockOnlyId = QString::fromLocal8Bit(lockOnly.readAllStandardOutput()).trimmed();
    const QString lockOnlyPath = QDir(folder).filePath(QStringLiteral("instance-%1.lock").arg(lockOnlyId));
    QVERIFY(QFileInfo::exists(lockOnlyPath));

    SnapshotFolder place(folder);
    QString reason;
    QVERIFY(place.open(&reason));
    std::vector<LeftSnapshot> left = place.claimLeftSnapshots();
    QCOMPARE(left.size(), size_t(1));
    QCOMPARE(left.front().id(), id);
    const SnapshotContent content = left.front().read();
    QVERIFY(content.readable);
    QCOMPARE(content.speakersList, QStringLiteral("child list"));
    QCOMPARE(content.info.taken, taken);
    QVERIFY(!QFileInfo::exists(lockOnlyPath));
    left.front().discard();
    place.close();
    QCOMPARE(names(folder), QStringList());
}

void TestSnapshot::aClaimIsHeldUntilReleased()
{
    const QString folder = m_dir.filePath(QStringLiteral("claim"));
    QString reason;
    {
        // Goes without closing, as a run ends that never reached its end.
        SnapshotFolder gone(folder);
        QVERIFY(gone.open(&reason));
        QVERIFY(gone.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}}, &reason));
    }
    SnapshotFolder first(folder);
    SnapshotFolder second(folder);
    QVERIFY(first.open(&reason));
    QVERIFY(second.open(&reason));
    std::vector<LeftSnapshot> claimed = first.claimLeftSnapshots();
    QCOMPARE(claimed.size(), size_t(1));
    // While the first asks its chair, the second cannot take it too.
    QVERIFY(second.claimLeftSnapshots().empty());
    claimed.clear();
    std::vector<LeftSnapshot> again = second.claimLeftSnapshots();
    QCOMPARE(again.size(), size_t(1));
    again.front().discard();
    first.close();
    second.close();
}

void TestSnapshot::backupsKeepTheNewest()
{
    const QString folder = m_dir.filePath(QStringLiteral("backups"));
    QString reason;
    // Seven crashed runs, a minute apart, each declined in turn.
    for (int run = 0; run < 7; ++run) {
        {
            SnapshotFolder gone(folder);
            QVERIFY(gone.open(&reason));
            QVERIFY(gone.write(
                QStringLiteral("list"), QStringLiteral("record %1").arg(run), {taken.addSecs(60 * run), {}}, &reason));
            QFile file(gone.recordPath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(fileTime.addSecs(60 * run), QFileDevice::FileModificationTime));
        }
        SnapshotFolder place(folder);
        QVERIFY(place.open(&reason));
        std::vector<LeftSnapshot> left = place.claimLeftSnapshots();
        QCOMPARE(left.size(), size_t(1));
        QVERIFY(left.front().moveToBackup(5));
        place.close();
    }
    const QStringList expected = {
        QStringLiteral("backup-20140305-140507.json"),
        QStringLiteral("backup-20140305-140507.txt"),
        QStringLiteral("backup-20140305-140607.json"),
        QStringLiteral("backup-20140305-140607.txt"),
        QStringLiteral("backup-20140305-140707.json"),
        QStringLiteral("backup-20140305-140707.txt"),
        QStringLiteral("backup-20140305-140807.json"),
        QStringLiteral("backup-20140305-140807.txt"),
        QStringLiteral("backup-20140305-140907.json"),
        QStringLiteral("backup-20140305-140907.txt"),
    };
    QCOMPARE(names(folder), expected);
    // A backup is a record file as it was.
    const RecordFileContent newest =
        readRecordFile(readAll(QDir(folder).filePath(QStringLiteral("backup-20140305-140907.txt"))));
    QCOMPARE(newest.record, QStringLiteral("record 6"));
}

void TestSnapshot::writerWritesOffTheCallersThread()
{
    const QString folder = m_dir.filePath(QStringLiteral("writer"));
    SnapshotFolder place(folder);
    QString reason;
    QVERIFY(place.open(&reason));
    SnapshotWriter writer(place);
    QSignalSpy done(&writer, &SnapshotWriter::done);
    writer.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}});
    writer.finish();
    QCOMPARE(readAll(place.recordPath()), QByteArray("\"a\"\r\n\"b\"\r\n"));
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), true);
    QCOMPARE(writer.written(), 1);

    // A removal after a write leaves nothing, whichever was still waiting.
    writer.write(QStringLiteral("c"), QStringLiteral("d"), {taken, {}});
    writer.remove();
    writer.finish();
    QVERIFY(!QFileInfo::exists(place.recordPath()));
    QVERIFY(!QFileInfo::exists(place.headerPath()));

    // Of many requests, the last one is what stays.
    for (int i = 0; i < 50; ++i)
        writer.write(QStringLiteral("list"), QStringLiteral("record %1").arg(i), {taken, {}});
    writer.finish();
    QCOMPARE(readRecordFile(readAll(place.recordPath())).record, QStringLiteral("record 49"));
    QVERIFY(writer.written() >= 2 && writer.written() <= 51);
    place.close();
}

void TestSnapshot::writerReportsFailures()
{
    const QString folder = m_dir.filePath(QStringLiteral("failing"));
    SnapshotFolder place(folder);
    QString reason;
    QVERIFY(place.open(&reason));
    // The folder's place taken by a file: nothing can be written there.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(writeAll(folder, "x"));
    SnapshotWriter writer(place);
    QSignalSpy done(&writer, &SnapshotWriter::done);
    writer.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}});
    writer.finish();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), false);
    QVERIFY(!done.at(0).at(1).toString().isEmpty());
    QCOMPARE(writer.written(), 0);
    QFile::remove(folder);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strncmp(argv[1], "--", 2) == 0 &&
        std::strcmp(argv[1], "--crash") * std::strcmp(argv[1], "--run") * std::strcmp(argv[1], "--lock-only") == 0) {
        QCoreApplication app(argc, argv);
        return runChild(argv[1], argv[2]);
    }
    QCoreApplication app(argc, argv);
    TestSnapshot test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_snapshot.moc"
