// The countdown, the wall clock and the large time display of the main window.

#include "forms/Form1.h"

#include "common/Clock.h"
#include "common/Numbers.h"
#include "forms/Form2.h"
#include "timer/Countdown.h"
#include "widgets/OnScreen.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace quorix {

// What of the window the countdown works on: its two fields, its four
// buttons, the flag, the services, and the way back from the tray.
struct Form1TimerControls {
    QWidget &window;
    TextBox &minutes;
    TextBox &seconds;
    QPushButton &start;
    QPushButton &pause;
    QPushButton &stop;
    QPushButton &reset;
    std::int16_t &timerRunning;
    const Services &services;
    std::function<void()> restoreMainWindow;
};

// Gives the countdown the window's fields, buttons and services, and owns
// the large display, which is created on first use.
class Form1TimerPanel final : public QObject, public timer::CountdownPanel {
public:
    explicit Form1TimerPanel(Form1TimerControls controls)
        : QObject(&controls.window)
        , m_controls(std::move(controls))
        , countdown(*this)
    {
    }

    // The display is a window of its own, with its own taskbar button, so it
    // has no parent; it goes with the main window.
    ~Form1TimerPanel() override { delete m_display; }

    // Created hidden, centred and topmost, with "00" and "00".
    Form2 *display()
    {
        if (!m_display) {
            m_display = new Form2;
            connect(m_display, &Form2::closing, this, [this] { m_display = nullptr; });
            m_display->setWorkflowView(m_view);
        }
        return m_display;
    }

    // Kept for every display made later; the display is not made for it.
    void showWorkflow(const DisplayWorkflowView &view)
    {
        m_view = view;
        if (m_display)
            m_display->setWorkflowView(view);
    }

    QString minutesText() const override { return m_controls.minutes.text(); }
    void setMinutesText(const QString &text) override { m_controls.minutes.setText(text); }
    QString secondsText() const override { return m_controls.seconds.text(); }
    void setSecondsText(const QString &text) override { m_controls.seconds.setText(text); }
    std::int16_t timerRunning() const override { return m_controls.timerRunning; }
    void setTimerRunning(std::int16_t running) override { m_controls.timerRunning = running; }
    QString pauseCaption() const override { return m_controls.pause.text(); }
    void setPauseCaption(const QString &caption) override
    {
        m_controls.pause.setText(caption);
        m_controls.pause.setAccessibleName(caption);
    }
    void setButtons(const timer::Buttons &buttons) override
    {
        m_controls.start.setEnabled(buttons.start);
        m_controls.pause.setEnabled(buttons.pause);
        m_controls.stop.setEnabled(buttons.stop);
        m_controls.reset.setEnabled(buttons.reset);
    }
    void setDisplayVisible(bool visible) override
    {
        if (visible)
            display()->showOnScreen();
        else
            display()->hide();
    }
    void showMessage(const QString &text, const QString &title, int style) override
    {
        // On the chair's screen, never over the time on the projector.
        const DialogsOnScreenOf onChairsScreen(&m_controls.window);
        m_controls.services.messages->show(messageOwner(), text, title, style);
    }
    void afterTick(std::function<void()> work) override
    {
        // Queued, so it runs once Timer1's handler has returned: Qt holds
        // back a timer's next event while its handler is still running.
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    }
    // F11 in the main window: only a display the chair can see changes.
    void toggleDisplayFullScreen()
    {
        if (m_display && m_display->isVisible() && !m_display->isMinimized())
            m_display->toggleFullScreen();
    }
    QWidget *dialogOwner() const { return m_display ? m_display->dialogOwner(&m_controls.window) : &m_controls.window; }
    void beep(unsigned type) override { m_controls.services.beeper->messageBeep(type); }
    void restoreMainWindow() override { m_controls.restoreMainWindow(); }

private:
    // A box belongs to the main window and opens over it, where the chair
    // works, also while the large display shows the time (on a projector
    // the room would see the box instead of the time). It stays on top, so
    // it stands above the display too where both share a screen. A box for
    // a main window that is minimised or in the tray would open with it, out
    // of sight, so it then stands on its own, on the main window's screen.
    QWidget *messageOwner() const
    {
        if (!m_controls.window.isVisible() || m_controls.window.isMinimized())
            return nullptr;
        return &m_controls.window;
    }

    Form1TimerControls m_controls;
    QPointer<Form2> m_display;
    DisplayWorkflowView m_view;

public:
    timer::Countdown countdown;
};

void Form1::connectTimer()
{
    m_timerPanel = new Form1TimerPanel({*this, *m_text2, *m_text3, *Command1, *Command2, *Command3, *Command4,
        timerRunning, m_services, [this] { restoreMainWindow(); }});
    timer::Countdown &countdown = m_timerPanel->countdown;

    connect(Timer1, &QTimer::timeout, this, &Form1::timer1Tick);
    connect(Command1, &QPushButton::clicked, this, [&countdown] { countdown.startTimer(); });
    connect(Command2, &QPushButton::clicked, this, [&countdown] { countdown.togglePause(); });
    connect(Command3, &QPushButton::clicked, this, [&countdown] { countdown.stopTimer(); });
    connect(Command4, &QPushButton::clicked, this, [&countdown] { countdown.reset(); });
    connect(Command5, &QPushButton::clicked, this, [this] { m_timerPanel->display()->showOnScreen(); });
    // The desktops' key for full screen; in no menu, so the window owns it.
    auto *displayFullScreen = new QAction(this);
    displayFullScreen->setObjectName(QStringLiteral("displayFullScreen"));
    displayFullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    displayFullScreen->setShortcutContext(Qt::WindowShortcut);
    addAction(displayFullScreen);
    connect(displayFullScreen, &QAction::triggered, this, [this] { m_timerPanel->toggleDisplayFullScreen(); });

    // The display copies every change of either field as it stands.
    connect(m_text2, &TextBox::changed, this, [this] { m_timerPanel->display()->setMinutes(m_text2->text()); });
    connect(m_text3, &TextBox::changed, this, [this] { m_timerPanel->display()->setSeconds(m_text3->text()); });
}

void Form1::timer1Tick()
{
    // One reading of the clock, so the date and the time always belong to
    // the same moment, also at midnight.
    const QDateTime now = m_services.clock->now();
    Label6->setText(timeText(now));
    Label7->setText(dateText(now));
    m_timerPanel->countdown.tick();
    speakersTicked();
}

timer::Countdown &Form1::speechCountdown()
{
    return m_timerPanel->countdown;
}

void Form1::copyCountdownToDisplay()
{
    Form2 *display = m_timerPanel->display();
    display->setMinutes(m_text2->text());
    display->setSeconds(m_text3->text());
}

void Form1::showWorkflowOnDisplay(const DisplayWorkflowView &view)
{
    m_timerPanel->showWorkflow(view);
}

QWidget *Form1::dialogOwner()
{
    return m_timerPanel->dialogOwner();
}

} // namespace quorix
