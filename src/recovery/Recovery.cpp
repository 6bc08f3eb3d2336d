// Crash recovery: while the speakers list or the record hold unsaved
// changes, or the input box holds typing not yet submitted, a snapshot of
// the three in the program's data folder, written at most ten seconds after
// a change; the offer to bring back one that a run left behind when it did
// not end cleanly.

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
    // A child, so that the window's tests find it and wait for its work.
    m_writer = std::make_unique<record::SnapshotWriter>(m_folder, this);
    connect(m_writer.get(), &record::SnapshotWriter::done, this, &Recovery::written);
    // Changes made before the start, typing in the input box among them,
    // are kept as later ones are.
    if (m_window.recordChanged() || !m_window.inputBox().isEmpty())
        changed();
}

void Recovery::saved(const QString &path)
{
    m_sourceFile = path;
    if (!m_writer)
        return;
    m_window.stopWait();
    if (m_window.inputBox().isEmpty()) {
        m_writer->remove();
        m_written = false;
        // Its texts are in the chair's file now.
        dropAdopted();
        return;
    }
    // What stands in the input box is in no file yet.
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
    if (!m_window.recordChanged() && input.isEmpty()) {
        // The typing that alone kept a snapshot was taken away again.
        if (m_written)
            m_writer->remove();
        m_written = false;
        return;
    }
    // Reading the two texts out of their boxes is all the window waits for;
    // their line breaks, encoding and writing are the writer's.
    RecoveryWindow::ShownTexts texts = m_window.shownTexts();
    m_writer->write(
        std::move(texts.speakersList), std::move(texts.record), {m_window.now(), m_sourceFile, input}, texts.ownForm);
    m_written = true;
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
    QStringList unreadable;
    for (record::LeftSnapshot &snapshot : left) {
        if (offered)
            break;
        content = snapshot.read();
        // Kept where the chair can still look, but never offered.
        if (!content.readable) {
            QString keptAs;
            snapshot.moveToBackup(backupsKept, &keptAs);
            unreadable.append(keptAs);
            continue;
        }
        offered = std::move(snapshot);
    }
    // The others wait for the next start, or for another instance.
    left.clear();
    if (!unreadable.isEmpty())
        tellUnreadable(unreadable);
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
    m_window.restore(content.speakersList, content.record, content.info.inputBox, content.info.sourceFile);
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

} // namespace quorix::recovery
