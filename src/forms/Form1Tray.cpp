// The main window's tray icon: hiding in the notification area on
// minimising, and the way back by the icon and its menu.

#include "forms/Form1.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace quorix {

namespace {

const QString trayTip = QStringLiteral("Quorix1.00");

} // namespace

void Form1::connectTray()
{
    connect(showMainWindow, &QAction::triggered, this, &Form1::showMainWindowClicked);
    // Closing asks first, as "退出程序(&X)" does, so nothing unsaved is lost.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, &Form1::watchNotificationArea);

    // The icon leaves the notification area with the window at the end of
    // the run. The tray outlives the window, whose members are gone by then.
    if (TrayIcon *icon = m_services.tray)
        connect(this, &QObject::destroyed, [icon] { icon->remove(); });
}

void Form1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Minimising arrives as a change of the window state; a resize need not
    // come with it.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        hideToTray();
}

void Form1::hideToTray()
{
    // The record is filled afresh each time, with the window's icon of now.
    trayIconData.icon = windowIcon();
    trayIconData.tip = trayTip;
    trayIconData.notify = [this](TrayNotification notification) { trayNotified(notification); };

    // While a modal dialog is open it blocks the icon's clicks, and it would
    // stay minimised out of reach: the window stays minimised with it, in the
    // taskbar, where both come back together.
    if (QApplication::activeModalWidget())
        return;

    // A window hidden with no icon could never be brought back, and the
    // meeting record with it: without one it stays minimised in the taskbar.
    TrayIcon *icon = m_services.tray;
    if (!icon || !icon->available() || !icon->add(trayIconData))
        return;
    m_trayIconShown = true;
    hideOwnWindows();
    hide();
}

void Form1::hideOwnWindows()
{
    // They stay in use while the main window is in the tray (the roster's
    // roll call goes on); kept to be shown again with it.
    m_windowsInTray.clear();
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        const Qt::WindowType type = child->windowType();
        if (child->isWindow() && child->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            m_windowsInTray.append(child);
    }
}

void Form1::showOwnWindowsAgain()
{
    // A window manager may take a tool window off the screen with the
    // window it belongs to and not bring it back (openbox does), while Qt
    // still counts it shown: such a window is shown anew.
    const QList<QPointer<QWidget>> windows = std::exchange(m_windowsInTray, {});
    for (const QPointer<QWidget> &window : windows) {
        if (!window)
            continue;
        const QWindow *handle = window->windowHandle();
        if (window->isVisible() && handle && handle->isExposed())
            continue;
        window->hide();
        window->show();
    }
}

void Form1::trayNotified(TrayNotification notification)
{
    switch (notification) {
    case TrayNotification::DoubleClick:
        showMainWindow->trigger();
        break;
    case TrayNotification::RightClick:
        tray->popup(QCursor::pos());
        break;
    case TrayNotification::Click:
    case TrayNotification::MiddleClick:
    case TrayNotification::Other:
        // A double click's first press arrives as a click: it must do nothing.
        break;
    }
}

void Form1::showMainWindowClicked()
{
    if (m_services.tray)
        m_services.tray->remove();
    m_trayIconShown = false;
    restoreMainWindow();
}

void Form1::watchNotificationArea()
{
    // When the notification area goes away (its host ends) while the window
    // hides behind the icon, nothing could bring the window back: it comes
    // back at once instead.
    if (m_trayIconShown && isHidden() && !m_services.tray->available())
        showMainWindowClicked();
}

} // namespace quorix
