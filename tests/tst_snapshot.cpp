// The crash-recovery snapshot's files: what is written, how it reads back,
// which instance's snapshot another one may take, and the backups.

#include "FileBytes.h"
#include "FileSystemFixtures.h"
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
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace quorix;
using namespace quorix::record;

namespace {

// Hidden files are listed too, so a temporary file left behind under such a name shows up in the
// counts. One instance with a snapshot makes three names: its lock, its record file and its
// header.
QStringList names(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The 250 ms show whether the header keeps milliseconds. fileTime lies almost an hour later, so a
// comparison tells the header's time from the fallback.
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
    // Output to a pipe is held back, and neither _Exit nor the endless loop below flushes it;
    // without this the parent would not get the id.
    std::fflush(stdout);
    // _Exit skips the destructors, so place does not give up its lock file and the process ends as
    // abruptly as in a crash, for "--crash" and "--lock-only" alike.
    if (std::strcmp(mode, "--run") != 0)
        std::_Exit(0);
    for (;;)
        QThread::sleep(1);
}

// A new file on a disk that takes only `room` bytes, as QSaveFile is one:
// writes are held back, flushing takes them to the disk and fails once it
// is full, and commit puts what reached the disk in the old file's place
// without asking whether the flush went well (as QSaveFile's commit does).
class FileOnAFullDisk : public QIODevice {
public:
    // disk is the content under the final name. This object does not own it, and it must outlive
    // the object. The device opens itself, so it is ready for writing when writeFilesWhole() gets
    // it.
    FileOnAFullDisk(QByteArray *disk, qsizetype room)
        : m_disk(disk)
        , m_room(room)
    {
        open(QIODevice::WriteOnly);
    }

    bool flush()
    {
        // With room for 99 and 100 bytes held back, 99 go to m_onDisk, one stays and the result is
        // false. A further flush finds no room, moves nothing and fails again.
        const qsizetype fits = std::min(m_heldBack.size(), m_room - m_onDisk.size());
        m_onDisk += m_heldBack.left(fits);
        m_heldBack.remove(0, fits);
        if (m_heldBack.isEmpty())
            return true;
        setErrorString(QStringLiteral("No space left on device"));
        return false;
    }
    bool commit()
    {
        if (!isOpen())
            return false;
        // The result is dropped, so a caller that commits without having checked flush() itself
        // would replace the old content with a cut one and still be told true.
        flush();
        close();
        *m_disk = m_onDisk;
        return true;
    }
    void cancelWriting() { close(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Takes whatever size it is given and reports it as written. A full disk is therefore not
        // visible in write(), and the caller learns of it from flush().
        m_heldBack.append(data, size);
        return size;
    }

private:
    QByteArray *m_disk;
    qsizetype m_room;
    // What has reached the new file; its size stays within m_room. m_heldBack has the rest, in the
    // order it was written.
    QByteArray m_onDisk;
    QByteArray m_heldBack;
};

} // namespace

class TestSnapshot : public QObject {
    Q_OBJECT

private slots:
    void readsBack_data();
    void readsBack();
    void cutShortReadsAsFarAsItGoes_data();
    void cutShortReadsAsFarAsItGoes();
    void writeGivesARecordFileAndItsHeader();
    void writeReplacesTheSnapshotWhole();
    void closeRemovesTheInstancesFiles();
    void folderThatCannotBeMade();
    void instancesThatRunKeepTheirSnapshots();
    void aCrashedProcessLeavesItsSnapshot();
    void aClaimIsHeldUntilReleased();
    void backupsKeepTheNewest();
    void aBackupJustMadeIsKept();
    void writerWritesOffTheCallersThread();
    void writerReportsFailures();
    void writtenTextsReadBack_data();
    void writtenTextsReadBack();
    void aWriteThatFailsPartWayKeepsTheOldFiles_data();
    void aWriteThatFailsPartWayKeepsTheOldFiles();
    void aFullDiskKeepsTheOldSnapshot_data();
    void aFullDiskKeepsTheOldSnapshot();
    void filesAreTheUsersAlone();
    void linksAreNeverFollowed();
    void aLinkedFolderIsUsedWhereItLeads_data();
    void aLinkedFolderIsUsedWhereItLeads();
    void aFolderThatWentIsMadeAgain();
    void aLockNamingThisProcessIsStale();
    void halfMadeFilesOfEndedRuns();
    void fuzzCorpusReadsBack();

private:
    // One folder for the whole run, so a test does not start with an empty one. Each test that
    // writes uses names of its own in it, and a new test has to do the same.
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
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("workflow");

    const QString list = QStringLiteral("<发言名单>\r\n中国");
    const QString record = QStringLiteral("<会议记录>\r\n\r\n\r\n03-05-2014  14:03:07\r\n发言");
    const QByteArray bytes = recordFileBytes(list, record);
    const qsizetype listBytes = cp936::encode(list).size();
    const QString input = QStringLiteral("尚未提交的\"发言\"\r\n第二行");
    const QString workflow = QStringLiteral("{\"speech\": \"法国\"}");
    const QByteArray header = snapshotHeaderBytes(
        {taken, QStringLiteral("/home/chair/会议.txt"), input, workflow}, listBytes, bytes.size() - listBytes - 8);
    QTest::newRow("with its header") << bytes << header << true << list << record << taken
                                     << QStringLiteral("/home/chair/会议.txt") << input << workflow;
    // Written before the workflow was kept: no such field.
    QJsonObject olderFields = QJsonDocument::fromJson(header).object();
    olderFields.remove(QStringLiteral("workflow"));
    const QByteArray olderKind = QJsonDocument(olderFields).toJson();
    QTest::newRow("a header from before the workflow") << bytes << olderKind << true << list << record << taken
                                                       << QStringLiteral("/home/chair/会议.txt") << input << QString();

    // A quote, CR LF and a quote inside a text cut it by the field rules;
    // the header's lengths bring both back whole.
    const QString quoted = QStringLiteral("甲说：\"\r\n\"乙说");
    const QByteArray quotedBytes = recordFileBytes(quoted, record);
    const qsizetype quotedListBytes = cp936::encode(quoted).size();
    QTest::newRow("quotes that cut a record file")
        << quotedBytes << snapshotHeaderBytes({taken, {}}, quotedListBytes, quotedBytes.size() - quotedListBytes - 8)
        << true << quoted << record << taken << QString() << QString() << QString();

    QTest::newRow("no header: the file's time")
        << bytes << QByteArray() << true << list << record << fileTime << QString() << QString() << QString();
    QTest::newRow("lengths out of range")
        << bytes << QByteArray("{\"speakersListBytes\": 1e300, \"recordBytes\": -1e300}") << true << list << record
        << fileTime << QString() << QString() << QString();
    QTest::newRow("damaged header") << bytes << QByteArray("{\"taken\": ") << true << list << record << fileTime
                                    << QString() << QString() << QString();
    // Written before the record file that replaced the one it belonged to:
    // its input box may since have been submitted into the record, its
    // speech ended there.
    QTest::newRow("older header") << recordFileBytes(list, record + QStringLiteral("又一条")) << header << true << list
                                  << record + QStringLiteral("又一条") << fileTime
                                  << QStringLiteral("/home/chair/会议.txt") << QString() << QString();
    QTest::newRow("one field only") << QByteArray("\"<\xB7\xA2\xD1\xD4\xC3\xFB\xB5\xA5>\"\r\n") << QByteArray() << false
                                    << QString() << QString() << fileTime << QString() << QString() << QString();
    QTest::newRow("empty file") << QByteArray() << header << false << QString() << QString() << fileTime << QString()
                                << QString() << QString();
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
    QTEST(content.info.inputBox, "input");
    QTEST(content.info.workflow, "workflow");
}

void TestSnapshot::cutShortReadsAsFarAsItGoes_data()
{
    QTest::addColumn<QByteArray>("recordFile");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");
    QTest::addColumn<qint64>("missing");

    // Quotes and line breaks in both texts, so that only the header can
    // tell where the speakers list ends.
    const QString list = QStringLiteral("<发言名单>\r\n中国\r\n甲说：\"\r\n\"乙说");
    const QString record = QStringLiteral("<会议记录>\r\n\r\n\r\n01-04-2027  19:02:11\r\n法国代表发言。") +
        QStringLiteral("\r\n\r\n\r\n01-04-2027  19:05:40\r\n德国代表发言。");
    const SnapshotFileBytes whole = snapshotFileBytes(list, record, {taken, QStringLiteral("/home/chair/会议.txt")});
    const qsizetype start = cp936::encode(list).size() + 5;
    const qsizetype recordBytes = cp936::encode(record).size();
    for (const int percent : {50, 80, 95}) {
        const qsizetype size = whole.record.size() * percent / 100;
        QVERIFY(size > start);
        const QByteArray kept = whole.record.left(size);
        QTest::addRow("cut to %d %%, with its header", percent)
            << kept << whole.header << true << true << list << cp936::decode(kept.mid(start))
            << qint64(recordBytes - (size - start));
    }
    // Only the closing quote, or the line break after it, went: whole.
    QTest::newRow("its last line break gone")
        << whole.record.chopped(2) << whole.header << true << false << list << record << qint64(0);
    QTest::newRow("its closing quote and line break gone")
        << whole.record.chopped(3) << whole.header << true << false << list << record << qint64(0);
    // Without a header, the field rules read it: its record has no closing
    // quote.
    const QString plainList = QStringLiteral("<发言名单>\r\n中国");
    const QByteArray plain = recordFileBytes(plainList, record);
    const qsizetype plainStart = cp936::encode(plainList).size() + 5;
    const qsizetype plainCut = plain.size() * 3 / 4;
    QTest::newRow("cut, without a header") << plain.left(plainCut) << QByteArray() << true << true << plainList
                                           << cp936::decode(plain.mid(plainStart, plainCut - plainStart)) << qint64(0);
    // Cut inside the speakers list: the record is gone, nothing to offer.
    QTest::newRow("cut inside the speakers list")
        << whole.record.left(start - 6) << whole.header << false << false << QString() << QString() << qint64(0);
    // A record file that replaced the one its header was written for, shorter
    // and whole (the chair removed a line): no cut.
    const QString shorter = QStringLiteral("<会议记录>");
    QTest::newRow("a newer, shorter record file")
        << recordFileBytes(plainList, shorter) << snapshotFileBytes(plainList, record, {taken, {}}).header << true
        << false << plainList << shorter << qint64(0);
}

void TestSnapshot::cutShortReadsAsFarAsItGoes()
{
    QFETCH(QByteArray, recordFile);
    QFETCH(QByteArray, header);
    QFETCH(bool, readable);

    const SnapshotContent content = readSnapshot(recordFile, header, fileTime);
    QCOMPARE(content.readable, readable);
    QTEST(content.cut, "cut");
    if (!readable)
        return;
    QTEST(content.speakersList, "list");
    QTEST(content.record, "record");
    QTEST(content.missingBytes, "missing");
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
    // 12 bytes: two angle brackets, four Chinese characters of two bytes and CR LF. With 12 for
    // the record and 8 for quotes and line ends that makes the 32 bytes above.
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
    // Far longer than the second snapshot, so a file written over in place would show a tail of
    // old text after the new one.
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
    // remove() takes the snapshot and keeps the lock file, so the instance still holds its place
    // and may write again. close() takes the lock file too, and the folder once it is empty.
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
    // The program starts itself, and main() sees the option and calls runChild() in place of the
    // tests.
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), folder});
    // The id is printed after the snapshot is written, so once a line can be read the child's
    // files are in place.
    QVERIFY(other.waitForReadyRead(20000));
    const QString otherId = QString::fromLocal8Bit(other.readLine()).trimmed();
    QVERIFY(!otherId.isEmpty());

    SnapshotFolder second(folder);
    QVERIFY(second.open(&reason));
    QVERIFY(second.id() != first.id());
    // Two other instances are live here, one in this process and one in the child; neither their
    // snapshots nor this instance's own may be handed out.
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
    // Destroying the claimed snapshots releases them and leaves their files, which is what lets
    // the second instance find the same one again.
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
            // The record file gets a time of 15:00 or a few minutes later, while the header says
            // 14:03:07 and on. The names expected below follow the header, so a backup named by
            // the file's time would be noticed.
            QFile file(gone.recordPath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(fileTime.addSecs(60 * run), QFileDevice::FileModificationTime));
        }
        SnapshotFolder place(folder);
        QVERIFY(place.open(&reason));
        std::vector<LeftSnapshot> left = place.claimLeftSnapshots();
        QCOMPARE(left.size(), size_t(1));
        // Five are to stay after each move: the sixth run pushes out run 0 and the seventh pushes
        // out run 1.
        QVERIFY(left.front().moveToBackup(5));
        place.close();
    }
    // Runs 2 to 6: run 2 was taken at 14:03:07 plus two minutes, which gives 140507. A header goes
    // with its record file, so five backups are ten names. The folder outlasts close() because it
    // still has files.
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

// A backup made now of a snapshot taken long ago is older than the backups
// the folder keeps: it stays all the same, and so does one spared.
void TestSnapshot::aBackupJustMadeIsKept()
{
    const QString folder = m_dir.filePath(QStringLiteral("old backup"));
    QVERIFY(QDir().mkpath(folder));
    for (int n = 0; n < 7; ++n)
        QVERIFY(writeAll(
            QDir(folder).filePath(QStringLiteral("backup-2027010%1-120000.txt").arg(n)), "\"a\"\r\n\"b\"\r\n"));
    const QString spared = QDir(folder).filePath(QStringLiteral("backup-20270100-120000.txt"));
    {
        QFile file(spared);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(fileTime.addDays(-2), QFileDevice::FileModificationTime));
    }
    QString reason;
    {
        SnapshotFolder gone(folder);
        QVERIFY(gone.open(&reason));
        QVERIFY(gone.write(QStringLiteral("list"), QStringLiteral("long ago"), {taken, {}}, &reason));
        QFile file(gone.recordPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(fileTime.addDays(-1), QFileDevice::FileModificationTime));
    }
    SnapshotFolder place(folder);
    QVERIFY(place.open(&reason));
    std::vector<LeftSnapshot> left = place.claimLeftSnapshots();
    QCOMPARE(left.size(), size_t(1));
    QString keptAs;
    QVERIFY(left.front().moveToBackup(5, &keptAs, {spared}));
    QCOMPARE(QFileInfo(keptAs).fileName(), QStringLiteral("backup-20140305-140307.txt"));
    QCOMPARE(readRecordFile(readAll(keptAs)).record, QStringLiteral("long ago"));
    QVERIFY(QFileInfo::exists(spared));
    // Five of the newest, the new one and the spared one.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("backup-*.txt")}, QDir::Files).size(), 7);
    place.close();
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
    // finish() returns once the requests made so far are dealt with, which allows the files to be
    // read on the next line.
    writer.finish();
    QCOMPARE(readAll(place.recordPath()), QByteArray("\"a\"\r\n\"b\"\r\n"));
    // The signal may be delivered after finish() has returned, so it is waited for.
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

    // Texts handed over in pieces are joined, and made the program's own,
    // by the given function on the writer's thread.
    const Qt::HANDLE caller = QThread::currentThreadId();
    // Set on the writer's thread and read here, hence atomic; being static, it can be used by the
    // lambda without a capture. Null means that the function was not called.
    static std::atomic<Qt::HANDLE> joinedOn{nullptr};
    // The record's pieces "a", U+2029, "b" and then "c" become a, CR LF, bc: they are joined with
    // nothing between them, and the separator is turned into a line end.
    writer.write({QStringLiteral("甲"), QStringLiteral("乙")}, {QStringLiteral("a\u2029b"), QStringLiteral("c")},
        {taken, {}}, [](const QStringList &pieces) {
            joinedOn = QThread::currentThreadId();
            return pieces.join(QString()).replace(QChar(0x2029), QStringLiteral("\r\n"));
        });
    writer.finish();
    QCOMPARE(readAll(place.recordPath()), cp936::encode(QStringLiteral("\"甲乙\"\r\n\"a\r\nbc\"\r\n")));
    QVERIFY(joinedOn.load() != nullptr && joinedOn.load() != caller);
    place.close();
}

void TestSnapshot::writerReportsFailures()
{
    const QString folder = m_dir.filePath(QStringLiteral("failing"));
    SnapshotFolder place(folder);
    QString reason;
    // Opened while the folder is still good, so the failure below comes from the write and not
    // from open().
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

void TestSnapshot::writtenTextsReadBack_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("workflow");

    QTest::newRow("empty texts") << QString() << QString() << QString() << QString();
    QTest::newRow("the start-up texts") << QStringLiteral("<发言名单>\r\n") << QStringLiteral("<会议记录>\r\n")
                                        << QString() << QString();
    QTest::newRow("quote, CR LF and quote in every text")
        << QStringLiteral("\"\r\n\"") << QStringLiteral("甲\"\r\n\"乙\"\r\n\"") << QStringLiteral("\"\r\n\"")
        << QStringLiteral("{\"a\": \"\\\"\r\n\"}");
    QTest::newRow("outside code page 936")
        << QStringLiteral("😀 Ω") << QStringLiteral("𠀀\r\n") << QStringLiteral("é😀") << QStringLiteral("𠀀😀");
    // Qt's JSON reader takes a leading U+FEFF for a byte-order mark.
    QTest::newRow("a text that opens with U+FEFF")
        << QStringLiteral("\uFEFF名单") << QString() << QStringLiteral("\uFEFF\uFEFFa3\uFEFF")
        << QStringLiteral("\uFEFF{}");
    QTest::newRow("typing not yet submitted")
        << QStringLiteral("<发言名单>\r\n中国") << QStringLiteral("<会议记录>\r\n")
        << QStringLiteral("法国代表认为\r\n") << QString();
    QTest::newRow("a speech in progress")
        << QStringLiteral("<发言名单>\r\n中国")
        << QStringLiteral("<会议记录>\r\n\r\n\r\n03-05-2014  14:03:07\r\n法国发言") << QString()
        << QStringLiteral("{\"speech\": {\"delegation\": \"法国\", \"used\": 42}}");
}

// What the writer writes reads back as the texts it was given.
void TestSnapshot::writtenTextsReadBack()
{
    QFETCH(QString, list);
    QFETCH(QString, record);
    QFETCH(QString, input);
    QFETCH(QString, workflow);
    const SnapshotInfo info{taken, QStringLiteral("/home/chair/会议.txt"), input, workflow};
    const SnapshotFileBytes bytes = snapshotFileBytes(list, record, info);
    const SnapshotContent content = readSnapshot(bytes.record, bytes.header, fileTime);
    QVERIFY(content.readable);
    QCOMPARE(content.speakersList, list);
    QCOMPARE(content.record, record);
    QCOMPARE(content.info.inputBox, input);
    QCOMPARE(content.info.workflow, workflow);
    QCOMPARE(content.info.taken, taken);
    QCOMPARE(content.info.sourceFile, info.sourceFile);
    // The record file alone is what 加载记录 reads.
    QCOMPARE(bytes.record, recordFileBytes(list, record));
}

void TestSnapshot::aWriteThatFailsPartWayKeepsTheOldFiles_data()
{
    QTest::addColumn<qsizetype>("recordSize");
    QTest::addColumn<qsizetype>("recordRoom");
    QTest::addColumn<qsizetype>("headerRoom");
    QTest::addColumn<bool>("written");

    // Small writes are the ones a file holds back until it is flushed.
    QTest::newRow("100 bytes, no room") << qsizetype(100) << qsizetype(0) << qsizetype(1000) << false;
    // One byte short is enough to fail the whole write. The test's header has 100 bytes, so its
    // room of 1000 is ample and the record is what fails here.
    QTest::newRow("100 bytes, room for 99") << qsizetype(100) << qsizetype(99) << qsizetype(1000) << false;
    QTest::newRow("10,000 bytes, room for 4,096") << qsizetype(10000) << qsizetype(4096) << qsizetype(1000) << false;
    QTest::newRow("20,000 bytes, room for 16,384") << qsizetype(20000) << qsizetype(16384) << qsizetype(1000) << false;
    // The record file was whole, its header was not: neither takes its place.
    QTest::newRow("the header does not fit") << qsizetype(100) << qsizetype(100) << qsizetype(10) << false;
    QTest::newRow("room for all") << qsizetype(10000) << qsizetype(10000) << qsizetype(1000) << true;
}

void TestSnapshot::aWriteThatFailsPartWayKeepsTheOldFiles()
{
    QFETCH(qsizetype, recordSize);
    QFETCH(qsizetype, recordRoom);
    QFETCH(qsizetype, headerRoom);
    QFETCH(bool, written);

    QByteArray recordOnDisk("old record");
    QByteArray headerOnDisk("old header");
    FileOnAFullDisk record(&recordOnDisk, recordRoom);
    FileOnAFullDisk header(&headerOnDisk, headerRoom);
    const QByteArray newRecord(recordSize, 'r');
    const QByteArray newHeader(100, 'h');
    QString reason;
    // writeFilesWhole() takes the type of file as a parameter, so it can run on this imitation of
    // a disk. In the row where the header does not fit, both old contents must survive, so the
    // record may not be committed until the header has been flushed as well.
    QCOMPARE(writeFilesWhole<FileOnAFullDisk>({{&record, newRecord}, {&header, newHeader}}, &reason), written);
    if (written) {
        QCOMPARE(recordOnDisk, newRecord);
        QCOMPARE(headerOnDisk, newHeader);
        return;
    }
    QCOMPARE(reason, QStringLiteral("No space left on device"));
    QCOMPARE(recordOnDisk, QByteArray("old record"));
    QCOMPARE(headerOnDisk, QByteArray("old header"));
}

void TestSnapshot::aFullDiskKeepsTheOldSnapshot_data()
{
    QTest::addColumn<int>("entryBytes");
    QTest::newRow("a short entry") << 100;
    QTest::newRow("10,000 bytes") << 10000;
    QTest::newRow("40,000 bytes") << 40000;
}

// On a real file system that is full: the snapshot that was written stays.
void TestSnapshot::aFullDiskKeepsTheOldSnapshot()
{
    QFETCH(int, entryBytes);
    SmallFileSystem disk(m_dir.filePath(QStringLiteral("small-%1").arg(entryBytes)));
    if (!disk.mounted)
        QSKIP(qPrintable(QStringLiteral("no small file system can be mounted here (mount: %1)").arg(disk.why)));
    // The snapshots go into a sub-folder, so that the filler at the top of the disk is not counted
    // among the names below. place is declared after disk and is gone before the unmount.
    SnapshotFolder place(QDir(disk.path).filePath(QStringLiteral("Quorix")));
    QString reason;
    QVERIFY(place.open(&reason));
    QVERIFY(place.write(QStringLiteral("<发言名单>\r\n"), QStringLiteral("<会议记录>\r\nA"), {taken, {}}, &reason));
    const QByteArray record = readAll(place.recordPath());
    const QByteArray header = readAll(place.headerPath());
    // The disk is filled after a good snapshot is on it. The folder and the lock file already
    // exist, so what can fail is the new write.
    QVERIFY(disk.fill());

    const QString more = QStringLiteral("<会议记录>\r\nA\r\nB") + QString(entryBytes, QLatin1Char('b'));
    // The time is ten seconds later and the text is longer, so replacing either file would change
    // the bytes compared below.
    QVERIFY(!place.write(QStringLiteral("<发言名单>\r\n"), more, {taken.addSecs(10), {}}, &reason));
    QVERIFY2(reason.contains(QStringLiteral("space"), Qt::CaseInsensitive), qPrintable(reason));
    QCOMPARE(readAll(place.recordPath()), record);
    QCOMPARE(readAll(place.headerPath()), header);
    QCOMPARE(readSnapshot(record, header, fileTime).record, QStringLiteral("<会议记录>\r\nA"));
    // Nothing half made is left to fill the disk.
    QCOMPARE(names(place.path()).size(), 3);

    disk.empty();
    QVERIFY(place.write(QStringLiteral("<发言名单>\r\n"), more, {taken.addSecs(20), {}}, &reason));
    QCOMPARE(readSnapshot(readAll(place.recordPath()), readAll(place.headerPath()), fileTime).record, more);
    place.close();
}

void TestSnapshot::filesAreTheUsersAlone()
{
#ifdef Q_OS_UNIX
    // With this mask a plain new file gets 0644, as the check of the old backup shows. The 0600
    // expected at the end therefore has to be set by the code under test.
    const WithUmask usual(022);
    const QString folder = m_dir.filePath(QStringLiteral("private"));
    // Left by a run under an older version: an open folder and backup.
    QVERIFY(QDir().mkpath(folder));
    // Qt's flags have a hex digit each for owner, user, group and others, so 0x7755 is mode 0755.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
    const QString oldBackup = QDir(folder).filePath(QStringLiteral("backup-20140305-140307.txt"));
    QVERIFY(writeAll(oldBackup, recordFileBytes(QStringLiteral("a"), QStringLiteral("b"))));
    QCOMPARE(modeOf(oldBackup), mode_t(0644));
    {
        // And a run that crashed after its snapshot.
        SnapshotFolder gone(folder);
        QString reason;
        QVERIFY(gone.open(&reason));
        QVERIFY(gone.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}}, &reason));
    }
    SnapshotFolder place(folder);
    QString reason;
    QVERIFY(place.open(&reason));
    QVERIFY(place.write(QStringLiteral("名单"), QStringLiteral("记录"), {taken, {}}, &reason));
    // Written again over a file of another mode, the new file is private too.
    QVERIFY(QFile::setPermissions(place.recordPath(), QFileDevice::Permissions(0x6644)));
    QVERIFY(place.write(QStringLiteral("名单"), QStringLiteral("记录。"), {taken, {}}, &reason));
    std::vector<LeftSnapshot> left = place.claimLeftSnapshots();
    QCOMPARE(left.size(), size_t(1));
    // The moved snapshot bears the same time, 14:03:07, as the name of the old backup. The six
    // names counted below show that neither took the other's place.
    QVERIFY(left.front().moveToBackup(5));

    QCOMPARE(modeOf(folder), mode_t(0700));
    const QStringList all = names(folder);
    QCOMPARE(all.size(), 6); // lock, snapshot, header, two backups and a header
    for (const QString &name : all)
        QVERIFY2(modeOf(QDir(folder).filePath(name)) == 0600,
            qPrintable(QStringLiteral("%1: %2").arg(name).arg(modeOf(QDir(folder).filePath(name)), 0, 8)));
    place.close();
#else
    QSKIP("the user's profile folder is the user's alone on Windows");
#endif
}

void TestSnapshot::linksAreNeverFollowed()
{
#ifdef Q_OS_UNIX
    const QString folder = m_dir.filePath(QStringLiteral("links"));
    const QString victim = m_dir.filePath(QStringLiteral("victim.txt"));
    const QString victimHeader = m_dir.filePath(QStringLiteral("victim.json"));
    QVERIFY(writeAll(victim, "the chair's own file"));
    QVERIFY(writeAll(victimHeader, "another file"));

    // A run that ended, whose snapshot is now a link to another file.
    QString goneId;
    {
        SnapshotFolder gone(folder);
        QString reason;
        QVERIFY(gone.open(&reason));
        goneId = gone.id();
        QVERIFY(gone.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}}, &reason));
        // The name has to be free first: QFile::link() does not replace an existing file.
        QVERIFY(QFile::remove(gone.recordPath()));
        QVERIFY(QFile::link(victim, gone.recordPath()));
    }

    SnapshotFolder place(folder);
    QString reason;
    QVERIFY(place.open(&reason));
    // The linked snapshot is not offered, and the claim removes the link while the file it names
    // keeps its content.
    QVERIFY(place.claimLeftSnapshots().empty());
    QVERIFY(!QFileInfo(QDir(folder).filePath(QStringLiteral("snapshot-%1.txt").arg(goneId))).isSymLink());
    QCOMPARE(readAll(victim), QByteArray("the chair's own file"));

    // This run's own files planted as links: replaced, the targets untouched.
    QVERIFY(QFile::link(victim, place.recordPath()));
    QVERIFY(QFile::link(victimHeader, place.headerPath()));
    // Writing through the links would change the two victims; putting new files in their place
    // turns each name into an ordinary file.
    QVERIFY(place.write(QStringLiteral("a"), QStringLiteral("b"), {taken, {}}, &reason));
    QVERIFY(!QFileInfo(place.recordPath()).isSymLink());
    QVERIFY(!QFileInfo(place.headerPath()).isSymLink());
    QCOMPARE(readAll(place.recordPath()), QByteArray("\"a\"\r\n\"b\"\r\n"));
    QCOMPARE(readAll(victim), QByteArray("the chair's own file"));
    QCOMPARE(readAll(victimHeader), QByteArray("another file"));
    place.close();
    QVERIFY(QFileInfo::exists(victim));
#else
    QSKIP("symbolic links are made by the system's own tools on Windows");
#endif
}

void TestSnapshot::aLinkedFolderIsUsedWhereItLeads_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("throughTwoLinks");
    QTest::newRow("a folder on another disk") << true << false;
    QTest::newRow("a folder not yet made") << false << false;
    QTest::newRow("a link to a link") << true << true;
}

// The data folder moved on purpose and linked back: the files go where the
// link leads, under the same modes, and the link and that folder stay.
void TestSnapshot::aLinkedFolderIsUsedWhereItLeads()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, targetExists);
    QFETCH(bool, throughTwoLinks);
    const WithUmask usual(022);
    const QDir base(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())));
    const QString target = base.filePath(QStringLiteral("elsewhere/Quorix"));
    if (targetExists)
        QVERIFY(QDir().mkpath(target));
    const QString folder = base.filePath(QStringLiteral("linked/Quorix"));
    QVERIFY(QDir().mkpath(base.filePath(QStringLiteral("linked"))));
    if (throughTwoLinks) {
        const QString between = base.filePath(QStringLiteral("between"));
        QVERIFY(QFile::link(target, between));
        QVERIFY(QFile::link(between, folder));
    } else {
        QVERIFY(QFile::link(target, folder));
    }
    {
        // A run that ended without closing, through the same link.
        SnapshotFolder gone(folder);
        QString reason;
        QVERIFY2(gone.open(&reason), qPrintable(reason));
        QVERIFY(gone.write(QStringLiteral("名单"), QStringLiteral("留下的记录"), {taken, {}}, &reason));
    }
    SnapshotFolder place(folder);
    QString reason;
    QVERIFY2(place.open(&reason), qPrintable(reason));
    QCOMPARE(QFileInfo(place.path()).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
    QVERIFY(!QFileInfo(place.path()).isSymLink());
    QVERIFY(place.write(QStringLiteral("名单"), QStringLiteral("记录"), {taken, {}}, &reason));
    QCOMPARE(QFileInfo(place.recordPath()).absolutePath(), QFileInfo(target).absoluteFilePath());
    QCOMPARE(modeOf(target), mode_t(0700));
    for (const QString &name : names(target))
        QVERIFY2(modeOf(QDir(target).filePath(name)) == 0600, qPrintable(name));
    // The ended run's snapshot is found there.
    std::vector<LeftSnapshot> left = place.claimLeftSnapshots();
    QCOMPARE(left.size(), size_t(1));
    QCOMPARE(left.front().read().record, QStringLiteral("留下的记录"));
    left.front().discard();
    place.close();
    QVERIFY(QFileInfo(folder).isSymLink());
    QVERIFY(QFileInfo(target).isDir());
    QCOMPARE(names(target), QStringList());
#else
    QSKIP("symbolic links are made by the system's own tools on Windows");
#endif
}

// Removed while the program runs: made again at the next write, the user's
// alone, with this instance's lock in it, so no other instance takes the
// snapshot for a dead run's. Where it cannot be made, the write says so.
void TestSnapshot::aFolderThatWentIsMadeAgain()
{
#ifdef Q_OS_UNIX
    const WithUmask usual(022);
#endif
    const QString folder = m_dir.filePath(QStringLiteral("gone/Quorix"));
    SnapshotFolder place(folder);
    QString reason;
    QVERIFY(place.open(&reason));
    bool gone = true;
    QVERIFY(place.write(QStringLiteral("名单"), QStringLiteral("第一条"), {taken, {}}, &reason, &gone));
    QVERIFY(!gone);

    QVERIFY(QDir(m_dir.filePath(QStringLiteral("gone"))).removeRecursively());
    QVERIFY2(
        place.write(QStringLiteral("名单"), QStringLiteral("第二条"), {taken, {}}, &reason, &gone), qPrintable(reason));
    QVERIFY(gone);
    QCOMPARE(readRecordFile(readAll(place.recordPath())).record, QStringLiteral("第二条"));
#ifdef Q_OS_UNIX
    QCOMPARE(modeOf(folder), mode_t(0700));
#endif
    QCOMPARE(names(folder).size(), 3);
    SnapshotFolder other(folder);
    QVERIFY(other.open(&reason));
    QVERIFY(other.claimLeftSnapshots().empty());
    other.close();
    QVERIFY(place.write(QStringLiteral("名单"), QStringLiteral("第三条"), {taken, {}}, &reason, &gone));
    QVERIFY(!gone);

    // A file where the folder was: not made, and the reason is the system's.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(writeAll(folder, "x"));
    QVERIFY(!place.write(QStringLiteral("名单"), QStringLiteral("第四条"), {taken, {}}, &reason, &gone));
    QVERIFY(gone);
    QVERIFY(!reason.isEmpty());
    QCOMPARE(readAll(folder), QByteArray("x"));
    // Gone again, it comes back again.
    QVERIFY(QFile::remove(folder));
    QVERIFY(place.write(QStringLiteral("名单"), QStringLiteral("第五条"), {taken, {}}, &reason, &gone));
    QVERIFY(gone);
    QCOMPARE(readRecordFile(readAll(place.recordPath())).record, QStringLiteral("第五条"));
    place.close();
    QVERIFY(!QFileInfo::exists(folder));
}

void TestSnapshot::aLockNamingThisProcessIsStale()
{
    // In a new PID namespace each start has the same process id: the run
    // that crashed had this one's, and its lock file names this process.
    const QString folder = m_dir.filePath(QStringLiteral("same-pid"));
    // The id opens with this process's number, and the lock file copied below was made by this
    // process, so both point to a process that is alive.
    const QString forged = QStringLiteral("%1-forged-1").arg(QCoreApplication::applicationPid());
    QString reason;
    {
        SnapshotFolder gone(folder);
        QVERIFY(gone.open(&reason));
        QVERIFY(gone.write(QStringLiteral("list"), QStringLiteral("record of the crashed run"), {taken, {}}, &reason));
        const QDir dir(folder);
        // Copied while gone is still open, since close() removes the originals. What stays is the
        // forged run alone.
        QVERIFY(QFile::copy(dir.filePath(QStringLiteral("instance-%1.lock").arg(gone.id())),
            dir.filePath(QStringLiteral("instance-%1.lock").arg(forged))));
        QVERIFY(QFile::copy(gone.recordPath(), dir.filePath(QStringLiteral("snapshot-%1.txt").arg(forged))));
        QVERIFY(QFile::copy(gone.headerPath(), dir.filePath(QStringLiteral("snapshot-%1.json").arg(forged))));
        gone.close();
    }
    // One that this process still holds stays its own.
    SnapshotFolder running(folder);
    QVERIFY(running.open(&reason));
    QVERIFY(running.write(QStringLiteral("list"), QStringLiteral("record of a running one"), {taken, {}}, &reason));

    SnapshotFolder place(folder);
    QVERIFY(place.open(&reason));
    std::vector<LeftSnapshot> left = place.claimLeftSnapshots();
    // Both lock files name this process id, so the id cannot tell them apart: the forged one is
    // claimed because no instance in this process holds it, and that of running is left alone.
    QCOMPARE(left.size(), size_t(1));
    QCOMPARE(left.front().id(), forged);
    QCOMPARE(left.front().read().record, QStringLiteral("record of the crashed run"));
    left.front().discard();
    QVERIFY(QFileInfo::exists(running.recordPath()));
    running.close();
    place.close();
    QCOMPARE(names(folder), QStringList());
}

void TestSnapshot::halfMadeFilesOfEndedRuns()
{
    const QString folder = m_dir.filePath(QStringLiteral("half-made"));
    const QByteArray record = recordFileBytes(QStringLiteral("名单"), QStringLiteral("最新的记录"));
    QString reason;
    QString goneId;
    {
        SnapshotFolder gone(folder);
        QVERIFY(gone.open(&reason));
        goneId = gone.id();
        QVERIFY(gone.write(QStringLiteral("名单"), QStringLiteral("记录"), {taken, {}}, &reason));
        // Killed while its next snapshot was being written.
        QVERIFY(writeAll(gone.recordPath() + QStringLiteral(".Ab12Cd"), record));
        // Of the three temporary files, the one above holds a whole record newer than the
        // snapshot, this one is a cut header and the next is empty. The first alone is worth a
        // backup.
        QVERIFY(writeAll(gone.headerPath() + QStringLiteral(".Ef34Gh"), "{\"taken\""));
        QVERIFY(writeAll(gone.recordPath() + QStringLiteral(".Ij56Kl"), QByteArray()));
    }
    QString firstId;
    {
        // Killed while its first snapshot was being written.
        SnapshotFolder first(folder);
        QVERIFY(first.open(&reason));
        firstId = first.id();
        QVERIFY(writeAll(first.headerPath() + QStringLiteral(".Mn78Op"), "{"));
        // A killed run leaves its lock file, but here the object goes out of scope in a process
        // that lives on. The copy keeps the lock file's bytes until first is gone.
        QVERIFY(QFile::copy(QDir(folder).filePath(QStringLiteral("instance-%1.lock").arg(firstId)),
            QDir(folder).filePath(QStringLiteral("instance-%1.lock.kept").arg(firstId))));
    }
    // rename() does not overwrite, so this passes only if the original lock file went with first.
    // The run then looks like a killed one, with its lock file in place.
    QVERIFY(QFile::rename(QDir(folder).filePath(QStringLiteral("instance-%1.lock.kept").arg(firstId)),
        QDir(folder).filePath(QStringLiteral("instance-%1.lock").arg(firstId))));
    // One of a run that still goes on is its own.
    SnapshotFolder running(folder);
    QVERIFY(running.open(&reason));
    const QString runningHalf = running.recordPath() + QStringLiteral(".Qr90St");
    // A whole record under a live instance's name: it has the same content as the one that is
    // backed up, so ownership is what decides.
    QVERIFY(writeAll(runningHalf, record));

    SnapshotFolder place(folder);
    QVERIFY(place.open(&reason));
    QStringList kept;
    std::vector<LeftSnapshot> left = place.claimLeftSnapshots(&kept);
    QCOMPARE(left.size(), size_t(1));
    QCOMPARE(left.front().id(), goneId);
    QCOMPARE(left.front().read().record, QStringLiteral("记录"));
    left.front().discard();
    // The one that may hold the newest record is a backup; nothing else of
    // the ended runs is left.
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readAll(kept.front()), record);
    QVERIFY(QFileInfo(kept.front()).fileName().startsWith(QStringLiteral("backup-")));
    QVERIFY(QFileInfo::exists(runningHalf));
    QStringList expected = {QFileInfo(kept.front()).fileName(), QFileInfo(runningHalf).fileName(),
        QStringLiteral("instance-%1.lock").arg(place.id()), QStringLiteral("instance-%1.lock").arg(running.id())};
    expected.sort();
    QCOMPARE(names(folder), expected);
    running.close();
    place.close();
}

// The fuzz target's seeds and finds, each through the same checks: read as a
// header and a record file, and texts made of them written and read back.
void TestSnapshot::fuzzCorpusReadsBack()
{
    const QDir corpus(QStringLiteral(QUORIX_FUZZ_SNAPSHOT_CORPUS));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY2(files.size() >= 5, qPrintable(corpus.path()));
    for (const QString &name : files) {
        const QByteArray input = readAll(corpus.filePath(name));
        if (input.size() < 2)
            continue;
        const qsizetype headerSize =
            std::min<qsizetype>(quint8(input[0]) | (qsizetype(quint8(input[1])) << 8), input.size() - 2);
        const QByteArray header = input.mid(2, headerSize);
        const QByteArray record = input.mid(2 + headerSize);
        const SnapshotContent content = readSnapshot(record, header, fileTime);
        QVERIFY2(content.speakersList.size() + content.record.size() <= record.size(), qPrintable(name));

        const QString list = cp936::decode(record.left(record.size() / 2));
        const QString text = cp936::decode(record.mid(record.size() / 2));
        const QString typed = QString::fromUtf8(header);
        const SnapshotInfo info{taken, typed, typed, typed};
        const SnapshotFileBytes written = snapshotFileBytes(list, text, info);
        const SnapshotContent again = readSnapshot(written.record, written.header, fileTime);
        QVERIFY2(again.readable, qPrintable(name));
        QVERIFY2(again.speakersList == list && again.record == text, qPrintable(name));
        QVERIFY2(again.info.inputBox == typed && again.info.sourceFile == typed && again.info.workflow == typed,
            qPrintable(name));
    }
}

int main(int argc, char *argv[])
{
    // The product of the three comparisons is zero when one of the names matches, so an option of
    // QTest's own falls through to the tests. With exactly two arguments the second is the folder.
    if (argc == 3 && std::strncmp(argv[1], "--", 2) == 0 &&
        std::strcmp(argv[1], "--crash") * std::strcmp(argv[1], "--run") * std::strcmp(argv[1], "--lock-only") == 0) {
        QCoreApplication app(argc, argv);
        return runChild(argv[1], argv[2]);
    }
    QCoreApplication app(argc, argv);
    TestSnapshot test;
    // The number of failed tests becomes the exit code. QTEST_MAIN would give no chance to look
    // for the child options first.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_snapshot.moc"
