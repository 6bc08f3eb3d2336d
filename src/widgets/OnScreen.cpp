#include "widgets/OnScreen.h"

#include "layout/DisplayScale.h"
#include "layout/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

// Marks a window that openOver places, which keepDialogsOnScreens keeps on
// a screen as it does dialogs.
const char *const opensOverProperty = "quorixOpensOver";

bool onTheScreen(const QWidget *window)
{
    return window && window->isVisible() && !window->isMinimized();
}

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
        frame.bottom() - inside.bottom()};
}

// Places the window at each show, before the window system maps it.
class OpensOver : public QObject {
public:
    OpensOver(QWidget *window, QWidget *over)
        : QObject(window)
        , m_over(over)
    {
        window->installEventFilter(this);
    }
    void setOver(QWidget *over) { m_over = over; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent() && onTheScreen(m_over))
            placeOver(static_cast<QWidget *>(watched), m_over);
        return false;
    }

private:
    QPointer<QWidget> m_over;
};

bool whollyOnAScreen(const QRect &frame)
{
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(),
        [&frame](const QScreen *screen) { return screen->geometry().contains(frame); });
}

void moveOntoScreens(QWidget *main)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == main || !window->isVisible() || window->isMinimized())
            continue;
        const bool dialog = (window->windowType() == Qt::Dialog || window->windowType() == Qt::Sheet) &&
            !(window->windowFlags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint));
        if (!dialog && !window->property(opensOverProperty).toBool())
            continue;
        if (!whollyOnAScreen(window->frameGeometry()))
            placeOver(window, main);
    }
}

// Places each dialog without an owner, before it is first mapped, in the
// middle of the main window's screen.
class OwnerlessOnScreen : public QObject {
public:
    explicit OwnerlessOnScreen(QWidget *main)
        : m_main(main)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        const Qt::WindowType type = window->windowType();
        if (!window->isWindow() || window->parentWidget() || (type != Qt::Dialog && type != Qt::Sheet))
            return false;
        QScreen *screen = m_main ? screenOfWindow(m_main) : nullptr;
        if (!screen)
            return false;
        const QRect area = screen->availableGeometry();
        const QSize outer = window->size().grownBy(m_main ? frameMargins(m_main) : QMargins());
        window->move(layout::framePlaceOver(outer, area, area));
        return false;
    }

private:
    QPointer<QWidget> m_main;
};

} // namespace

DialogsOnScreenOf::DialogsOnScreenOf(QWidget *main)
    : m_watch(new OwnerlessOnScreen(main))
{
}

DialogsOnScreenOf::~DialogsOnScreenOf()
{
    delete m_watch;
}

QScreen *screenOfWindow(const QWidget *window)
{
    if (QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center()))
        return screen;
    return window->screen();
}

void openOver(QWidget *window, QWidget *over)
{
    window->setProperty(opensOverProperty, true);
    if (auto *already = window->findChild<OpensOver *>(QString(), Qt::FindDirectChildrenOnly))
        already->setOver(over);
    else
        new OpensOver(window, over);
    if (window->isVisible() && onTheScreen(over))
        placeOver(window, over);
}

void placeOver(QWidget *window, QWidget *over)
{
    QScreen *screen = nullptr;
    QRect target;
    if (onTheScreen(over)) {
        target = over->frameGeometry();
        screen = QGuiApplication::screenAt(target.center());
        if (!screen)
            screen = over->screen();
    } else {
        screen = QGuiApplication::primaryScreen();
        if (screen)
            target = screen->availableGeometry();
    }
    if (!screen)
        return;
    // A window not yet on the screen has no frame yet: the one around the
    // window it opens over is a near guess.
    QMargins frame = frameMargins(window);
    if (frame.isNull() && over)
        frame = frameMargins(over);
    const QSize outer = window->size().grownBy(frame);
    // A top-level window's place is its frame's.
    window->move(layout::framePlaceOver(outer, target, screen->availableGeometry()));
}

void keepDialogsOnScreens(QWidget *main)
{
    QObject::connect(qApp, &QGuiApplication::screenRemoved, main, [main] {
        // After the window system and Qt have moved the windows off the
        // screen that went, and after the large display has gone back to
        // its own size.
        QMetaObject::invokeMethod(
            main,
            [main] {
                QMetaObject::invokeMethod(
                    main, [main] { moveOntoScreens(main); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
}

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

void placeOverRecord(QWidget *window, const QScreen &screen, QSize most)
{
    const QRect area = screen.availableGeometry();
    // The countdown's and the clock's column, and the gap beside it.
    const int rightColumn = toPixels(2532 + 400);
    const QSize wanted(qMin(area.width() - rightColumn - area.width() / 40, most.width()),
        qMin(area.height() * 9 / 10, most.height()));
    window->resize(wanted.expandedTo(window->minimumSizeHint()));
    const int left = qMax(area.left(), qMin(area.left() + area.width() / 40, area.right() - window->width()));
    const int top = qMax(area.top(), area.top() + qMin(area.height() / 20, area.height() - window->height()));
    window->move(left, top);
}

void bringBack(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace quorix
