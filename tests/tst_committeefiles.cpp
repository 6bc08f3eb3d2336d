/*
 * Tests the reading, writing and safekeeping of a committee's list of delegations. The import
 * tests pass bytes or a file to importNames and importFile, then check the Roster, the counts in
 * ImportResult and the Chinese summary shown to the user. The store tests write through
 * RosterStore and read the folder back, both through load() and as raw bytes, so that the file
 * format itself is pinned. Qt Test calls initTestCase once and init before each test function and
 * data row, so each starts in a fresh temporary folder. The tests on permissions, links and size
 * limits depend on the platform and are skipped where it cannot support them.
 */
#include "committee/RosterFile.h"
#include "committee/RosterStore.h"

#include "FileSizeLimit.h"
#include "PermissionOverride.h"
#include "platform/ProcessSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quorix::committee;
using quorix::record::FileEncoding;

// Lets the enum travel in a QVariant, which is how QTest carries the encoding column from a data
// row to QFETCH.
Q_DECLARE_METATYPE(quorix::record::FileEncoding)

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison
// shows the difference between an unreadable file and an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Opening with WriteOnly truncates what was there, so a test can replace a file by calling this
// again. The file is closed on return, before the code under test opens it.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes the byte order mark and then each 16-bit code unit in the order asked for. For example 法
// is U+6CD5, which gives D5 6C in little-endian and 6C D5 in big-endian. Working by code unit also
// keeps surrogate pairs in their order.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

// 法国, 德国, 日本 in code page 936, as iconv gives them.
const QByteArray france936 = "\xB7\xA8\xB9\xFA";
const QByteArray germany936 = "\xB5\xC2\xB9\xFA";
const QByteArray japan936 = "\xC8\xD5\xB1\xBE";

const QString france = QStringLiteral("法国");
const QString germany = QStringLiteral("德国");
const QString japan = QStringLiteral("日本");

// A list with a blank line, a line of blanks, a duplicate with blanks
// around it and no line break at the end.
const QString listText = QStringLiteral("法国\r\n\r\n德国\n  \r\n 法国 \n日本");

// Content chosen to strain the file format, whose lines are split at tabs. One name holds a
// backslash, and the voters X and Y are not among the delegations, so a saved vote has to stand on
// its own voter list. The voters cover the answers Yes, Passed, Abstain, None and No.
RosterContent sampleContent()
{
    RosterContent content;
    content.delegations = {{france, Attendance::PresentAndVoting}, {germany, Attendance::Absent},
        {japan, Attendance::Present}, {QStringLiteral("Côte d'Ivoire"), Attendance::NotCalled},
        {QStringLiteral("a\\b"), Attendance::Present}};
    // The tab, the backslash and the CR LF would each break a tab-separated line if written raw,
    // so this item comes back whole only if they are escaped on saving and restored on loading.
    content.vote = VoteInProgress{QStringLiteral("决议\t草案\\1\r\n第二行"),
        {{france, false, VoteAnswer::Yes}, {japan, true, VoteAnswer::Passed},
            {QStringLiteral("a\\b"), true, VoteAnswer::Abstain}, {QStringLiteral("X"), true, VoteAnswer::None},
            {QStringLiteral("Y"), true, VoteAnswer::No}}};
    return content;
}

} // namespace

// Tests run in the order of their declaration. A slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TestCommitteeFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void importEachEncoding_data();
    void importEachEncoding();
    void importSkipsWhatTheRosterHas();
    void importRefusedLinesAreTold();
    void importOfADamagedFile();
    void importFileThatCannotBeRead();
    void exportIsUtf8AndReadsBack();

    void storeRoundTrip();
    void storeWithoutVote();
    void storeMissingFileIsAFirstRun();
    void storeDamagedFileIsKept_data();
    void storeDamagedFileIsKept();
    void storeFileAndFolderAreTheUsersAlone();
    void storeNeverFollowsALink();
    void storeNeverOverwritesADamagedFileItCannotMove();
    void storeFailedSaveKeepsTheOldFile();

private:
    // Replaced in init(), which destroys the folder of the test before it together with its files.
    // No test may count on what another one wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// storeFailedSaveKeepsTheOldFile relies on this. On Linux a write past the process's file-size
// limit raises SIGXFSZ, which ends the process by default.
void TestCommitteeFiles::initTestCase()
{
    // A write beyond the file-size limit fails instead of ending the test.
    quorix::prepareProcess();
}

void TestCommitteeFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The rows spell the same six lines in five encodings, so importEachEncoding can expect the same
// names and counts from each and only the detected encoding differs.
void TestCommitteeFiles::importEachEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FileEncoding>("encoding");

    // These bytes carry no mark and are not valid UTF-8, since 0xB7 cannot begin a UTF-8 sequence.
    // The line breaks and blanks match listText exactly.
    QTest::newRow("code page 936") << QByteArray(france936 + "\r\n\r\n" + germany936 + "\n  \r\n " + france936 + " \n" +
                                          japan936)
                                   << FileEncoding::CodePage936;
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF" + listText.toUtf8()) << FileEncoding::Utf8;
    QTest::newRow("UTF-8 without a mark") << listText.toUtf8() << FileEncoding::Utf8;
    QTest::newRow("UTF-16 little-endian") << utf16(listText, true) << FileEncoding::Utf16LittleEndian;
    QTest::newRow("UTF-16 big-endian") << utf16(listText, false) << FileEncoding::Utf16BigEndian;
}

void TestCommitteeFiles::importEachEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FileEncoding, encoding);

    Roster roster;
    const ImportResult result = importNames(roster, bytes);
    QCOMPARE(roster.names(), (QStringList{france, germany, japan}));
    QCOMPARE(result.encoding, encoding);
    QCOMPARE(result.added, 3);
    QCOMPARE(result.duplicates, 1);
    QCOMPARE(result.blankLines, 2);
    QCOMPARE(result.refusedLines, 0);
    QCOMPARE(result.invalidBytes, 0);
    // The sentence tells of the added and the repeated names but leaves the two blank lines out.
    QCOMPARE(result.summary(), QStringLiteral("已添加 3 个代表团，跳过 1 个重复的名称。"));
    for (const Delegation &each : roster.delegations())
        QCOMPARE(each.attendance, Attendance::NotCalled);
}

// Names are compared without regard to case, and both the roster and the earlier lines of the same
// file count as already there. FRANCE matches France, the first 日本 is added, 德国 is known and the
// second 日本 repeats the first, so 1 is added and 3 are duplicates.
void TestCommitteeFiles::importSkipsWhatTheRosterHas()
{
    Roster roster;
    QVERIFY(roster.add(germany).ok());
    QVERIFY(roster.setAttendance(0, Attendance::Absent));
    QVERIFY(roster.add(QStringLiteral("France")).ok());
    const ImportResult result = importNames(roster,
        QByteArray("FRANCE\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n") + germany.toUtf8() + "\r\n" +
            "\xE6\x97\xA5\xE6\x9C\xAC\r\n");
    QCOMPARE(roster.names(), (QStringList{germany, QStringLiteral("France"), japan}));
    // Meeting a known name again must not reset the attendance already recorded for it.
    QCOMPARE(roster.at(0).attendance, Attendance::Absent);
    QCOMPARE(result.added, 1);
    QCOMPARE(result.duplicates, 3);
    // The line break at the end of the file closes the last line and does not begin a blank one.
    QCOMPARE(result.blankLines, 0);
    QCOMPARE(result.summary(), QStringLiteral("已添加 1 个代表团，跳过 3 个重复的名称。"));

    // Nothing new at all.
    const ImportResult again = importNames(roster, japan.toUtf8());
    QCOMPARE(again.added, 0);
    QCOMPARE(again.summary(), QStringLiteral("已添加 0 个代表团，跳过 1 个重复的名称。"));
    // A file of blank lines gets a sentence of its own instead of one with a count of zero.
    QCOMPARE(importNames(roster, "\r\n  \r\n").summary(), QStringLiteral("文件中没有代表团名称。"));
    QCOMPARE(roster.count(), 3);
}

void TestCommitteeFiles::importRefusedLinesAreTold()
{
    Roster roster;
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + france.toUtf8() + "\r\n" + "Bad\tName\r\n" +
        QString(101, u'国').toUtf8() + "\r\n" + germany.toUtf8() + "\r\n";
    const ImportResult result = importNames(roster, bytes);
    QCOMPARE(roster.names(), (QStringList{france, germany}));
    QCOMPARE(result.added, 2);
    QCOMPARE(result.refusedLines, 2);
    QCOMPARE(result.refused.size(), 2);
    // The number in the message is the line's place in the file, counted from 1 and including
    // lines that were accepted, so the user can find it in an editor.
    QVERIFY2(result.refused.at(0).startsWith(QStringLiteral("第 2 行：")), qPrintable(result.refused.at(0)));
    QVERIFY2(result.refused.at(0).contains(QStringLiteral("制表符")), qPrintable(result.refused.at(0)));
    QVERIFY2(result.refused.at(1).startsWith(QStringLiteral("第 3 行：")), qPrintable(result.refused.at(1)));
    QVERIFY2(result.refused.at(1).contains(QStringLiteral("100")), qPrintable(result.refused.at(1)));
    QCOMPARE(result.summary(), QStringLiteral("已添加 2 个代表团，跳过 2 个不合要求的名称。"));
}

void TestCommitteeFiles::importOfADamagedFile()
{
    // Bytes that are no list: a picture's start, control bytes and lead
    // bytes without their second byte.
    QByteArray bytes("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR\xFF\xFF\x81\r\n", 22);
    // The values run from 0x01 to 0x08, just below the tab (0x09) and the line feed (0x0A), so the
    // 200 bytes stay together in one line.
    for (int i = 0; i < 200; ++i)
        bytes += char(0x01 + i % 8);
    // A good name stands amid the damage to show that decoding finds its footing again after a
    // line break. The last 0x81 is a lead byte with the end of the data where its second byte
    // belongs.
    bytes += "\r\n" + france936 + "\r\n\x81";
    Roster roster;
    const ImportResult result = importNames(roster, bytes);
    // With no mark and no valid UTF-8, the bytes are read as code page 936, and the count of
    // invalid bytes is what brings the doubt into the summary.
    QCOMPARE(result.encoding, FileEncoding::CodePage936);
    QVERIFY(result.invalidBytes > 0);
    QVERIFY2(result.summary().contains(QStringLiteral("它可能不是代表团名单")), qPrintable(result.summary()));
    // What reads as a name is a name; a line with control bytes is refused.
    QVERIFY(roster.names().contains(france));
    QVERIFY(result.refusedLines >= 1);
    // The added x makes a name different from the one in the roster, so a refusal here would come
    // from its characters and not from its being a repeat.
    for (const QString &name : roster.names())
        QVERIFY2(roster.checkName(name + QStringLiteral("x")).ok(), qPrintable(name));

    // Thousands of bad lines: every one counted, the first 20 told.
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += "a\tb\n";
    Roster other;
    const ImportResult flood = importNames(other, many);
    QCOMPARE(flood.refusedLines, 5000);
    QCOMPARE(flood.refused.size(), 20);
    QCOMPARE(other.count(), 0);
}

// A file that cannot be read is told through the FileResult and leaves the roster as it was. The
// same FileResult is passed to three calls, so the last one also shows that an earlier problem
// does not linger.
void TestCommitteeFiles::importFileThatCannotBeRead()
{
    Roster roster;
    QVERIFY(roster.add(france).ok());
    quorix::storage::FileResult file;
    importFile(roster, m_dir->filePath(QStringLiteral("missing.txt")), &file);
    QCOMPARE(file.problem, quorix::storage::Problem::Missing);
    importFile(roster, m_dir->path(), &file);
    QCOMPARE(file.problem, quorix::storage::Problem::IsFolder);
    QCOMPARE(roster.names(), QStringList{france});

    const QString list = m_dir->filePath(QStringLiteral("list.txt"));
    QVERIFY(writeAll(list, germany936 + "\r\n" + france936 + "\r\n"));
    const ImportResult result = importFile(roster, list, &file);
    QVERIFY(file.ok());
    // 法国 is in the roster already, so of the two lines only 德国 is added, and it goes after the
    // names that were there.
    QCOMPARE(result.added, 1);
    QCOMPARE(roster.names(), (QStringList{france, germany}));
}

// The export starts with the UTF-8 mark and ends each name with CR LF, the last one too. The name
// 𠀀国 begins with a character outside the 16-bit range, a surrogate pair in QString that must come
// out as one four-byte UTF-8 sequence.
void TestCommitteeFiles::exportIsUtf8AndReadsBack()
{
    Roster roster;
    for (const QString &name : {france, QStringLiteral("Côte d'Ivoire"), QStringLiteral("𠀀国"), germany})
        QVERIFY(roster.add(name).ok());
    const QByteArray expected = "\xEF\xBB\xBF" + QStringLiteral("法国\r\nCôte d'Ivoire\r\n𠀀国\r\n德国\r\n").toUtf8();
    QCOMPARE(exportBytes(roster), expected);

    const QString path = m_dir->filePath(QStringLiteral("out.txt"));
    QVERIFY(exportFile(roster, path).ok());
    QCOMPARE(readAll(path), expected);
    Roster back;
    quorix::storage::FileResult file;
    const ImportResult result = importFile(back, path, &file);
    QVERIFY(file.ok());
    QCOMPARE(result.added, 4);
    // Equal names also show that the import takes the mark off, as it would otherwise stick to the
    // first name.
    QCOMPARE(back.names(), roster.names());

    // Into a folder that is not there: refused, said why.
    QCOMPARE(exportFile(roster, m_dir->filePath(QStringLiteral("no/such/out.txt"))).problem,
        quorix::storage::Problem::FolderMissing);
}

void TestCommitteeFiles::storeRoundTrip()
{
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    RosterStore store(folder);
    QString reason;
    const RosterContent content = sampleContent();
    QVERIFY2(store.save(content, &reason), qPrintable(reason));

    // A second store on the same folder has nothing in memory from the first, so what it loads
    // must come from the file.
    RosterStore later(folder);
    const RosterLoad loaded = later.load();
    QCOMPARE(loaded.status, RosterLoad::Status::Loaded);
    QVERIFY(loaded.warning.isEmpty());
    QCOMPARE(loaded.content.delegations, content.delegations);
    QVERIFY(loaded.content.vote);
    QCOMPARE(loaded.content.vote->item, content.vote->item);
    QCOMPARE(loaded.content.vote->voters, content.vote->voters);

    // From the models, and back into them.
    Roster roster;
    QCOMPARE(roster.replaceAll(loaded.content.delegations), 0);
    RollCallVote vote(loaded.content.vote->voters, loaded.content.vote->item);
    QCOMPARE(vote.current(), 3); // X, not yet called; then the one who passed
    // Saving from the models must give the same voters as saving the plain content, with Passed
    // and None kept apart, or a resumed roll call would lose its place.
    QVERIFY(store.save(roster, &vote, &reason));
    QCOMPARE(later.load().content.vote->voters, content.vote->voters);
}

void TestCommitteeFiles::storeWithoutVote()
{
    RosterStore store(m_dir->path());
    Roster roster;
    QVERIFY(roster.add(france).ok());
    QVERIFY(roster.setAttendance(0, Attendance::Absent));
    QString reason;
    QVERIFY(store.save(roster, nullptr, &reason));
    // Pins the format byte for byte: a heading with the version, one tab-separated line for each
    // delegation, and an end line with the number of lines between the two, here 1.
    QCOMPARE(
        readAll(store.path()), QByteArray("Quorix roster 1\ndelegation\tabsent\t") + france.toUtf8() + "\nend\t1\n");
    const RosterLoad loaded = store.load();
    QCOMPARE(loaded.status, RosterLoad::Status::Loaded);
    QVERIFY(!loaded.content.vote);
    QCOMPARE(loaded.content.delegations, roster.delegations());

    // An empty roster is no file: a run that never used the roster leaves
    // nothing behind, and a fresh folder is not even made.
    roster.clear();
    // Saving an empty roster without a vote removes the file written above, so the next load
    // reports Missing and not an old list.
    QVERIFY(store.save(roster, nullptr, &reason));
    QVERIFY(!QFileInfo::exists(store.path()));
    QCOMPARE(store.load().status, RosterLoad::Status::Missing);
    RosterStore fresh(m_dir->filePath(QStringLiteral("never/made")));
    QVERIFY(fresh.save(roster, nullptr, &reason));
    QVERIFY(!QFileInfo::exists(fresh.folder()));
    // An empty roster with a vote in progress is kept.
    RosterContent voteOnly;
    // The vote has an item but no voters, and that alone is enough for the file to be written.
    voteOnly.vote = VoteInProgress{QStringLiteral("动议"), {}};
    QVERIFY(store.save(voteOnly, &reason));
    QCOMPARE(store.load().status, RosterLoad::Status::Loaded);
}

// A missing file is no fault: the status is Missing and there is no warning to show. The folder is
// three levels deep and not there yet, so the first save must make the whole path.
void TestCommitteeFiles::storeMissingFileIsAFirstRun()
{
    RosterStore store(m_dir->filePath(QStringLiteral("not/made/yet")));
    const RosterLoad loaded = store.load();
    QCOMPARE(loaded.status, RosterLoad::Status::Missing);
    QVERIFY(loaded.warning.isEmpty());
    QVERIFY(loaded.content.delegations.empty());
    QString reason;
    QVERIFY2(store.save(sampleContent(), &reason), qPrintable(reason));
    QCOMPARE(store.load().status, RosterLoad::Status::Loaded);
}

void TestCommitteeFiles::storeDamagedFileIsKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("whyHolds");

    const QByteArray whole = rosterFileBytes(sampleContent());
    QTest::newRow("empty") << QByteArray() << QStringLiteral("不是代表团名单");
    QTest::newRow("another file") << QByteArray("\"speakers\"\r\n\"record\"\r\n") << QStringLiteral("不是代表团名单");
    QTest::newRow("a newer version") << QByteArray("Quorix roster 2\nend\t0\n") << QStringLiteral("较新版本");
    // The three bytes cut off include the final line break, so the file stops inside its end line.
    QTest::newRow("cut short in a line") << whole.left(whole.size() - 3) << QStringLiteral("不完整");
    // The delegation lines before the cut are complete and valid. What gives the damage away is
    // that the end line is gone.
    QTest::newRow("cut short at a line") << whole.left(whole.indexOf("vote\t")) << QStringLiteral("不完整");
    // The added line is valid in itself, so only the count in the end line can show that it does
    // not belong.
    QTest::newRow("a line too many") << QByteArray(whole).insert(whole.indexOf("vote\t"), "delegation\tpresent\tZ\n")
                                     << QStringLiteral("不完整");
    QTest::newRow("unknown state") << QByteArray("Quorix roster 1\ndelegation\there\tA\nend\t1\n")
                                   << QStringLiteral("第 2 行");
    QTest::newRow("empty name") << QByteArray("Quorix roster 1\ndelegation\tpresent\t\nend\t1\n")
                                << QStringLiteral("第 2 行");
    // A voter line needs a vote line before it, even when the count at the end is right.
    QTest::newRow("voter without a vote")
        << QByteArray("Quorix roster 1\nvoter\tpresent\tyes\tA\nend\t1\n") << QStringLiteral("第 2 行");
    QTest::newRow("abstention of one present and voting")
        << QByteArray("Quorix roster 1\nvote\tx\nvoter\tvoting\tabstain\tA\nend\t2\n") << QStringLiteral("第 3 行");
    QTest::newRow("bad escape in the item")
        << QByteArray("Quorix roster 1\nvote\tx\\q\nend\t1\n") << QStringLiteral("第 2 行");
    // These bytes are a character in code page 936. An import would read them as such, but the
    // store's own file is UTF-8 and has no such second choice.
    QTest::newRow("invalid UTF-8") << QByteArray("Quorix roster 1\ndelegation\tpresent\t\xB7\xA8\nend\t1\n")
                                   << QStringLiteral("无效的字节");
    QTest::newRow("text after the end") << QByteArray(whole + "delegation\tpresent\tZ\n") << QStringLiteral("不完整");
}

// Loading a damaged file yields no delegations, moves the file aside under a new name with its
// bytes unchanged and names that place in the warning. The store's own path is then free, so the
// next save cannot destroy what the user may still want to recover.
void TestCommitteeFiles::storeDamagedFileIsKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, whyHolds);

    RosterStore store(m_dir->path());
    QVERIFY(writeAll(store.path(), bytes));
    const RosterLoad loaded = store.load();
    QCOMPARE(loaded.status, RosterLoad::Status::Damaged);
    QVERIFY(loaded.content.delegations.empty());
    QVERIFY2(loaded.warning.contains(whyHolds), qPrintable(loaded.warning));
    QVERIFY2(loaded.warning.contains(QDir::toNativeSeparators(loaded.keptAs)), qPrintable(loaded.warning));
    QVERIFY(QFileInfo(loaded.keptAs).fileName().startsWith(QStringLiteral("roster-damaged-")));
    QCOMPARE(readAll(loaded.keptAs), bytes);
    QVERIFY(!QFileInfo::exists(store.path()));

    // The next save writes a new roster beside the kept one, and a second
    // damaged file is kept apart from the first.
    QString reason;
    QVERIFY2(store.save(sampleContent(), &reason), qPrintable(reason));
    QCOMPARE(readAll(loaded.keptAs), bytes);
    QCOMPARE(RosterStore(m_dir->path()).load().status, RosterLoad::Status::Loaded);
    QVERIFY(writeAll(store.path(), "damaged again"));
    const RosterLoad again = store.load();
    QCOMPARE(again.status, RosterLoad::Status::Damaged);
    // The second damaged file comes moments after the first, and its name must still differ, or it
    // would replace the one kept before.
    QVERIFY(again.keptAs != loaded.keptAs);
    QCOMPARE(readAll(loaded.keptAs), bytes);
    QCOMPARE(readAll(again.keptAs), QByteArray("damaged again"));
}

void TestCommitteeFiles::storeFileAndFolderAreTheUsersAlone()
{
#ifdef Q_OS_UNIX
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    // In Qt's permission flags the hexadecimal digits stand for owner, user, group and other, so
    // 0x7775 is mode 775 and 0x6664 below is mode 664.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7775))); // as an older run might leave it
    RosterStore store(folder);
    QVERIFY(writeAll(store.path(), "old"));
    QVERIFY(QFile::setPermissions(store.path(), QFileDevice::Permissions(0x6664)));
    QString reason;
    QVERIFY2(store.save(sampleContent(), &reason), qPrintable(reason));
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt also reports the rights of the current user, which here repeat the owner's, so they are
    // masked out. What remains must be exactly the owner's bits: mode 600 for the file and 700 for
    // the folder.
    QCOMPARE(QFileInfo(store.path()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), owner);
    QCOMPARE(QFileInfo(folder).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
        owner | QFileDevice::ExeOwner);
#else
    QSKIP("the user's profile folder is the user's alone on Windows");
#endif
}

void TestCommitteeFiles::storeNeverFollowsALink()
{
#ifdef Q_OS_UNIX
    // The link's target is a valid roster on purpose. A store that followed the link would report
    // Loaded, so Damaged shows that the link itself was turned away.
    const QString victim = m_dir->filePath(QStringLiteral("victim.txt"));
    const QByteArray victimBytes = rosterFileBytes(sampleContent());
    QVERIFY(writeAll(victim, victimBytes));
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    RosterStore store(folder);
    QVERIFY(QFile::link(victim, store.path()));

    // Not read, though it points at a roster; put aside as a link.
    const RosterLoad loaded = store.load();
    QCOMPARE(loaded.status, RosterLoad::Status::Damaged);
    QVERIFY(loaded.content.delegations.empty());
    QVERIFY(QFileInfo(loaded.keptAs).isSymLink());

    // Planted again after the load: replaced by a file of our own.
    QVERIFY(QFile::link(victim, store.path()));
    QString reason;
    RosterContent other;
    // This content differs from the target's, so the load at the end shows that the new file was
    // read, while the target's unchanged bytes show that the save did not write through the link.
    other.delegations = {{germany, Attendance::Present}};
    QVERIFY2(store.save(other, &reason), qPrintable(reason));
    QVERIFY(!QFileInfo(store.path()).isSymLink());
    QCOMPARE(readAll(victim), victimBytes);
    QCOMPARE(store.load().content.delegations, other.delegations);
#else
    QSKIP("symbolic links are made by the system's own tools on Windows");
#endif
}

void TestCommitteeFiles::storeNeverOverwritesADamagedFileItCannotMove()
{
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    RosterStore store(folder);
    QVERIFY(writeAll(store.path(), "damaged"));
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // A process with root's rights may rename files in a folder whatever its mode says, and the
    // test would then prove nothing. binds() tells whether the permissions hold for this process.
    WithoutPermissionOverride asAUser;
    // What keeps the file where it is: on Windows another program holding
    // it open (a scanner, an editor); elsewhere a folder that lets nothing in
    // it be moved.
    auto holder = std::make_unique<QFile>(store.path());
#ifdef Q_OS_WIN
    // QFile on Windows does not share the right to delete, so the file cannot be renamed while
    // this handle is open, though others can still read it.
    QVERIFY(holder->open(QIODevice::ReadOnly));
#else
    if (!asAUser.binds())
        QSKIP("permissions do not bind this process");
    // Renaming needs write permission on the folder, not on the file. Read and execute stay, so
    // load() can still open the file and find it damaged.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
#endif
    const RosterLoad loaded = store.load();
    QCOMPARE(loaded.status, RosterLoad::Status::Damaged);
    // keptAs equal to the store's own path means that the file was not moved.
    QCOMPARE(loaded.keptAs, store.path());
    QVERIFY2(loaded.warning.contains(QStringLiteral("不会保存")), qPrintable(loaded.warning));

    // Saving is refused while it stands, the file as it was.
    QString reason;
    QVERIFY(!store.save(sampleContent(), &reason));
    QVERIFY2(reason.contains(QStringLiteral("不能覆盖")), qPrintable(reason));
    QCOMPARE(readAll(store.path()), QByteArray("damaged"));

    // Once it may be moved, it is moved aside first, then the new roster
    // written.
    holder.reset();
    QVERIFY(QFile::setPermissions(folder, writable));
    QVERIFY2(store.save(sampleContent(), &reason), qPrintable(reason));
    QCOMPARE(store.load().status, RosterLoad::Status::Loaded);
    const QStringList kept = QDir(folder).entryList({QStringLiteral("roster-damaged-*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readAll(QDir(folder).filePath(kept.at(0))), QByteArray("damaged"));
}

// A save that fails halfway must leave the old file untouched, give a reason and leave no partial
// file beside it. The same store must be able to save again once there is room.
void TestCommitteeFiles::storeFailedSaveKeepsTheOldFile()
{
#ifdef Q_OS_LINUX
    RosterStore store(m_dir->path());
    QString reason;
    RosterContent small;
    small.delegations = {{germany, Attendance::Present}};
    QVERIFY(store.save(small, &reason));
    const QByteArray before = readAll(store.path());
    RosterContent large;
    // The small file takes 48 bytes, so the limit below is 148. Each line here takes at least 30
    // bytes, over 30,000 in all, so the write is sure to hit the limit.
    for (int i = 0; i < 1000; ++i)
        large.delegations.push_back({QStringLiteral("代表团 %1").arg(i), Attendance::Absent});
    {
        // The new file cannot grow past a few bytes more than the old.
        FileSizeLimit limit(before.size() + 100);
        // Without a limit in force the save would succeed, so this check separates a failed setup
        // from a fault in the store.
        QVERIFY(limit.isSet());
        QVERIFY(!store.save(large, &reason));
    }
    QVERIFY(!reason.isEmpty());
    QCOMPARE(readAll(store.path()), before);
    // The listing also shows that no temporary file remains from the failed attempt.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("roster.txt")});
    QVERIFY(store.save(large, &reason));
    QCOMPARE(store.load().content.delegations, large.delegations);
#else
    QSKIP("the file size limit is Linux's");
#endif
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCommitteeFiles)
#include "tst_committeefiles.moc"
