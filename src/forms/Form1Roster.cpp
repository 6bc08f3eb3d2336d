// The roster of delegations (代表团名单): its window, opened from the option
// menu, works on the roll call and vote panels through their own counters
// and buttons, and writes into the record through its submit path.

#include "forms/Form1.h"

#include "forms/NameCompleter.h"
#include "forms/RosterSession.h"
#include "forms/RosterWindow.h"
#include "platform/SnapshotPlace.h"
#include "widgets/OnScreen.h"
#include "widgets/PlusMinus.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace quorix {

namespace {

// Sets a counter as the chair would with its own buttons: emptied, then "+"
// once for each; "-" once for none, which marks it counted.
void countInto(PlusMinus *counter, int count)
{
    counter->reset();
    if (count <= 0)
        counter->minusButton()->click();
    for (int i = 0; i < count; ++i)
        counter->plusButton()->click();
}

} // namespace

// What of the window the roster works on.
struct Form1RosterControls {
    QWidget &window;
    PlusMinus &present;
    PlusMinus &absent;
    QPushButton &confirmRollCall;
    QGroupBox &rollCallPanel;
    QAction &showRollCallPanel;
    TextBox &voteItem;
    PlusMinus &yes;
    PlusMinus &no;
    PlusMinus &abstain;
    QGroupBox &votePanel;
    QAction &showVotePanel;
    const Services &services;
    std::function<void(const QString &)> submitEntry;
};

class Form1RosterPanel final : public QObject, public RosterMainWindow {
public:
    explicit Form1RosterPanel(Form1RosterControls controls)
        : QObject(&controls.window)
        , m_controls(std::move(controls))
        , m_session(m_controls.services.snapshots ? m_controls.services.snapshots->folder() : QString(), this)
    {
    }

    ~Form1RosterPanel() override { delete m_window; }

    RosterSession &session() { return m_session; }

    RosterWindow *window()
    {
        if (!m_window)
            m_window = new RosterWindow(m_session, *this, m_controls.services, &m_controls.window);
        return m_window;
    }
    bool windowMade() const { return m_window; }

    QWidget *mainWindow() override { return &m_controls.window; }

    void fillRollCall(int present, int absent) override
    {
        countInto(&m_controls.present, present);
        countInto(&m_controls.absent, absent);
        m_controls.confirmRollCall.click();
        // Hidden by its menu command, the panel shows its result again.
        if (m_controls.rollCallPanel.isHidden())
            m_controls.showRollCallPanel.trigger();
    }

    QString voteItem() const override { return m_controls.voteItem.text(); }

    void showVotePanel() override
    {
        if (m_controls.votePanel.isHidden())
            m_controls.showVotePanel.trigger();
    }

    void fillVote(int yes, int no, int abstain) override
    {
        countInto(&m_controls.yes, yes);
        countInto(&m_controls.no, no);
        countInto(&m_controls.abstain, abstain);
    }

    void submitEntry(const QString &text) override { m_controls.submitEntry(text); }

private:
    Form1RosterControls m_controls;
    RosterSession m_session;
    QPointer<RosterWindow> m_window;
};

void Form1::connectRoster()
{
    // After the option menu's own items.
    optionRoster = option->addAction(QStringLiteral("代表团名单(&L)"));
    optionRoster->setObjectName(QStringLiteral("optionRoster"));
    m_rosterPanel = new Form1RosterPanel(
        {*this, *PlusMinus1, *PlusMinus2, *Command6, *Frame6, *optionName, *m_text6, *PlusMinus3, *PlusMinus4,
            *PlusMinus5, *Frame7, *optionVote, m_services, [this](const QString &text) { submitEntry(text); }});
    connect(optionRoster, &QAction::triggered, this, [this] {
        // F9 calls the next speaker from here too, as from the main window.
        m_rosterPanel->window()->addAction(optionNextSpeaker);
        m_rosterPanel->window()->showBesideMainWindow();
    });
    connect(&m_rosterPanel->session(), &RosterSession::saveFailed, this, [this](const QString &reason) {
        m_services.messages->show(m_rosterPanel->windowMade() && m_rosterPanel->window()->isVisible()
                ? static_cast<QWidget *>(m_rosterPanel->window())
                : this,
            QStringLiteral("无法保存代表团名单：") + reason, QStringLiteral("警告！"), MessageStyle::Exclamation);
    });
    // A name typed in the speakers list is completed from the roster.
    auto *completer = new NameCompleter(
        Text1, [this] { return m_rosterPanel->session().roster().names(); }, this);
    completer->setObjectName(QStringLiteral("speakersListCompleter"));
}

void Form1::startRoster()
{
    const QString warning = m_rosterPanel->session().load();
    if (warning.isEmpty())
        return;
    // Centred on the window, which X11 maps only after show() returned.
    waitUntilOnScreen(this);
    m_services.messages->show(this, warning, QStringLiteral("警告！"), MessageStyle::Exclamation);
}

QStringList Form1::rosterNames() const
{
    return m_rosterPanel->session().roster().names();
}

void Form1::endRoster()
{
    m_rosterPanel->session().saveNow();
}

} // namespace quorix
