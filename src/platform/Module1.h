#pragma once

#include <QIcon>
#include <QString>

#include <functional>

namespace quorix {

// What the notification area reports of the mouse on the icon. A double
// click always comes after the Click of its first press.
enum class TrayNotification {
    Click,
    DoubleClick,
    RightClick,
    MiddleClick,
    Other,
};

// The tray record: what the icon shows, and where its notifications go.
// The main window fills it each time it goes to the tray.
struct TrayIconData {
    QIcon icon;
    QString tip;
    std::function<void(TrayNotification)> notify;
};

// The icon in the desktop's notification area that stands in for the main
// window while the window is hidden. There is at most one such icon.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // Whether the desktop has a notification area that can hold the icon.
    virtual bool available() const = 0;

    // Shows the icon the record describes; when it already shows, it takes
    // the record's picture, tip and receiver and stays the one icon. True
    // when the icon shows afterwards.
    virtual bool add(const TrayIconData &data) = 0;

    // Takes the icon out of the notification area; nothing when none shows.
    virtual void remove() = 0;
};

} // namespace quorix
