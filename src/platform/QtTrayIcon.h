#pragma once

#include "platform/Module1.h"

#include <QElapsedTimer>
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

    // Notification areas that speak D-Bus report every left click as a
    // click and never a double click: a click that follows another within
    // the double-click time is one. `lastClick` is when the last unpaired
    // click came (-1 for none), in milliseconds like `now`.
    static TrayNotification pairClicks(
        TrayNotification notification, qint64 now, qint64 &lastClick, int doubleClickInterval);

    // Gives the icon the record's picture and tip.
    static void showRecord(QSystemTrayIcon &icon, const TrayIconData &data);

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::function<void(TrayNotification)> m_notify;
    QElapsedTimer m_clock;
    qint64 m_lastClick = -1;
};

} // namespace quorix
