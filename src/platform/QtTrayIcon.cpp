/*
 * Shows one QSystemTrayIcon and turns its activations into the program's notifications. The first
 * add that finds a notification area creates the icon and connects its signal; later ones only
 * swap the receiver, picture and tip. Each activation passes through notification and then
 * pairClicks before it reaches the receiver.
 */
#include "platform/QtTrayIcon.h"

#include <QApplication>

namespace quorix {

QtTrayIcon::QtTrayIcon() = default;

QtTrayIcon::~QtTrayIcon()
{
    remove();
}

bool QtTrayIcon::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

TrayNotification QtTrayIcon::notification(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayNotification::Click;
    case QSystemTrayIcon::DoubleClick:
        return TrayNotification::DoubleClick;
    case QSystemTrayIcon::Context:
        return TrayNotification::RightClick;
    case QSystemTrayIcon::MiddleClick:
        return TrayNotification::MiddleClick;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return TrayNotification::Other;
}

TrayNotification QtTrayIcon::pairClicks(
    TrayNotification notification, qint64 now, qint64 &lastClick, int doubleClickInterval)
{
    // Any other notification breaks a pending pair: a click, a right click and a click stay two
    // single clicks.
    if (notification != TrayNotification::Click) {
        lastClick = -1;
        return notification;
    }
    // With an interval of 400, clicks at 1000, 1300 and 1500 give Click, DoubleClick, Click: the
    // reset to -1 keeps the third from pairing with the second.
    if (lastClick >= 0 && now - lastClick <= doubleClickInterval) {
        lastClick = -1;
        return TrayNotification::DoubleClick;
    }
    lastClick = now;
    return TrayNotification::Click;
}

bool QtTrayIcon::add(const TrayIconData &data)
{
    // Workaround: with no notification area QSystemTrayIcon::show() shows
    // nothing while isVisible() still says true, so ask the desktop first.
    if (!available())
        return false;
    if (!m_icon) {
        m_clock.start();
        m_icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(
            m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(), [this](QSystemTrayIcon::ActivationReason reason) {
                // A copy, as the receiver may hand in a new record meanwhile.
                const auto notify = m_notify;
                const TrayNotification paired = pairClicks(
                    notification(reason), m_clock.elapsed(), m_lastClick, QApplication::doubleClickInterval());
                if (notify)
                    notify(paired);
            });
    }
    // The connected lambda reads m_notify when it fires, so a new receiver needs no new
    // connection.
    m_notify = data.notify;
    showRecord(*m_icon, data);
    m_icon->show();
    return m_icon->isVisible();
}

void QtTrayIcon::showRecord(QSystemTrayIcon &icon, const TrayIconData &data)
{
    icon.setIcon(data.icon);
    icon.setToolTip(data.tip);
}

void QtTrayIcon::remove()
{
    // The icon and its connection stay for the next add; before the first add there is nothing to
    // hide.
    if (m_icon)
        m_icon->hide();
}

} // namespace quorix
