// Crash recovery: while the speakers list or the record hold unsaved
// changes, a snapshot of both in the program's data folder, written at most
// ten seconds after a change; the offer to bring back one that a run left
// behind when it did not end cleanly.

#include "recovery/Recovery.h"

#include "common/Numbers.h"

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
    m_writer = std::make_unique<record::SnapshotWriter>(m_folder);
    connect(m_writer.get(), &record::SnapshotWriter::done, this, &Recovery::written);
    if (m_window.recordChanged())
        changed();
}

void Recovery::saved(const QString &path)
{
    m_sourceFile = path;
    if (!m_writer)
        return;
    m_window.stopWait();
    m_writer->remove();
    // Its texts are in the chair's file now.
    dropAdopted();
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
    if (!m_writer || !m_window.recordChanged())
        return;
    // Reading the two texts is all the window waits for; encoding and
    // writing happen on the writer's thread.
    m_writer->write(m_window.speakersList(), m_window.record(), {m_window.now(), m_sourceFile});
}

void Recovery::written(bool ok, const QString &reason)
{
    if (ok) {
        // The restored texts are in this run's own snapshot now.
        dropAdopted();
        return;
    }
    tellOnce(reason);
}

void Recovery::offerLeftSnapshot()
{
    std::vector<record::LeftSnapshot> left = m_folder.claimLeftSnapshots();
    std::optional<record::LeftSnapshot> offered;
    record::SnapshotContent content;
    for (record::LeftSnapshot &snapshot : left) {
        if (offered)
            break;
        content = snapshot.read();
        // Kept where the chair can still look, but never offered.
        if (!content.readable) {
            snapshot.moveToBackup(backupsKept);
            continue;
        }
        offered = std::move(snapshot);
    }
    // The others wait for the next start, or for another instance.
    left.clear();
    if (!offered)
        return;

    const QString when = dateText(content.info.taken) + QLatin1Char(' ') + timeText(content.info.taken);
    if (!m_window.askToRestore(QStringLiteral("发现未保存的会议记录（") + when + QStringLiteral("）。是否恢复？"))) {
        // Nothing a chair wrote goes with one click.
        offered->moveToBackup(backupsKept);
        return;
    }

    if (!content.info.sourceFile.isEmpty())
        m_sourceFile = content.info.sourceFile;
    m_window.restore(content.speakersList, content.record, content.info.sourceFile);
    // The left snapshot stays until this run's own holds its texts.
    m_adopted = std::move(offered);
    m_window.stopWait();
    takeSnapshot();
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
    QString text = QStringLiteral("无法在以下文件夹中保存会议记录的恢复快照：\r\n") +
        QDir::toNativeSeparators(m_folder.path()) +
        QStringLiteral("\r\n\r\n程序照常工作，但如果程序意外结束，未保存的发言名单和会议记录将无法恢复。"
                       "请记得及时保存记录。");
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n（系统信息：") + reason + QStringLiteral("）");
    m_window.warn(text);
}

} // namespace quorix::recovery
