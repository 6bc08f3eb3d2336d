#include "timer/Countdown.h"

#include "common/Numbers.h"

namespace quorix::timer {

QString padNumber(std::int16_t number, int width)
{
    QString text = plainNumberText(number);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), QLatin1Char('0')));
    return text;
}

std::optional<Step> stepCountdown(const QString &minutes, const QString &seconds, std::int16_t step)
{
    const std::optional<std::int16_t> s0 = toInt16(textValue(seconds) + step);
    if (!s0)
        return std::nullopt;
    // Kept in int so the 16-bit bounds can be checked before anything is
    // written back; every value that passes fits a 16-bit number.
    int s = *s0;
    Step result;
    if (s < 0) {
        const std::optional<std::int16_t> m0 = toInt16(textValue(minutes));
        if (!m0)
            return std::nullopt;
        int m = *m0;
        do {
            s += 60;
            m -= 1;
            // Only the first pass can leave the range: later ones start
            // from minutes above 0, and the seconds stay below 60.
            if (m < -32768)
                return std::nullopt;
        } while (s < 0 && m > 0);
        result.minutes = padNumber(static_cast<std::int16_t>(m), 2);
    }
    result.seconds = padNumber(static_cast<std::int16_t>(s), 2);
    return result;
}

bool isThirtySecondMark(const QString &minutes, const QString &seconds)
{
    return seconds == QStringLiteral("30") && minutes == zeroText;
}

bool isTimeUp(const QString &minutes, const QString &seconds)
{
    return textValue(minutes) <= 0 && textValue(seconds) == 0;
}

StartCheck checkStart(const QString &minutes, const QString &seconds)
{
    const double m = textValue(minutes);
    const double s = textValue(seconds);
    if (m == 0 && s == 0)
        return StartCheck::NotSet;
    if (m < 0 || s < 0)
        return StartCheck::Invalid;
    // The step needs the minutes and the seconds as 16-bit numbers; refusing
    // here is better than stopping at the first tick.
    if (!toInt16(m) || !toInt16(s))
        return StartCheck::Invalid;
    return StartCheck::Accepted;
}

Countdown::Countdown(CountdownPanel &panel, QString timeUpMessage)
    : m_panel(panel)
    , m_timeUpMessage(std::move(timeUpMessage))
{
}

std::optional<int> Countdown::overrunSeconds() const
{
    if (!m_pastZero)
        return std::nullopt;
    return m_overrun;
}

void Countdown::tick()
{
    m_counted = false;
    if (m_panel.timerRunning() != -1 || m_timeUpShowing)
        return;
    if (m_pastZero) {
        // Running over: the fields stay at zero, the ticks are counted.
        ++m_overrun;
        m_counted = true;
        return;
    }

    // Minutes typed beyond 16 bits stop the countdown at once, not only at
    // the borrow that would need them.
    const QString minutesBefore = m_panel.minutesText();
    const std::optional<Step> step =
        toInt16(textValue(minutesBefore)) ? stepCountdown(minutesBefore, m_panel.secondsText(), -1) : std::nullopt;
    if (!step) {
        // A value typed beyond 16 bits while running: stop rather than
        // count from a wrapped number.
        stopTimer();
        m_panel.afterTick([this] { m_panel.showMessage(invalidText, errorTitle, informationStyle); });
        return;
    }
    if (step->minutes)
        m_panel.setMinutesText(*step->minutes);
    m_panel.setSecondsText(step->seconds);
    m_counted = true;

    // Read afresh: the fields are what the window now holds.
    const QString minutes = m_panel.minutesText();
    const QString seconds = m_panel.secondsText();
    if (isThirtySecondMark(minutes, seconds))
        m_panel.beep(asteriskBeep);
    if (isTimeUp(minutes, seconds) && m_runOver) {
        // Told once, as at any time up, while the speaker goes on.
        m_pastZero = true;
        m_overrun = 0;
        m_panel.afterTick([this] {
            m_panel.showMessage(m_timeUpMessage, timeUpTitle, exclamationStyle);
            m_panel.restoreMainWindow();
        });
        return;
    }
    if (isTimeUp(minutes, seconds)) {
        // The chair sees the box, then the stop, then the main window come
        // back; the flag stays true until the box is closed.
        m_timeUpShowing = true;
        m_panel.afterTick([this, run = m_run] {
            m_panel.showMessage(m_timeUpMessage, timeUpTitle, exclamationStyle);
            // Started afresh before the box closed (the next speaker): the
            // box was the last run's, the new one goes on.
            if (run == m_run) {
                m_timeUpShowing = false;
                stopTimer();
            }
            m_panel.restoreMainWindow();
        });
    }
}

void Countdown::startTimer()
{
    switch (checkStart(m_panel.minutesText(), m_panel.secondsText())) {
    case StartCheck::NotSet:
        m_panel.showMessage(notSetText, errorTitle, informationStyle);
        return;
    case StartCheck::Invalid:
        m_panel.showMessage(invalidText, errorTitle, informationStyle);
        return;
    case StartCheck::Accepted:
        break;
    }
    m_panel.setTimerRunning(-1);
    m_panel.setButtons(runningButtons);
    m_panel.setDisplayVisible(true);
}

void Countdown::startAfresh()
{
    if (checkStart(m_panel.minutesText(), m_panel.secondsText()) == StartCheck::Accepted) {
        // Also from running or paused, without a stop in between, and
        // from a time up whose box is still to close.
        m_pastZero = false;
        m_overrun = 0;
        m_timeUpShowing = false;
        ++m_run;
        if (m_panel.pauseCaption() != pauseCaption)
            m_panel.setPauseCaption(pauseCaption);
    }
    startTimer();
}

void Countdown::togglePause()
{
    if (m_panel.pauseCaption() == pauseCaption) {
        m_panel.setTimerRunning(0);
        m_panel.setPauseCaption(resumeCaption);
    } else {
        m_panel.setTimerRunning(-1);
        m_panel.setPauseCaption(pauseCaption);
    }
}

void Countdown::stopTimer()
{
    m_panel.setTimerRunning(0);
    m_panel.setButtons(stoppedButtons);
    m_panel.setDisplayVisible(false);
    m_runOver = false;
    m_pastZero = false;
    m_overrun = 0;
    if (m_stopListener)
        m_stopListener();
}

void Countdown::reset()
{
    m_panel.setMinutesText(zeroText);
    m_panel.setSecondsText(zeroText);
}

} // namespace quorix::timer
