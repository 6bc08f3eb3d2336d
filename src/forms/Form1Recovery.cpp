// Crash recovery: while the speakers list or the record hold unsaved
// changes, a snapshot of both in the program's data folder, written at most
// ten seconds after a change; the offer to bring back one that a run left
// behind when it did not end cleanly.

#include "forms/Form1.h"

#include "common/Clock.h"
#include "common/Numbers.h"
#include "platform/SnapshotPlace.h"
#include "recovery/Snapshot.h"
#include "widgets/TextBox.h"

#include <QDir>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <optional>

namespace quorix {

namespace {

// The longest a change stays out of the snapshot, and the shortest time
// between two snapshots while typing goes on.
constexpr int snapshotWaitMs = 10'000;
// Declined and unreadable snapshots kept, newest first.
constexpr int backupsKept = 5;
// The longest the offer waits for the window to show.
constexpr int offerWaitMs = 2000;

} // namespace

class Form1Recovery final : public QObject {
public:
    Form1Recovery(Form1 &form, SnapshotPlace &place)
        : QObject(&form)
        , m_form(form)
        , m_place(place)
        , m_folder(place.folder())
    {
    }

    ~Form1Recovery() override { m_place.stopWait(); }

    void start()
    {
        if (m_folder.open(&m_openFailure)) {
            m_writer = std::make_unique<record::SnapshotWriter>(m_folder);
            connect(m_writer.get(), &record::SnapshotWriter::done, this, &Form1Recovery::written);
            connect(m_form.m_text1, &TextBox::changed, this, &Form1Recovery::changed);
            connect(m_form.m_text4, &TextBox::changed, this, &Form1Recovery::changed);
            if (m_form.recordChanged)
                changed();
        }
        // The question (or the word that no snapshot can be kept) is centred
        // on the window, so it waits until the window is on the screen at its
        // maximised size (X11 maps it after show() returns); never longer
        // than a moment.
        QWindow *window = m_form.windowHandle();
        if (m_form.isVisible() && window && !window->isExposed()) {
            window->installEventFilter(this);
            QTimer::singleShot(offerWaitMs, this, &Form1Recovery::offerOnce);
            return;
        }
        offerOnce();
    }

    void saved(const QString &path)
    {
        m_sourceFile = path;
        if (!m_writer)
            return;
        m_place.stopWait();
        m_writer->remove();
        // Its texts are in the chair's file now.
        dropAdopted();
    }

    void loaded(const QString &path) { m_sourceFile = path; }

    void end()
    {
        // A window closed before it was ever on the screen asks nothing.
        m_offered = true;
        m_place.stopWait();
        if (m_writer) {
            m_writer->remove();
            m_writer->finish();
            m_writer.reset();
        }
        dropAdopted();
        m_folder.close();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_form.windowHandle() == watched && m_form.windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            // After the first picture of the window is painted.
            QTimer::singleShot(0, this, &Form1Recovery::offerOnce);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void offerOnce()
    {
        if (m_offered)
            return;
        m_offered = true;
        if (m_form.windowHandle())
            m_form.windowHandle()->removeEventFilter(this);
        if (m_writer)
            offerLeftSnapshot();
        else
            tellOnce(m_openFailure);
    }

    void changed()
    {
        // The first change starts the wait; later ones are taken along when
        // it ends, so typing writes one snapshot every ten seconds.
        if (m_writer && !m_place.waiting())
            m_place.startWait(snapshotWaitMs, [this] { takeSnapshot(); });
    }

    void takeSnapshot()
    {
        if (!m_writer || !m_form.recordChanged)
            return;
        const QDateTime now = m_form.m_services.clock ? m_form.m_services.clock->now() : QDateTime::currentDateTime();
        // Reading the two texts is all the window waits for; encoding and
        // writing happen on the writer's thread.
        m_writer->write(m_form.m_text1->text(), m_form.m_text4->text(), {now, m_sourceFile});
    }

    void written(bool ok, const QString &reason)
    {
        if (ok) {
            // The restored texts are in this run's own snapshot now.
            dropAdopted();
            return;
        }
        tellOnce(reason);
    }

    void offerLeftSnapshot()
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
        const int answer = m_form.m_services.messages->show(&m_form,
            QStringLiteral("发现未保存的会议记录（") + when + QStringLiteral("）。是否恢复？"), programTitle,
            MessageStyle::Question + MessageStyle::YesNo);
        if (answer != MessageAnswer::Yes) {
            // Nothing a chair wrote goes with one click.
            offered->moveToBackup(backupsKept);
            return;
        }

        m_form.m_text1->setText(content.speakersList);
        m_form.m_text4->setText(content.record);
        // Unsaved, even where the texts equal the ones the window starts with.
        m_form.recordChanged = -1;
        if (!content.info.sourceFile.isEmpty()) {
            m_sourceFile = content.info.sourceFile;
            m_form.m_dialogModule.setDialogFileName(m_sourceFile);
        }
        // The left snapshot stays until this run's own holds its texts.
        m_adopted = std::move(offered);
        m_place.stopWait();
        takeSnapshot();
    }

    void dropAdopted()
    {
        if (m_adopted)
            m_adopted->discard();
        m_adopted.reset();
    }

    void tellOnce(const QString &reason)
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
        m_form.m_services.messages->show(&m_form, text, QStringLiteral("警告！"), MessageStyle::Exclamation);
    }

    Form1 &m_form;
    SnapshotPlace &m_place;
    // The writer reads the folder, so it goes first.
    record::SnapshotFolder m_folder;
    std::unique_ptr<record::SnapshotWriter> m_writer;
    std::optional<record::LeftSnapshot> m_adopted;
    QString m_sourceFile;
    QString m_openFailure;
    bool m_told = false;
    bool m_offered = false;
};

void Form1::startRecovery()
{
    if (m_recovery || !m_services.snapshots)
        return;
    m_recovery = new Form1Recovery(*this, *m_services.snapshots);
    m_recovery->start();
}

void Form1::recoveryRecordSaved(const QString &path)
{
    if (m_recovery)
        m_recovery->saved(path);
}

void Form1::recoveryRecordLoaded(const QString &path)
{
    if (m_recovery)
        m_recovery->loaded(path);
}

void Form1::endRecovery()
{
    if (m_recovery)
        m_recovery->end();
}

} // namespace quorix
