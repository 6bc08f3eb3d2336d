#include "platform/PlatformChoice.h"

#include <QtGlobal>

#include <cstring>

namespace quorix {

namespace {

// Qt reads "-platform NAME", also spelt with two dashes, and ignores a
// "-platform" with nothing after it.
bool platformArgumentGiven(int argc, const char *const *argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (!argv[i])
            continue;
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

} // namespace

QByteArray preferredPlatform(const Environment &environment, int argc, const char *const *argv)
{
    // Qt takes an empty QT_QPA_PLATFORM as unset.
    if (!environment("QT_QPA_PLATFORM").isEmpty() || platformArgumentGiven(argc, argv))
        return {};
    if (environment("DISPLAY").isEmpty())
        return {};
    const bool wayland =
        !environment("WAYLAND_DISPLAY").isEmpty() || environment("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (!wayland)
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

void choosePlatform(int argc, const char *const *argv)
{
    const QByteArray platform = preferredPlatform([](const char *name) { return qgetenv(name); }, argc, argv);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace quorix
