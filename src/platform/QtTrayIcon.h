#pragma once

#include "platform/Module1.h"

#include <QSystemTrayIcon>

#include <memory>

namespace quorix {

// The tray icon as QSystemTrayIcon shows it. The icon is made on the first
// add, once the application exists, and leaves the notification area when
// this object goes at the end of the run.
class QtTrayIcon final : public TrayIcon {
public:
    QtTrayIcon();
    ~QtTrayIcon() override;

    bool available() const override;
    bool add(const TrayIconData &data) override;
    void remove() override;

    // How Qt's activation reasons read as the icon's notifications.
    static TrayNotification notification(QSystemTrayIcon::ActivationReason reason);

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::function<void(TrayNotification)> m_notify;
};

} // namespace quorix
