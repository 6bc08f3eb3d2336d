#include "platform/QtTrayIcon.h"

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

bool QtTrayIcon::add(const TrayIconData &data)
{
    // Workaround: with no notification area QSystemTrayIcon::show() shows
    // nothing while isVisible() still says true, so ask the desktop first.
    if (!available())
        return false;
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(
            m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(), [this](QSystemTrayIcon::ActivationReason reason) {
                // A copy, as the receiver may hand in a new record meanwhile.
                const auto notify = m_notify;
                if (notify)
                    notify(notification(reason));
            });
    }
    m_notify = data.notify;
    m_icon->setIcon(data.icon);
    m_icon->setToolTip(data.tip);
    m_icon->show();
    return m_icon->isVisible();
}

void QtTrayIcon::remove()
{
    if (m_icon)
        m_icon->hide();
}

} // namespace quorix
