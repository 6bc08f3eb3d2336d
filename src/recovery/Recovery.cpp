// Crash recovery: while the speakers list or the record hold unsaved
// changes, or the input box holds typing not yet submitted, a snapshot of
// the three in the program's data folder, written at most ten seconds after
// a change; the offer to bring back one that a run left behind when it did
// not end cleanly.

#include "recovery/Recovery.h"

#include "common/Numbers.h"
#include "storage/FileMessages.h"

#include <QDir>

namespace quorix::recovery {

namespace {

// The longest a change stays out of the snapshot, and the shortest time
// between two snapshots while typing goes on.
constexpr int snapshotWaitMs = 10'000;
// Declined and unreadable snapshots kept, newest first.
constexpr int backupsKept = 5;

} // namespace

Recovery::Recovery(RecoveryWindow &window, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_folder(folder)
{
}

Recovery::~Recovery()
{
    m_window.stopWait();
}

void Recovery::start()
{
    if (!m_folder.open(&m_openFailure))
        return;
    // A child, so that the window's tests find it and wait for its work.
    m_writer = std::make_unique<record::SnapshotWriter>(m_folder, this);
    connect(m_writer.get(), &record::SnapshotWriter::done, this, &Recovery::written);
    // Changes made before the start, typing in the input box among them,
    // are kept as later ones are.
    if (m_window.recordChanged() || !m_window.inputBox().isEmpty() || !m_window.workflowState().isEmpty())
        changed();
}

void Recovery::saved(const QString &path)
{
    m_sourceFile = path;
    if (!m_writer)
        return;
    m_window.stopWait();
    // The cut snapshot's texts, as far as they went, are in the chair's file
    // now: its backup is one like any other.
    m_cutKeptAs.clear();
    if (m_window.inputBox().isEmpty() && m_window.workflowState().isEmpty()) {
        m_writer->remove();
        m_written = false;
        // Its texts are in the chair's file now.
        dropAdopted();
        return;
    }
    // What stands in the input box is in no file yet, nor is the speech
    // that runs.
    takeSnapshot();
}

void Recovery::loaded(const QString &path)
{
    m_sourceFile = path;
}

void Recovery::end()
{
    // A window closed before it was ever on the screen asks nothing.
    m_offered = true;
    m_window.stopWait();
    if (m_writer) {
        m_writer->remove();
        m_writer->finish();
        m_writer.reset();
    }
    dropAdopted();
    m_folder.close();
}

void Recovery::offer()
{
    if (m_offered)
        return;
    m_offered = true;
    if (m_writer)
        offerLeftSnapshot();
    else
        tellOnce(m_openFailure);
}

void Recovery::changed()
{
    // The first change starts the wait; later ones are taken along when
    // it ends, so typing writes one snapshot every ten seconds.
    if (m_writer && !m_window.waiting())
        m_window.startWait(snapshotWaitMs, [this] { takeSnapshot(); });
}

void Recovery::takeSnapshot()
{
    if (!m_writer)
        return;
    const QString input = m_window.inputBox();
    QString workflow = m_window.workflowState();
    if (!m_window.recordChanged() && input.isEmpty() && workflow.isEmpty()) {
        // The typing (or the speech) that alone kept a snapshot was taken
        // away again (or ended).
        if (m_written)
            m_writer->remove();
        m_written = false;
        return;
    }
    // Reading the two texts out of their boxes is all the window waits for;
    // their line breaks, encoding and writing are the writer's.
    RecoveryWindow::ShownTexts texts = m_window.shownTexts();
    m_writer->write(std::move(texts.speakersList), std::move(texts.record),
        {m_window.now(), m_sourceFile, input, std::move(workflow)}, texts.ownForm);
    m_written = true;
}

void Recovery::written(bool ok, const QString &reason, bool folderGone)
{
    if (ok) {
        // The folder is back: should it go again and not come back, the
        // chair hears of it.
        if (folderGone)
            m_toldFolderGone = false;
        // The restored texts are in this run's own snapshot now.
        dropAdopted();
        return;
    }
    if (!folderGone) {
        tellOnce(reason);
        return;
    }
    // The folder went and cannot be made again: told whatever was told
    // before, once until it is back.
    if (m_toldFolderGone)
        return;
    m_toldFolderGone = true;
    m_told = true;
    tellCannotKeep(reason);
}

void Recovery::offerLeftSnapshot()
{
    struct Readable {
        record::LeftSnapshot snapshot;
        record::SnapshotContent content;
    };
    std::vector<record::LeftSnapshot> left = m_folder.claimLeftSnapshots();
    std::vector<Readable> readable;
    QStringList unreadable;
    for (record::LeftSnapshot &snapshot : left) {
        record::SnapshotContent content = snapshot.read();
        // Kept where the chair can still look, but never offered.
        if (!content.readable) {
            QString keptAs;
            snapshot.moveToBackup(backupsKept, &keptAs);
            unreadable.append(keptAs);
            continue;
        }
        readable.push_back({std::move(snapshot), std::move(content)});
    }
    left.clear();
    if (!unreadable.isEmpty())
        tellUnreadable(unreadable);

    // Newest first, each run's until the chair takes one; the window holds
    // one record, so the others wait for the next start.
    for (size_t i = 0; i < readable.size(); ++i) {
        record::LeftSnapshot &offered = readable[i].snapshot;
        const record::SnapshotContent &content = readable[i].content;
        // A cut one is kept as it is before the chair is asked, whatever the
        // answer, and named in the question.
        QString keptAs;
        if (content.cut)
            offered.moveToBackup(backupsKept, &keptAs, {m_cutKeptAs});
        if (!askToRestore(content, keptAs)) {
            // Nothing a chair wrote goes with one click.
            if (!content.cut)
                offered.moveToBackup(backupsKept);
            continue;
        }

        if (!content.info.sourceFile.isEmpty())
            m_sourceFile = content.info.sourceFile;
        m_window.restore(content.speakersList, content.record, content.info.inputBox, content.info.sourceFile);
        // The record holds the speech's entry now.
        if (!content.info.workflow.isEmpty())
            m_window.restoreWorkflow(content.info.workflow);
        if (content.cut)
            m_cutKeptAs = keptAs;
        else
            // The left snapshot stays until this run's own holds its texts.
            m_adopted = std::move(offered);
        QStringList waiting;
        for (size_t j = i + 1; j < readable.size(); ++j)
            waiting.append(readable[j].snapshot.recordPath());
        // Their claims go: the next start, or another instance, offers them.
        readable.clear();
        if (!waiting.isEmpty())
            tellWaiting(waiting);
        m_window.stopWait();
        takeSnapshot();
        return;
    }
}

bool Recovery::askToRestore(const record::SnapshotContent &content, const QString &keptAs)
{
    const QString when = dateText(content.info.taken) + QLatin1Char(' ') + timeText(content.info.taken);
    if (!content.cut)
        return m_window.askToRestore(
            QStringLiteral("发现未保存的会议记录（") + when + QStringLiteral("）。是否恢复？"));
    // What was cut, where the texts end now, and where the copy stays.
    QString text = QStringLiteral("发现未保存的会议记录（") + when +
        QStringLiteral("），但它的恢复快照不完整：会议记录的结尾缺失");
    if (content.missingBytes > 0)
        text += QStringLiteral("（少了 %1 个字节）").arg(content.missingBytes);
    QString end = content.record.right(24);
    end.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    end = end.trimmed();
    text += end.isEmpty() ? QStringLiteral("，其中读不出会议记录，只有发言名单。")
                          : QStringLiteral("，能读出的会议记录到“") + end + QStringLiteral("”为止。");
    text += QStringLiteral("\r\n\r\n快照已原样保留为：\r\n") + QDir::toNativeSeparators(keptAs) +
        QStringLiteral("\r\n在保存记录之前，它不会被删除。\r\n\r\n是否恢复其中能读出的部分？");
    return m_window.askToRestore(text);
}

void Recovery::dropAdopted()
{
    if (m_adopted)
        m_adopted->discard();
    m_adopted.reset();
}

void Recovery::tellOnce(const QString &reason)
{
    if (m_told)
        return;
    m_told = true;
    tellCannotKeep(reason);
}

void Recovery::tellCannotKeep(const QString &reason)
{
    const QString text = QStringLiteral("无法在以下文件夹中保存会议记录的恢复快照：\r\n") +
        QDir::toNativeSeparators(m_folder.path()) +
        QStringLiteral("\r\n\r\n程序照常工作，但如果程序意外结束，未保存的发言名单和会议记录将无法恢复。"
                       "请记得及时保存记录。");
    m_window.warn(storage::withDetail(text, reason));
}

// Some of the copies that runs left could not be read (empty, cut short,
// too big, damaged); the chair learns where each is kept, since its first
// field may still hold the speakers list.
void Recovery::tellUnreadable(const QStringList &paths)
{
    QString text = QStringLiteral("以下会议记录的恢复快照无法读取，已原样保留：");
    for (const QString &path : paths)
        text += QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
    text += QStringLiteral("\r\n\r\n可以用“加载记录”打开它，查看其中还能读出的内容。");
    m_window.warn(text);
}

// Runs beside the one restored left copies too; the chair learns how many
// and where, and that the next start offers them.
void Recovery::tellWaiting(const QStringList &paths)
{
    QString text = QStringLiteral("另有 %1 份未保存的会议记录的恢复快照留在以下文件夹中：\r\n").arg(paths.size()) +
        QDir::toNativeSeparators(m_folder.path()) +
        QStringLiteral("\r\n\r\n下次启动时会逐一询问是否恢复。保存当前的记录之后，也可以用“加载记录”打开它们：");
    for (const QString &path : paths)
        text += QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
    m_window.warn(text);
}

} // namespace quorix::recovery
