/*
 * Runs a nested event loop that ends on the window's expose event or after 2000 ms, whichever
 * comes first.
 */
#include "widgets/OnScreen.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace quorix {

namespace {

// The longest a box waits for its window.
constexpr int shownWaitMs = 2000;

// Ends a wait once the window is on the screen.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow *window, QEventLoop &wait)
        : m_window(window)
        , m_wait(wait)
    {
        window->installEventFilter(this);
    }
    ~ExposeWatch() override { m_window->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt also sends Expose when a window stops being exposed, so the state is checked too.
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed())
            m_wait.quit();
        return false;
    }

private:
    QWindow *m_window;
    QEventLoop &m_wait;
};

} // namespace

void waitUntilOnScreen(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!window->isVisible() || !handle || handle->isExposed())
        return;
    QEventLoop wait;
    const ExposeWatch watch(handle, wait);
    // With `wait` as its context, a timeout still pending when the expose comes first is dropped
    // as the loop object is destroyed.
    QTimer::singleShot(shownWaitMs, &wait, &QEventLoop::quit);
    // Keys and clicks stay queued until the wait is over.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace quorix
