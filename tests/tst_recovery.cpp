// The crash recovery's rules without a window: when a snapshot is written,
// what is offered after a run that did not end cleanly, and what the chair
// is told when no snapshot can be kept.

#include "FileBytes.h"
#include "common/CodePage936.h"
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

// The clock of every run in these tests: now() answers it and leaveSnapshot() stamps it, so the
// question put to the chair can be compared to the second.
const QDateTime taken(QDate(2014, 3, 5), QTime(14, 3, 7));

class FakeWindow final : public recovery::RecoveryWindow {
public:
    QString list = QStringLiteral("<发言名单>\r\n");
    QString text = QStringLiteral("<会议记录>\r\n");
    QString input;
    QString workflow;
    // The workflow's texts given back, and how many restores came before each.
    QStringList restoredWorkflows;
    int restoresBeforeWorkflow = -1;
    bool changed = false;
    bool answer = false;
    // Answers in turn, before `answer`.
    QList<bool> answers;
    // Runs while the question is shown.
    std::function<void()> whileAsked;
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
    QString workflowState() const override { return workflow; }
    void restoreWorkflow(const QString &state) override
    {
        restoredWorkflows << state;
        restoresBeforeWorkflow = restores;
    }
    bool askToRestore(const QString &question) override
    {
        questions << question;
        if (whileAsked)
            whileAsked();
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    void warn(const QString &warning) override { warnings << warning; }
    void startWait(int, std::function<void()> work) override { due = std::move(work); }
    void stopWait() override { due = nullptr; }
    bool waiting() const override { return bool(due); }

    // The wait ends.
    void fire()
    {
        // The work is taken out before it runs, because it may call startWait() and that new wait
        // must outlast this call. With no wait pending nothing happens, which the "nothing" row
        // below relies on.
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
// name of the snapshot's record file; `minutesAgo` sets its file's time.
QString leaveSnapshot(const QString &folder, const QString &list, const QString &text, const QString &file,
    int minutesAgo = 0, const QString &workflow = QString())
{
    record::SnapshotFolder gone(folder);
    QString reason;
    if (!gone.open(&reason) || !gone.write(list, text, {taken, file, {}, workflow}, &reason))
        return QString();
    if (minutesAgo > 0) {
        QFile record(gone.recordPath());
        if (!record.open(QIODevice::ReadWrite) ||
            !record.setFileTime(
                QDateTime::currentDateTime().addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime))
            return QString();
    }
    return QFileInfo(gone.recordPath()).fileName();
}

// The ASCII letters of a text, but for those of `path`: what of a message
// is not in Chinese.
QString latinLetters(QString text, const QString &path = QString())
{
    if (!path.isEmpty())
        text.remove(QDir::toNativeSeparators(path));
    QString letters;
    for (const QChar c : std::as_const(text))
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            letters += c;
    return letters;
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
    void aSpeechInProgressOutlastsASave();
    void theWorkflowComesBackAfterYes_data();
    void theWorkflowComesBackAfterYes();
    void nothingLeftAsksNothing();
    void aFolderThatCannotBeMadeIsToldOnce();
    void aCutSnapshotIsNamedAndKept_data();
    void aCutSnapshotIsNamedAndKept();
    void everyDeadRunIsOffered_data();
    void everyDeadRunIsOffered();
    void aFolderThatGoesIsMadeAgain();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRecovery::init()
{
    // QTest calls this before each test and each data row, and the assignment deletes the folder
    // before it, so no snapshot of one row can be offered in the next.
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
    // At this point a snapshot is on the disk and a new wait is running: saved() has to remove the
    // one and stop the other.
    rules.saved(m_dir->filePath(QStringLiteral("rec.txt")));
    QVERIFY(!window.waiting());
    QTRY_COMPARE_WITH_TIMEOUT(names(m_dir->path(), QStringLiteral("snapshot-*.txt")), QStringList(), writerWaitMs);
    rules.end();
}

void TestRecovery::changesBeforeTheStartAreKept_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("workflow");
    QTest::addColumn<bool>("kept");
    const QString speech = QStringLiteral("{\"speech\": {\"delegation\": \"法国\"}}");
    QTest::newRow("unsaved texts") << true << QString() << QString() << true;
    QTest::newRow("typing not yet submitted") << false << QStringLiteral("法国代表") << QString() << true;
    QTest::newRow("both") << true << QStringLiteral("法国代表") << QString() << true;
    // A speech runs in a saved record: it is in no file.
    QTest::newRow("a speech in progress") << false << QString() << speech << true;
    QTest::newRow("all three") << true << QStringLiteral("法国代表") << speech << true;
    QTest::newRow("nothing") << false << QString() << QString() << false;
}

void TestRecovery::changesBeforeTheStartAreKept()
{
    QFETCH(bool, changed);
    QFETCH(QString, input);
    QFETCH(QString, workflow);
    QFETCH(bool, kept);
    FakeWindow window;
    window.changed = changed;
    window.input = input;
    window.workflow = workflow;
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
        QCOMPARE(written().info.workflow, workflow);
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
        // Listed once the left one has gone, so the count of one also shows that this run's own
        // snapshot was in place by then.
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

// While a speech runs, a saved record still keeps a snapshot: the speech is
// in no file. Once it ends, with nothing else unsaved, the snapshot goes.
void TestRecovery::aSpeechInProgressOutlastsASave()
{
    const auto ownSnapshot = [this] {
        const QStringList records = names(m_dir->path(), QStringLiteral("snapshot-*.txt"));
        if (records.size() != 1)
            return record::SnapshotContent();
        const QDir dir(m_dir->path());
        const QString stem = records.front().chopped(4);
        return record::readSnapshot(readAll(dir.filePath(stem + QStringLiteral(".txt"))),
            readAll(dir.filePath(stem + QStringLiteral(".json"))), QDateTime());
    };
    FakeWindow window;
    recovery::Recovery rules(window, m_dir->path());
    rules.start();
    rules.offer();
    window.workflow = QStringLiteral("甲");
    window.changed = true;
    rules.changed();
    window.fire();
    QTRY_COMPARE_WITH_TIMEOUT(ownSnapshot().info.workflow, QStringLiteral("甲"), writerWaitMs);

    // Saved mid-speech, then the speech moves on (a yield): the texts are
    // saved, the snapshot follows the workflow alone.
    window.changed = false;
    rules.saved(m_dir->filePath(QStringLiteral("rec.txt")));
    window.workflow = QStringLiteral("乙");
    rules.changed();
    QVERIFY(window.waiting());
    window.fire();
    QTRY_COMPARE_WITH_TIMEOUT(ownSnapshot().info.workflow, QStringLiteral("乙"), writerWaitMs);
    QCOMPARE(ownSnapshot().info.sourceFile, m_dir->filePath(QStringLiteral("rec.txt")));

    // It ends, and nothing else is unsaved.
    window.workflow.clear();
    rules.changed();
    window.fire();
    QTRY_COMPARE_WITH_TIMEOUT(names(m_dir->path(), QStringLiteral("snapshot-*.txt")), QStringList(), writerWaitMs);
    // A save with no speech running takes the snapshot away at once.
    window.workflow = QStringLiteral("丙");
    rules.changed();
    window.fire();
    QTRY_COMPARE_WITH_TIMEOUT(ownSnapshot().info.workflow, QStringLiteral("丙"), writerWaitMs);
    window.workflow.clear();
    rules.saved(m_dir->filePath(QStringLiteral("rec.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(names(m_dir->path(), QStringLiteral("snapshot-*.txt")), QStringList(), writerWaitMs);
    rules.end();
}

void TestRecovery::theWorkflowComesBackAfterYes_data()
{
    QTest::addColumn<QString>("workflow");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("restored");
    const QString speech = QStringLiteral("{\"speech\": {\"delegation\": \"法国\", \"used\": 42}}");
    QTest::newRow("a speech, restored") << speech << true << QStringList{speech};
    QTest::newRow("a speech, declined") << speech << false << QStringList{};
    // Left by a run without a speech, or by one from before the workflow.
    QTest::newRow("none, restored") << QString() << true << QStringList{};
}

void TestRecovery::theWorkflowComesBackAfterYes()
{
    QFETCH(QString, workflow);
    QFETCH(bool, answer);
    QFETCH(QStringList, restored);
    QVERIFY(!leaveSnapshot(m_dir->path(), QStringLiteral("法国"),
        QStringLiteral("<会议记录>\r\n\r\n\r\n03-05-2014  14:03:07\r\n法国发言"), QString(), 0, workflow)
                 .isEmpty());
    FakeWindow window;
    window.answer = answer;
    recovery::Recovery rules(window, m_dir->path());
    rules.start();
    rules.offer();
    QCOMPARE(window.questions.size(), 1);
    QCOMPARE(window.restoredWorkflows, restored);
    if (!restored.isEmpty()) {
        // After the texts: the record holds the speech's entry by then.
        QCOMPARE(window.restoresBeforeWorkflow, 1);
        QVERIFY(window.text.endsWith(QStringLiteral("法国发言")));
    }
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
    // The system's reason ("Not a directory") in the chair's language too.
    QVERIFY2(window.warnings.front().contains(QStringLiteral("（系统信息：")), qPrintable(window.warnings.front()));
    QCOMPARE(latinLetters(window.warnings.front(), folder), QString());
    rules.end();
}

void TestRecovery::aCutSnapshotIsNamedAndKept_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("restored") << true;
    QTest::newRow("declined") << false;
}

// Cut short after the crash (a disk that failed): the chair is told what is
// missing and where the copy is kept before being asked, is offered what it
// holds, and the copy stays when this run's own snapshot is written.
void TestRecovery::aCutSnapshotIsNamedAndKept()
{
    QFETCH(bool, answer);
    const QString file = m_dir->filePath(QStringLiteral("day1.txt"));
    const QString list = QStringLiteral("<发言名单>\r\n中国");
    const QString text = QStringLiteral("<会议记录>\r\n\r\n\r\n01-04-2027  19:02:11\r\n法国代表发言。\r\n\r\n\r\n"
                                        "01-04-2027  19:05:40\r\n德国代表发言。");
    const QString left = leaveSnapshot(m_dir->path(), list, text, file);
    QVERIFY(!left.isEmpty());
    const QString leftPath = m_dir->filePath(left);
    const QByteArray whole = readAll(leftPath);
    const qsizetype kept = whole.size() / 2;
    QVERIFY(QFile::resize(leftPath, kept));
    const QByteArray cut = whole.left(kept);
    const QString keptText = cp936::decode(cut.mid(cp936::encode(list).size() + 5));
    QVERIFY(!keptText.isEmpty());

    FakeWindow window;
    window.answer = answer;
    // Kept as it is before the chair answers.
    QStringList backups;
    QStringList snapshotsWhileAsked;
    window.whileAsked = [&] {
        backups = names(m_dir->path(), QStringLiteral("backup-*.txt"));
        snapshotsWhileAsked = names(m_dir->path(), QStringLiteral("snapshot-*"));
    };
    recovery::Recovery rules(window, m_dir->path());
    rules.start();
    rules.offer();
    QCOMPARE(window.questions.size(), 1);
    const QString question = window.questions.front();
    QCOMPARE(backups.size(), 1);
    QCOMPARE(snapshotsWhileAsked, QStringList());
    const QString backup = m_dir->filePath(backups.front());
    QCOMPARE(readAll(backup), cut);
    QVERIFY2(question.startsWith(QStringLiteral("发现未保存的会议记录（03-05-2014 14:03:07），但它的恢复快照不完整："
                                                "会议记录的结尾缺失（少了 %1 个字节）")
                                     // the closing quote and line break are no bytes of the record
                                     .arg(whole.size() - kept - 3)),
        qPrintable(question));
    // Where the kept texts end, and where the copy is.
    QVERIFY2(
        question.contains(QStringLiteral("能读出的会议记录到“") + keptText.right(24).trimmed()), qPrintable(question));
    QVERIFY2(question.contains(QDir::toNativeSeparators(backup)), qPrintable(question));
    QVERIFY(question.endsWith(QStringLiteral("是否恢复其中能读出的部分？")));

    if (answer) {
        QCOMPARE(window.restores, 1);
        QCOMPARE(window.list, list);
        QCOMPARE(window.text, keptText);
        QCOMPARE(window.restoredFrom, file);
        // This run's own snapshot is written; the copy stays beside it.
        QTRY_COMPARE_WITH_TIMEOUT(names(m_dir->path(), QStringLiteral("snapshot-*.json")).size(), 1, writerWaitMs);
        QCOMPARE(readAll(backup), cut);
        // A save puts the texts in the chair's file; the copy is a backup
        // like the others.
        rules.saved(file);
        QTRY_COMPARE_WITH_TIMEOUT(names(m_dir->path(), QStringLiteral("snapshot-*")), QStringList(), writerWaitMs);
        QCOMPARE(readAll(backup), cut);
    } else {
        QCOMPARE(window.restores, 0);
        QCOMPARE(readAll(backup), cut);
    }
    QCOMPARE(window.warnings, QStringList());
    rules.end();
    QVERIFY(QFileInfo::exists(backup));
}

void TestRecovery::everyDeadRunIsOffered_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("restored"); // which, newest first; -1: none
    QTest::newRow("the newest taken") << QList<bool>{true} << 0;
    QTest::newRow("the newest declined, the next taken") << QList<bool>{false, true} << 1;
    QTest::newRow("every one declined") << QList<bool>{false, false, false} << -1;
}

// Three runs ended without closing. Each is offered, newest first, until the
// chair takes one; the chair learns how many others wait and where, and the
// next start offers them.
void TestRecovery::everyDeadRunIsOffered()
{
    QFETCH(QList<bool>, answers);
    QFETCH(int, restored);
    QStringList left;
    for (int run = 0; run < 3; ++run) {
        left << leaveSnapshot(
            m_dir->path(), QStringLiteral("名单"), QStringLiteral("第 %1 次的记录").arg(run), {}, 10 * (run + 1));
        QVERIFY(!left.last().isEmpty());
    }

    FakeWindow window;
    window.answers = answers;
    recovery::Recovery rules(window, m_dir->path());
    rules.start();
    rules.offer();
    QCOMPARE(window.questions.size(), answers.size());
    for (const QString &question : std::as_const(window.questions))
        QCOMPARE(question, QStringLiteral("发现未保存的会议记录（03-05-2014 14:03:07）。是否恢复？"));
    QCOMPARE(names(m_dir->path(), QStringLiteral("backup-*.txt")).size(), int(answers.count(false)));
    if (restored < 0) {
        QCOMPARE(window.restores, 0);
        QCOMPARE(window.warnings, QStringList());
        QCOMPARE(names(m_dir->path(), QStringLiteral("snapshot-*")), QStringList());
        rules.end();
        return;
    }
    QCOMPARE(window.restores, 1);
    QCOMPARE(window.text, QStringLiteral("第 %1 次的记录").arg(restored));
    // The older ones wait, named.
    QCOMPARE(window.warnings.size(), 1);
    const QString told = window.warnings.front();
    const int waiting = 2 - restored;
    QVERIFY2(told.startsWith(QStringLiteral("另有 %1 份未保存的会议记录的恢复快照留在以下文件夹中：\r\n").arg(waiting) +
                 QDir::toNativeSeparators(m_dir->path())),
        qPrintable(told));
    for (int run = restored + 1; run < 3; ++run) {
        QVERIFY2(told.contains(QDir::toNativeSeparators(m_dir->filePath(left.at(run)))), qPrintable(told));
        QVERIFY(QFileInfo::exists(m_dir->filePath(left.at(run))));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(m_dir->filePath(left.at(restored))), writerWaitMs);
    rules.saved(m_dir->filePath(QStringLiteral("saved.txt")));
    rules.end();

    // The next start offers them, newest first.
    FakeWindow next;
    next.answers = QList<bool>(waiting, false);
    recovery::Recovery again(next, m_dir->path());
    again.start();
    again.offer();
    QCOMPARE(next.questions.size(), waiting);
    QCOMPARE(next.restores, 0);
    QCOMPARE(names(m_dir->path(), QStringLiteral("snapshot-*")), QStringList());
    again.end();
}

// Removed while the program runs: made again at the next snapshot without a
// word; where it cannot be made, the chair is told, and told again once it
// was back in between.
void TestRecovery::aFolderThatGoesIsMadeAgain()
{
    const QString folder = m_dir->filePath(QStringLiteral("data/Quorix"));
    FakeWindow window;
    window.changed = true;
    recovery::Recovery rules(window, folder);
    rules.start();
    rules.offer();
    const auto snapshotHolds = [&](const QString &text) {
        const QStringList found = names(folder, QStringLiteral("snapshot-*.txt"));
        return found.size() == 1 &&
            record::readRecordFile(readAll(QDir(folder).filePath(found.front()))).record == text;
    };
    const auto snapshot = [&](const QString &text) {
        window.text = text;
        rules.changed();
        window.fire();
    };
    snapshot(QStringLiteral("第一条"));
    QTRY_VERIFY_WITH_TIMEOUT(snapshotHolds(QStringLiteral("第一条")), writerWaitMs);

    QVERIFY(QDir(m_dir->filePath(QStringLiteral("data"))).removeRecursively());
    snapshot(QStringLiteral("第二条"));
    QTRY_VERIFY_WITH_TIMEOUT(snapshotHolds(QStringLiteral("第二条")), writerWaitMs);
    QCOMPARE(window.warnings, QStringList());

    // A file takes its place: told, once.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(writeAll(folder, "x"));
    snapshot(QStringLiteral("第三条"));
    QTRY_COMPARE_WITH_TIMEOUT(window.warnings.size(), 1, writerWaitMs);
    QVERIFY2(window.warnings.front().startsWith(
                 QStringLiteral("无法在以下文件夹中保存会议记录的恢复快照：\r\n") + QDir::toNativeSeparators(folder)),
        qPrintable(window.warnings.front()));
    QVERIFY2(window.warnings.front().contains(QStringLiteral("（系统信息：")), qPrintable(window.warnings.front()));
    QCOMPARE(latinLetters(window.warnings.front(), folder), QString());
    QVERIFY(QFile::remove(folder));
    snapshot(QStringLiteral("第四条"));
    QTRY_VERIFY_WITH_TIMEOUT(snapshotHolds(QStringLiteral("第四条")), writerWaitMs);
    QCOMPARE(window.warnings.size(), 1);

    // Back in between, then gone for good: told again.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(writeAll(folder, "x"));
    snapshot(QStringLiteral("第五条"));
    QTRY_COMPARE_WITH_TIMEOUT(window.warnings.size(), 2, writerWaitMs);
    QVERIFY(QFile::remove(folder));
    rules.end();
}

// A QCoreApplication is enough: qWait() and the polling macros need an event loop but no display.
QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
