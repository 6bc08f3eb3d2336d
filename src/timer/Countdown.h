#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace quorix::timer {

// The texts of the countdown's message boxes, with their titles and styles.
inline const QString notSetText = QStringLiteral("请先设置定时器！");
inline const QString invalidText = QStringLiteral("请正确设置定时器！");
inline const QString errorTitle = QStringLiteral("错误！");
inline const QString timeUpText = QStringLiteral("时间到！");
inline const QString timeUpTitle = QStringLiteral("警告！");
inline constexpr int informationStyle = 64;
inline constexpr int exclamationStyle = 48;
// The system's asterisk sound, given at thirty seconds.
inline constexpr unsigned asteriskBeep = 64;

inline const QString pauseCaption = QStringLiteral("暂停");
inline const QString resumeCaption = QStringLiteral("恢复");
inline const QString zeroText = QStringLiteral("00");

// The number's plain decimal text with zeros put in front up to width
// characters; a longer text comes back unchanged (119 -> "119", -5 -> "-5").
QString padNumber(std::int16_t number, int width);

// The texts of the minutes and seconds fields after a step.
struct Step {
    // Rewritten only on a borrow, and then before the seconds.
    std::optional<QString> minutes;
    QString seconds;
};

// Adds step seconds to the fields, borrowing minutes while the seconds are
// below 0, all in signed 16-bit values. No value when a value the step needs
// lies beyond 16 bits; the fields must then stay as they are.
std::optional<Step> stepCountdown(const QString &minutes, const QString &seconds, std::int16_t step);

// The thirty-second mark: the texts themselves, not their values.
bool isThirtySecondMark(const QString &minutes, const QString &seconds);
bool isTimeUp(const QString &minutes, const QString &seconds);

enum class StartCheck { Accepted, NotSet, Invalid };
// Both values 0 is "not set"; a value below 0, or one too large for the
// 16-bit step, is invalid.
StartCheck checkStart(const QString &minutes, const QString &seconds);

// Which of start, pause, stop and reset are enabled.
struct Buttons {
    bool start = true;
    bool pause = false;
    bool stop = false;
    bool reset = true;
    friend bool operator==(const Buttons &, const Buttons &) = default;
};
inline constexpr Buttons stoppedButtons{true, false, false, true};
inline constexpr Buttons runningButtons{false, true, true, false};

// What the countdown reads and changes in the window. The countdown keeps no
// state of its own beyond what the window shows: the two fields, the flag,
// the pause button's caption.
class CountdownPanel {
public:
    virtual ~CountdownPanel() = default;
    virtual QString minutesText() const = 0;
    virtual void setMinutesText(const QString &text) = 0;
    virtual QString secondsText() const = 0;
    virtual void setSecondsText(const QString &text) = 0;
    // 16-bit flag: true is -1.
    virtual std::int16_t timerRunning() const = 0;
    virtual void setTimerRunning(std::int16_t running) = 0;
    virtual QString pauseCaption() const = 0;
    virtual void setPauseCaption(const QString &caption) = 0;
    virtual void setButtons(const Buttons &buttons) = 0;
    virtual void setDisplayVisible(bool visible) = 0;
    // Modal: returns when the operator has closed the box.
    virtual void showMessage(const QString &text, const QString &title, int style) = 0;
    // Runs the work once the tick that asks for it has returned, at the
    // event loop's next turn: a box opened inside the tick would hold back
    // the timer's next ticks, and the clock with them, while it is open.
    virtual void afterTick(std::function<void()> work) = 0;
    virtual void beep(unsigned type) = 0;
    virtual void restoreMainWindow() = 0;
};

// The speech countdown's state machine: Stopped, Running and Paused.
class Countdown {
public:
    // `timeUpMessage` is what the box at zero says: a second countdown (a
    // caucus's total) tells its own end.
    explicit Countdown(CountdownPanel &panel, QString timeUpMessage = timeUpText);

    // The countdown's part of a tick: steps while the flag is exactly -1.
    void tick();
    void startTimer();
    // Starts as 开始 does, with the pause button reading 暂停 whatever a stop
    // while paused left on it: a new speech starts unpaused in every way.
    // Also while running or paused: the countdown goes on from the fields,
    // without the stop between (the display stays shown as it is).
    void startAfresh();
    void togglePause();
    void stopTimer();
    void reset();

    // Letting a speaker run over, set for one speech and cleared by the next
    // stop. At zero the chair is told and the main window comes back as
    // usual, but the countdown goes on: the fields stay at zero and the
    // ticks past it are counted. Turning it off past zero lets the speech
    // run on until it is stopped.
    void setRunOver(bool on) { m_runOver = on; }
    bool runOver() const { return m_runOver; }
    bool pastZero() const { return m_pastZero; }
    // The running ticks since zero; no value before zero.
    std::optional<int> overrunSeconds() const;

    // Whether the last tick counted a second of the speech: a step, or a
    // second past zero. Not the ticks while the box at zero is open, nor
    // those of a paused or stopped countdown.
    bool lastTickCounted() const { return m_counted; }

    // Told after every stop: 停止, time up, and a stop asked by the program.
    void setStopListener(std::function<void()> listener) { m_stopListener = std::move(listener); }

private:
    CountdownPanel &m_panel;
    QString m_timeUpMessage;
    bool m_runOver = false;
    bool m_pastZero = false;
    int m_overrun = 0;
    bool m_counted = false;
    std::function<void()> m_stopListener;
    // From the tick that finds the time up until its box is closed, the
    // ticks in between (the clock goes on) must not step the countdown past
    // the time that is up.
    bool m_timeUpShowing = false;
    // Counts the starts afresh, so that a time up's box tells the run it
    // belongs to.
    unsigned m_run = 0;
};

} // namespace quorix::timer
