#pragma once

#include <QByteArray>

#include <functional>

namespace quorix {

// Reads one environment variable; empty when it is not set.
using Environment = std::function<QByteArray(const char *name)>;

// The window system Quorix asks Qt for: X11 ("xcb", falling back to
// Wayland should the X server not answer) where the session is a Wayland
// one that offers X11 as well (XWayland: DISPLAY is set) and the user has
// chosen no platform (QT_QPA_PLATFORM unset, no -platform argument). On
// Wayland a window can neither keep itself above the others nor place or
// move itself, which the large display needs. Empty: leave it to Qt.
QByteArray preferredPlatform(const Environment &environment, int argc, const char *const *argv);

// Sets QT_QPA_PLATFORM to the preferred platform, if any. Called before the
// QApplication exists.
void choosePlatform(int argc, const char *const *argv);

} // namespace quorix
