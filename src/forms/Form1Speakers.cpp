// The speakers' workflow (发言流程): 下一位发言 from the speakers list with one
// key, the speaking time kept between runs, yields and the caucus's
// countdown. The rules live in committee::SpeakersWorkflow; this binds them
// to the speakers list, the record, the countdown and the window.

#include "forms/Form1.h"

#include "committee/SpeakersStore.h"
#include "committee/SpeakersWorkflow.h"
#include "forms/Form2.h"
#include "forms/SpeakersWindow.h"
#include "platform/SnapshotPlace.h"
#include "timer/Countdown.h"
#include "widgets/OnScreen.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace quorix {

namespace {

// The widget's position of a position in the program's text of the same
// document: each CR LF there is one character here.
int widgetPosition(QStringView programText, qsizetype position)
{
    const QStringView before = programText.left(position);
    return int(position - before.count(QStringLiteral("\r\n")));
}

} // namespace

// What of the window the workflow works on.
struct Form1SpeakersControls {
    QWidget &window;
    TextBox &list;
    QPlainTextEdit &listEdit;
    TextBox &record;
    QPlainTextEdit &recordEdit;
    TextBox &minutes;
    TextBox &seconds;
    timer::Countdown &countdown;
    const Services &services;
    std::function<void(const QString &)> submitEntry;
    std::function<void()> restoreMainWindow;
    std::function<QStringList()> delegations;
    std::function<void(const DisplayWorkflowView &)> showOnDisplay;
    QAction &nextSpeaker;
    std::function<void()> copyFieldsToDisplay;
};

class Form1SpeakersPanel final : public QObject, public committee::SpeakersHost, public SpeakersMainWindow {
public:
    explicit Form1SpeakersPanel(Form1SpeakersControls controls)
        : QObject(&controls.window)
        , m_controls(std::move(controls))
        , m_mark(m_controls.recordEdit.document())
        , workflow(*this)
    {
        const QString folder = m_controls.services.snapshots ? m_controls.services.snapshots->folder() : QString();
        if (!folder.isEmpty()) {
            m_store.emplace(folder);
            const committee::SpeakersSettings kept = m_store->load();
            workflow.setSpeakingTime(kept.speakingTime);
            workflow.setRunOver(kept.runOver);
        }
        // Kept from the first change on.
        connect(&workflow, &committee::SpeakersWorkflow::settingsChanged, this, &Form1SpeakersPanel::saveSettings);
        connect(&workflow, &committee::SpeakersWorkflow::changed, this, &Form1SpeakersPanel::showOnDisplay);
        connect(&m_controls.list, &TextBox::changed, this, [this] {
            if (m_window)
                m_window->speakersListChanged();
        });
    }

    ~Form1SpeakersPanel() override { delete m_window; }

    // 下一位发言, by F9 or the menu, wherever the keyboard is: a speaking
    // time typed in 发言流程 and not yet confirmed counts, as from its button.
    void nextSpeaker()
    {
        if (m_window)
            m_window->nextSpeaker();
        else
            workflow.nextSpeaker();
    }

    SpeakersWindow *window()
    {
        if (!m_window)
            m_window = new SpeakersWindow(workflow, *this, m_controls.services, &m_controls.window);
        return m_window;
    }

    // SpeakersMainWindow.
    QWidget *mainWindow() override { return &m_controls.window; }
    QStringList delegations() const override { return m_controls.delegations(); }
    QString recordText() const override { return m_controls.record.text(); }
    QAction *nextSpeakerAction() override { return &m_controls.nextSpeaker; }
    // speakersList() is SpeakersHost's, the same text.

    // SpeakersHost.
    QString speakersList() const override { return m_controls.list.text(); }
    void cutFromSpeakersList(qsizetype start, qsizetype length) override
    {
        const QString text = m_controls.list.text();
        QTextCursor cut(m_controls.listEdit.document());
        cut.setPosition(widgetPosition(text, start));
        cut.setPosition(widgetPosition(text, start + length), QTextCursor::KeepAnchor);
        // An edit of the document like the chair's own: Ctrl+Z takes it back.
        cut.removeSelectedText();
    }
    void submitEntry(const QString &content) override { m_controls.submitEntry(content); }
    void markRecordEnd() override
    {
        m_mark = QTextCursor(m_controls.recordEdit.document());
        m_mark.movePosition(QTextCursor::End);
        // The entry goes in at the mark, which stays in front of it.
        m_mark.setKeepPositionOnInsert(true);
    }
    void markRecordAt(qsizetype position) override
    {
        markRecordEnd();
        m_mark.setPosition(widgetPosition(m_controls.record.text(), position));
    }
    QString recordFromMark() const override
    {
        QTextCursor tail(m_mark.document());
        tail.setPosition(m_mark.position());
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        return TextBox::fromWidgetText(tail.selectedText());
    }
    void insertInRecord(qsizetype offset, const QString &text) override
    {
        QTextCursor at(m_mark.document());
        at.setPosition(m_mark.position() + widgetPosition(recordFromMark(), offset));
        at.insertText(TextBox::toWidgetText(text));
    }
    timer::Countdown &speechCountdown() override { return m_controls.countdown; }
    QString minutesText() const override { return m_controls.minutes.text(); }
    QString secondsText() const override { return m_controls.seconds.text(); }
    void setCountdownFields(const QString &minutes, const QString &seconds) override
    {
        m_controls.minutes.setText(minutes);
        m_controls.seconds.setText(seconds);
        // Also when a field already held its text: the speech's time shows
        // on the display from its first second, also on one made again.
        m_controls.copyFieldsToDisplay();
    }
    void showMessage(const QString &text, const QString &title, int style) override
    {
        // Where the chair gave the command; else over the main window, on
        // its screen, never over the time on the projector.
        if (m_window && m_window->isActiveWindow()) {
            m_controls.services.messages->show(m_window, text, title, style);
            return;
        }
        QWidget &main = m_controls.window;
        if (main.isVisible() && !main.isMinimized()) {
            m_controls.services.messages->show(&main, text, title, style);
            return;
        }
        const DialogsOnScreenOf onChairsScreen(&main);
        m_controls.services.messages->show(nullptr, text, title, style);
    }
    void later(std::function<void()> work) override
    {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    }
    void restoreMainWindow() override { m_controls.restoreMainWindow(); }

private:
    // The large display shows the speaker and the caucus while the workflow
    // is in use, and is the plain display otherwise.
    void showOnDisplay()
    {
        const committee::WorkflowDisplay shown = workflow.display();
        DisplayWorkflowView view;
        view.speaker = shown.speaker;
        view.caucus = shown.caucus;
        switch (shown.warning) {
        case committee::DisplayWarning::None:
            view.warning = TimeWarning::None;
            break;
        case committee::DisplayWarning::LastThirtySeconds:
            view.warning = TimeWarning::LastThirtySeconds;
            break;
        case committee::DisplayWarning::PastZero:
            view.warning = TimeWarning::PastZero;
            break;
        }
        view.overrunSeconds = shown.overrunSeconds;
        if (view == m_shown)
            return;
        m_shown = view;
        m_controls.showOnDisplay(view);
    }

    void saveSettings()
    {
        if (!m_store)
            return;
        QString reason;
        if (m_store->save({workflow.speakingTime(), workflow.runOver()}, &reason)) {
            m_saveFailed = false;
            return;
        }
        // Told once, until a save succeeds again.
        if (m_saveFailed)
            return;
        m_saveFailed = true;
        showMessage(QStringLiteral("无法保存发言时间：") + reason, QStringLiteral("警告！"), MessageStyle::Exclamation);
    }

    Form1SpeakersControls m_controls;
    QTextCursor m_mark;
    std::optional<committee::SpeakersStore> m_store;
    bool m_saveFailed = false;
    QPointer<SpeakersWindow> m_window;
    DisplayWorkflowView m_shown;

public:
    committee::SpeakersWorkflow workflow;
};

void Form1::connectSpeakers()
{
    // After the option menu's own items and the roster's.
    QAction *separator = option->addSeparator();
    separator->setObjectName(QStringLiteral("optionSpeakersSeparator"));
    optionSpeakers = option->addAction(QStringLiteral("发言流程(&W)"));
    optionSpeakers->setObjectName(QStringLiteral("optionSpeakers"));
    optionNextSpeaker = option->addAction(QStringLiteral("下一位发言(&N)"));
    optionNextSpeaker->setObjectName(QStringLiteral("optionNextSpeaker"));
    const QKeySequence f9(Qt::Key_F9);
    optionNextSpeaker->setShortcut(f9);
    // Also while typing in the input box or the speakers list.
    m_menuShortcuts.append(f9);

    m_speakersPanel =
        new Form1SpeakersPanel({*this, *m_text1, *Text1, *m_text4, *Text4, *m_text2, *m_text3, speechCountdown(),
            m_services, [this](const QString &text) { submitEntry(text); }, [this] { restoreMainWindow(); },
            [this] { return rosterNames(); }, [this](const DisplayWorkflowView &view) { showWorkflowOnDisplay(view); },
            *optionNextSpeaker, [this] { copyCountdownToDisplay(); }});
    connect(optionSpeakers, &QAction::triggered, this, [this] { m_speakersPanel->window()->showBesideMainWindow(); });
    connect(optionNextSpeaker, &QAction::triggered, this, [this] { m_speakersPanel->nextSpeaker(); });
    // A speech or a caucus started or ended: the crash-recovery snapshot
    // keeps it.
    connect(&m_speakersPanel->workflow, &committee::SpeakersWorkflow::stateChanged, this,
        [this] { recoverySpeakersChanged(); });
}

void Form1::endSpeakers()
{
    delete m_speakersPanel;
    m_speakersPanel = nullptr;
}

void Form1::endSpeechBeforeClosingSave()
{
    m_speakersPanel->workflow.stop();
}

void Form1::speakersTicked()
{
    m_speakersPanel->workflow.tick();
    // The time a speech or a caucus has run goes into the recovery snapshot
    // too: asked for every tick, written once a wait (ten seconds).
    if (m_speakersPanel->workflow.speechInProgress() || m_speakersPanel->workflow.caucusRunning())
        recoverySpeakersChanged();
}

QString Form1::speakersState() const
{
    return m_speakersPanel->workflow.stateText();
}

bool Form1::restoreSpeakersState(const QString &text)
{
    return m_speakersPanel->workflow.restoreState(text);
}

} // namespace quorix
