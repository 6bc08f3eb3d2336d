#pragma once

#include "recovery/Snapshot.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorix::recovery {

// What the crash recovery needs of the main window.
class RecoveryWindow {
public:
    virtual ~RecoveryWindow() = default;
    // The two texts as the window's boxes hold them, in pieces, and how to
    // make the program's own texts of them: reading them out is all the
    // window waits for, the joining happens on the writer's thread.
    struct ShownTexts {
        QStringList speakersList;
        QStringList record;
        record::SnapshotWriter::TextForm ownForm = nullptr;
    };
    virtual ShownTexts shownTexts() const = 0;
    // What is typed in the input box and not yet submitted.
    virtual QString inputBox() const = 0;
    // Whether the texts hold changes that are not saved.
    virtual bool recordChanged() const = 0;
    virtual QDateTime now() const = 0;
    // Puts restored texts in the window, unsaved; a `sourceFile` that is not
    // empty is the file they came from, which the next save offers.
    virtual void restore(
        const QString &speakersList, const QString &record, const QString &inputBox, const QString &sourceFile) = 0;
    // The speakers' workflow's own text for a speech or a caucus in
    // progress; empty when none runs (or the window has no workflow).
    virtual QString workflowState() const { return QString(); }
    // After restore(): puts a restored speech or caucus back in the
    // workflow, paused, so that the chair sees which ran.
    virtual void restoreWorkflow(const QString &state) { Q_UNUSED(state); }
    // Modal: true when the chair answers yes.
    virtual bool askToRestore(const QString &question) = 0;
    virtual void warn(const QString &text) = 0;
    // Runs `due` once, `ms` from now, on the window's thread, unless stopped
    // first.
    virtual void startWait(int ms, std::function<void()> due) = 0;
    virtual void stopWait() = 0;
    virtual bool waiting() const = 0;
};

// While the texts hold unsaved changes, the input box holds typing not yet
// submitted, or a speech or a caucus runs, a snapshot of the three and of
// the workflow in the program's data folder, written at most ten seconds
// after a change; the offer to bring back one that a run left behind when it
// did not end cleanly.
class Recovery final : public QObject {
public:
    Recovery(RecoveryWindow &window, const QString &folder, QObject *parent = nullptr);
    ~Recovery() override;

    // Opens the folder and starts the writer.
    void start();
    // Once, when the window is on the screen: offers a snapshot left by such
    // a run, or says that none can be kept.
    void offer();
    // After every change of either text, of the input box, and of the
    // workflow (a speech or a caucus starts or ends).
    void changed();
    // After a save or a load that succeeded; after the window agreed to close.
    void saved(const QString &path);
    void loaded(const QString &path);
    void end();

    bool offered() const { return m_offered; }
    QString folder() const { return m_folder.path(); }

private:
    void takeSnapshot();
    void written(bool ok, const QString &reason, bool folderGone);
    void offerLeftSnapshot();
    bool askToRestore(const record::SnapshotContent &content, const QString &keptAs);
    void dropAdopted();
    void tellOnce(const QString &reason);
    void tellCannotKeep(const QString &reason);
    void tellUnreadable(const QStringList &paths);
    void tellWaiting(const QStringList &paths);

    RecoveryWindow &m_window;
    // The writer reads the folder, so it goes first.
    record::SnapshotFolder m_folder;
    std::unique_ptr<record::SnapshotWriter> m_writer;
    std::optional<record::LeftSnapshot> m_adopted;
    // A cut snapshot that was restored: kept as a backup, and never trimmed
    // away, until the chair has saved.
    QString m_cutKeptAs;
    QString m_sourceFile;
    QString m_openFailure;
    bool m_told = false;
    // The folder went and could not be made again, and the chair was told;
    // once it is made again, the next such failure is told too.
    bool m_toldFolderGone = false;
    bool m_offered = false;
    // A snapshot of this run's has been asked for since the last removal.
    bool m_written = false;
};

} // namespace quorix::recovery
