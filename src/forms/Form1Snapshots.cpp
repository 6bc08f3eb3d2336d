// Crash recovery in the main window: its texts, its flag and its boxes for
// the recovery's rules (recovery/Recovery.h), and the offer made once the
// window is on the screen.

#include "forms/Form1.h"

#include "common/Clock.h"
#include "platform/SnapshotPlace.h"
#include "recovery/Recovery.h"
#include "storage/FileMessages.h"
#include "widgets/TextBox.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace quorix {

namespace {

// The longest the offer waits for the window to show.
constexpr int offerWaitMs = 2000;

} // namespace

// What of the window the recovery reads and sets.
struct Form1RecoveryControls {
    QWidget &window;
    TextBox &speakersList;
    TextBox &record;
    TextBox &inputBox;
    std::int16_t &recordChanged;
    const Services &services;
    ModuleAddIn2 &dialogModule;
    // The speakers' workflow's text for a speech or a caucus in progress
    // (empty when none runs), and the way to give a restored one back;
    // unset where the window has no workflow.
    std::function<QString()> workflowState = {};
    std::function<void(const QString &)> restoreWorkflow = {};
};

class Form1Recovery final : public QObject, public recovery::RecoveryWindow {
public:
    Form1Recovery(Form1RecoveryControls controls, SnapshotPlace &place)
        : QObject(&controls.window)
        , m_controls(controls)
        , m_place(place)
        , m_recovery(*this, place.folder(), this)
    {
        m_offerWait.setObjectName(QStringLiteral("recoveryOfferWait"));
        m_offerWait.setSingleShot(true);
        connect(&m_offerWait, &QTimer::timeout, this, &Form1Recovery::beginOnce);
    }

    void start()
    {
        connect(&m_controls.speakersList, &TextBox::changed, &m_recovery, &recovery::Recovery::changed);
        connect(&m_controls.record, &TextBox::changed, &m_recovery, &recovery::Recovery::changed);
        // Typing in the input box is kept too, though it changes no record
        // until it is submitted.
        connect(&m_controls.inputBox, &TextBox::changed, &m_recovery, &recovery::Recovery::changed);
        // The question (or the word that no snapshot can be kept) is centred
        // on the window, so it waits until the window is on the screen at its
        // maximised size (X11 maps it after show() returns); never longer
        // than a moment. Opening the folder and starting the writer wait
        // with it: nothing of the first picture needs them, and the start-up
        // would wait for the disk. What changes meanwhile is taken up when
        // they start.
        QWindow *window = m_controls.window.windowHandle();
        if (m_controls.window.isVisible() && window && !window->isExposed()) {
            window->installEventFilter(this);
            m_offerWait.start(offerWaitMs);
            return;
        }
        beginOnce();
    }

    // Whether the folder is open and the writer runs (or the folder could
    // not be opened), or still waits for the window.
    bool begun() const { return m_begun; }

    recovery::Recovery &rules() { return m_recovery; }

    ShownTexts shownTexts() const override
    {
        return {m_controls.speakersList.shownPieces(), m_controls.record.shownPieces(), &TextBox::fromShownPieces};
    }
    QString inputBox() const override { return m_controls.inputBox.text(); }
    bool recordChanged() const override { return m_controls.recordChanged != 0; }
    QDateTime now() const override
    {
        return m_controls.services.clock ? m_controls.services.clock->now() : QDateTime::currentDateTime();
    }
    void restore(
        const QString &speakersList, const QString &record, const QString &inputBox, const QString &sourceFile) override
    {
        m_controls.speakersList.setText(speakersList);
        m_controls.record.setText(record);
        m_controls.inputBox.setText(inputBox);
        m_controls.inputBox.moveCaretToEnd();
        // Unsaved, even where the texts equal the ones the window starts with.
        m_controls.recordChanged = -1;
        if (!sourceFile.isEmpty())
            m_controls.dialogModule.setDialogFileName(sourceFile);
    }
    QString workflowState() const override { return m_controls.workflowState ? m_controls.workflowState() : QString(); }
    void restoreWorkflow(const QString &state) override
    {
        if (m_controls.restoreWorkflow)
            m_controls.restoreWorkflow(state);
    }
    bool askToRestore(const QString &question) override
    {
        return m_controls.services.messages->show(&m_controls.window, question, programTitle,
                   MessageStyle::Question + MessageStyle::YesNo) == MessageAnswer::Yes;
    }
    void warn(const QString &text) override
    {
        m_controls.services.messages->show(
            &m_controls.window, text, QStringLiteral("警告！"), MessageStyle::Exclamation);
    }
    void startWait(int ms, std::function<void()> due) override { m_place.startWait(ms, std::move(due)); }
    void stopWait() override { m_place.stopWait(); }
    bool waiting() const override { return m_place.waiting(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QWindow *window = m_controls.window.windowHandle();
        if (event->type() == QEvent::Expose && window == watched && window->isExposed()) {
            watched->removeEventFilter(this);
            // After the first picture of the window is painted.
            QTimer::singleShot(0, this, &Form1Recovery::beginOnce);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void beginOnce()
    {
        if (m_begun)
            return;
        m_begun = true;
        m_offerWait.stop();
        if (QWindow *window = m_controls.window.windowHandle())
            window->removeEventFilter(this);
        // A window that closed meanwhile has ended the recovery: its run
        // keeps no folder and asks nothing.
        if (m_recovery.offered())
            return;
        m_recovery.start();
        m_recovery.offer();
        // A record that a run was rewriting in place when it ended may be
        // cut; the copy of its old bytes is in the same folder.
        if (const QString told = storage::unfinishedSavesMessage(storage::takeUnfinishedSaves(m_place.folder()));
            !told.isEmpty())
            warn(told);
    }

    Form1RecoveryControls m_controls;
    SnapshotPlace &m_place;
    recovery::Recovery m_recovery;
    // The longest the offer waits for the window to show.
    QTimer m_offerWait{this};
    bool m_begun = false;
};

void Form1::startRecovery()
{
    if (m_recovery || !m_services.snapshots)
        return;
    m_recovery = new Form1Recovery(
        {*this, *m_text1, *m_text4, *m_text5, recordChanged, m_services, m_dialogModule,
            [this] { return speakersState(); }, [this](const QString &state) { restoreSpeakersState(state); }},
        *m_services.snapshots);
    m_recovery->start();
}

void Form1::recoveryRecordSaved(const QString &path)
{
    if (m_recovery)
        m_recovery->rules().saved(path);
}

void Form1::recoveryRecordLoaded(const QString &path)
{
    if (m_recovery)
        m_recovery->rules().loaded(path);
}

void Form1::recoverySpeakersChanged()
{
    if (m_recovery)
        m_recovery->rules().changed();
}

void Form1::endRecovery()
{
    if (m_recovery)
        m_recovery->rules().end();
}

} // namespace quorix
