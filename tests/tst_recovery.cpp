// The crash recovery's rules without a window: when a snapshot is written,
// what is offered after a run that did not end cleanly, and what the chair
// is told when no snapshot can be kept.

#include "FileBytes.h"
#include "record/RecordFile.h"
#include "recovery/Recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quorix;

namespace {

const QDateTime taken(QDate(2014, 3, 5), QTime(14, 3, 7));

class FakeWindow final : public recovery::RecoveryWindow {
public:
    QString list = QStringLiteral("<发言名单>\r\n");
    QString text = QStringLiteral("<会议记录>\r\n");
    QString input;
    bool changed = false;
    bool answer = false;
    QStringList questions;
    QStringList warnings;
    int restores = 0;
    QString restoredFrom;
    std::function<void()> due;

    ShownTexts shownTexts() const override
    {
        return {{list}, {text}, [](const QStringList &pieces) { return pieces.join(QString()); }};
    }
    QString inputBox() const override { return input; }
    bool recordChanged() const override { return changed; }
    QDateTime now() const override { return taken; }
    void restore(
        const QString &speakersList, const QString &record, const QString &inputBox, const QString &sourceFile) override
    {
        list = speakersList;
        text = record;
        input = inputBox;
        changed = true;
        restoredFrom = sourceFile;
        ++restores;
    }
    bool askToRestore(const QString &question) override
    {
        questions << question;
        return answer;
    }
    void warn(const QString &warning) override { warnings << warning; }
    void startWait(int, std::function<void()> work) override { due = std::move(work); }
    void stopWait() override { due = nullptr; }
    bool waiting() const override { return bool(due); }

    // The wait ends.
    void fire()
    {
        auto work = std::move(due);
        due = nullptr;
        if (work)
            work();
    }
};

QStringList names(const QString &folder, const QString &filter)
{
    return QDir(folder).entryList({filter}, QDir::Files, QDir::Name);
}

// Returns once the rules' snapshot writer has carried out everything asked
// of it so far: what is not on disk then was never asked for.
bool writerIdle(const recovery::Recovery &rules)
{
    auto *writer = rules.findChild<record::SnapshotWriter *>();
    if (!writer)
        return false;
    writer->finish();
    return true;
}

// The longest a test waits for the writer's thread, on a loaded machine.
constexpr int writerWaitMs = 20000;

// A run that ended without closing its folder, as a crash does. Gives the
// name of the snapshot's record file.
QString leaveSnapshot(const QString &folder, const QString &list, const QString &text, const QString &file)
{
    record::SnapshotFolder gone(folder);
    QString reason;
    if (!gone.open(&reason) || !gone.write(list, text, {taken, file}, &reason))
        return QString();
    return QFileInfo(gone.recordPath()).fileName();
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void aSnapshotIsWrittenOnlyWhileUnsaved();
    void aSaveTakesTheSnapshotAway();
    void changesBeforeTheStartAreKept_data();
    void changesBeforeTheStartAreKept();
    void theLeftSnapshotIsOffered_data();
    void theLeftSnapshotIsOffered();
    void nothingLeftAsksNothing();
    void aFolderThatCannotBeMadeIsToldOnce();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRecovery::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRecovery::aSnapshotIsWrittenOnlyWhileUnsaved()
{
    FakeWindow window;
    recovery::Recovery rules(window, m_dir->path());
    rules.start();
    rules.offer();
    QVERIFY(!window.waiting());

    // The wait ends after the change was saved: nothing to keep.
    rules.changed();
    QVERIFY(window.waiting());
    window.fire();
    QVERIFY(writerIdle(rules));
    QCOMPARE(names(m_dir->path(), QStringLiteral("snapshot-*.txt")), QStringList());

    // Unsaved: the texts as they are when the wait ends.
    window.changed = true;
    rules.changed();
    window.text = QStringLiteral("<会议记录>\r\n\r\n\r\n03-05-2014  14:03:07\r\n发言");
    window.fire();
    QTRY_COMPARE_WITH_TIMEOUT(names(m_dir->path(), QStringLiteral("snapshot-*.txt")).size(), 1, writerWaitMs);
    const QString snapshot =
        QDir(m_dir->path()).filePath(names(m_dir->path(), QStringLiteral("snapshot-*.txt")).front());
    QTRY_VERIFY_WITH_TIMEOUT(readAll(snapshot).contains("03-05-2014  14:03:07"), writerWaitMs);
    rules.end();
    QCOMPARE(names(m_dir->path(), QStringLiteral("*")), QStringList());
}

void TestRecovery::aSaveTakesTheSnapshotAway()
{
    FakeWindow window;
    window.changed = true;
    recovery::Recovery rules(window, m_dir->path());
    // Changes made before the recovery started are kept too.
    rules.start();
    QVERIFY(window.waiting());
    window.fire();
    QTRY_COMPARE_WITH_TIMEOUT(names(m_dir->path(), QStringLiteral("snapshot-*.txt")).size(), 1, writerWaitMs);

    rules.changed();
    rules.saved(m_dir->filePath(QStringLiteral("rec.txt")));
    QVERIFY(!window.waiting());
    QTRY_COMPARE_WITH_TIMEOUT(names(m_dir->path(), QStringLiteral("snapshot-*.txt")), QStringList(), writerWaitMs);
    rules.end();
}

void TestRecovery::changesBeforeTheStartAreKept_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("kept");
    QTest::newRow("unsaved texts") << true << QString() << true;
    QTest::newRow("typing not yet submitted") << false << QStringLiteral("法国代表") << true;
    QTest::newRow("both") << true << QStringLiteral("法国代表") << true;
    QTest::newRow("nothing") << false << QString() << false;
}

void TestRecovery::changesBeforeTheStartAreKept()
{
    QFETCH(bool, changed);
    QFETCH(QString, input);
    QFETCH(bool, kept);
    FakeWindow window;
    window.changed = changed;
    window.input = input;
    recovery::Recovery rules(window, m_dir->path());
    rules.start();
    QCOMPARE(window.waiting(), kept);
    window.fire();
    if (kept) {
        // Both files, and a header that fits the record file: the writer is done.
        const auto written = [this] {
            const QStringList records = names(m_dir->path(), QStringLiteral("snapshot-*.txt"));
            if (records.size() != 1)
                return record::SnapshotContent();
            const QDir dir(m_dir->path());
            const QString stem = records.front().chopped(4);
            return record::readSnapshot(readAll(dir.filePath(stem + QStringLiteral(".txt"))),
                readAll(dir.filePath(stem + QStringLiteral(".json"))), QDateTime());
        };
        QTRY_VERIFY_WITH_TIMEOUT(written().info.taken.isValid(), writerWaitMs);
        QCOMPARE(written().info.inputBox, input);
        QCOMPARE(written().record, window.text);
    } else {
        QVERIFY(writerIdle(rules));
        QCOMPARE(names(m_dir->path(), QStringLiteral("snapshot-*.txt")), QStringList());
    }
    rules.end();
}

void TestRecovery::theLeftSnapshotIsOffered_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("restored") << true;
    QTest::newRow("declined") << false;
}

void TestRecovery::theLeftSnapshotIsOffered()
{
    QFETCH(bool, answer);
    const QString file = m_dir->filePath(QStringLiteral("day1.txt"));
    const QString left = leaveSnapshot(m_dir->path(), QStringLiteral("中国"), QStringLiteral("左下的记录"), file);
    QVERIFY(!left.isEmpty());

    FakeWindow window;
    window.answer = answer;
    recovery::Recovery rules(window, m_dir->path());
    rules.start();
    rules.offer();
    QCOMPARE(window.questions, QStringList{QStringLiteral("发现未保存的会议记录（03-05-2014 14:03:07）。是否恢复？")});
    // Asked once only.
    rules.offer();
    QCOMPARE(window.questions.size(), 1);

    if (answer) {
        QCOMPARE(window.restores, 1);
        QCOMPARE(window.list, QStringLiteral("中国"));
        QCOMPARE(window.text, QStringLiteral("左下的记录"));
        QCOMPARE(window.restoredFrom, file);
        // Once this run's own snapshot holds the texts, the left one goes.
        QTRY_VERIFY_WITH_TIMEOUT(!names(m_dir->path(), QStringLiteral("snapshot-*.txt")).contains(left), writerWaitMs);
        const QStringList own = names(m_dir->path(), QStringLiteral("snapshot-*.txt"));
        QCOMPARE(own.size(), 1);
        const record::RecordFileContent kept = record::readRecordFile(readAll(m_dir->filePath(own.front())));
        QCOMPARE(kept.speakersList, QStringLiteral("中国"));
        QCOMPARE(kept.record, QStringLiteral("左下的记录"));
        QCOMPARE(names(m_dir->path(), QStringLiteral("backup-*")), QStringList());
    } else {
        QCOMPARE(window.restores, 0);
        // Never lost with one click: kept as a backup.
        QCOMPARE(names(m_dir->path(), QStringLiteral("snapshot-*")), QStringList());
        QCOMPARE(names(m_dir->path(), QStringLiteral("backup-*.txt")).size(), 1);
    }
    QCOMPARE(window.warnings, QStringList());
    rules.end();
}

void TestRecovery::nothingLeftAsksNothing()
{
    FakeWindow window;
    recovery::Recovery rules(window, m_dir->path());
    rules.start();
    rules.offer();
    QCOMPARE(window.questions, QStringList());
    QCOMPARE(window.warnings, QStringList());
    rules.end();
}

void TestRecovery::aFolderThatCannotBeMadeIsToldOnce()
{
    // A file stands where the folder should be.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = blocker + QStringLiteral("/Quorix");

    FakeWindow window;
    window.changed = true;
    recovery::Recovery rules(window, folder);
    rules.start();
    rules.changed();
    QVERIFY(!window.waiting());
    rules.offer();
    QCOMPARE(window.warnings.size(), 1);
    QVERIFY(window.warnings.front().startsWith(QStringLiteral("无法在以下文件夹中保存会议记录的恢复快照：\r\n") +
        QDir::toNativeSeparators(folder) + QStringLiteral("\r\n\r\n程序照常工作，")));
    rules.offer();
    QCOMPARE(window.warnings.size(), 1);
    rules.end();
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
