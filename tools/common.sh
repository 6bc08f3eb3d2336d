# Shared by start.sh and test.sh: installs what is missing and builds.
set -euo pipefail

QUORIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUORIX_BUILD="${QUORIX_BUILD:-$QUORIX_ROOT/build}"

# What building and running the program needs.
QUORIX_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev qt6-qpa-plugins qt6-translations-l10n fonts-wqy-microhei pkg-config libcanberra-dev)
# The large display's two-screen test changes the offscreen platform's screens
# through Qt's platform interface, whose header comes with the private headers.
QUORIX_BUILD_PACKAGES+=(qt6-base-private-dev)
# The one formatting of the code, which the test command checks (tools/check_format.sh).
QUORIX_BUILD_PACKAGES+=(clang-format)
# What running it on a virtual display and the tests need besides.
QUORIX_DISPLAY_PACKAGES=(xvfb xauth xdotool x11-utils imagemagick openbox xclip trayer poppler-utils
    # The thirty-second beep heard through a sound server of the test's own.
    pulseaudio pulseaudio-utils sound-theme-freedesktop libcanberra-pulse)
# A projector plugged in and out: the screen split into monitors (xrandr).
QUORIX_DISPLAY_PACKAGES+=(x11-xserver-utils)
# The common CJK fonts the label tests try one by one.
QUORIX_DISPLAY_PACKAGES+=(fonts-noto-cjk fonts-arphic-uming)
# A colour emoji font, as desktops install it: the minutes must still print
# every emoji the window shows.
QUORIX_DISPLAY_PACKAGES+=(fonts-noto-color-emoji)
# A Wayland desktop with XWayland and the accessibility bus, for the tests
# that run the program as a screen reader and a Wayland session meet it.
QUORIX_WAYLAND_PACKAGES=(weston mutter xwayland qt6-wayland dbus at-spi2-core python3-pyatspi)
# What making the Debian package and judging it and the desktop files need.
QUORIX_PACKAGING_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin libxml2-utils debootstrap mount)
# What the Windows build (cross-compiled with mingw-w64), its installer and its tests under Wine need.
QUORIX_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 qt6-base-dev-tools dpkg-dev xz-utils nsis zip unzip wine wine64)
# Reading the icons and the manifest out of quorix.exe.
QUORIX_WINDOWS_PACKAGES+=(icoutils)
# The fonts the Wine prefix gets as a Chinese Windows has them (tests/windows/wine_common.sh).
QUORIX_WINDOWS_PACKAGES+=(fonts-noto-cjk fonts-wqy-microhei fonts-dejavu-core)
# The Chinese locale the console test's Wine prefix takes its code page 936 from.
QUORIX_WINDOWS_PACKAGES+=(locales)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "quorix: need root (or sudo) to run: $*" >&2
        return 1
    fi
}

# Installs only the packages that are not there yet, so a second run is quick.
install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "quorix: installing ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_quorix() {
    local generator=()
    if command -v ninja >/dev/null 2>&1; then
        generator=(-G Ninja)
    fi
    if [ ! -f "$QUORIX_BUILD/CMakeCache.txt" ]; then
        cmake -S "$QUORIX_ROOT" -B "$QUORIX_BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$QUORIX_BUILD" --parallel "$(nproc)"
}

# Runs a command until it succeeds or SECONDS have passed; X errors and
# windows that change under the command only make it try again. The
# command runs in this shell (it may set variables) and its output passes
# through; what its last try wrote to stderr is shown when the time is up.
poll_until() {
    local seconds="$1"; shift
    local deadline=$((${EPOCHREALTIME/[.,]/} + seconds * 1000000))
    # One file per shell and call depth: a poll inside a polled function
    # keeps its own.
    local errors="${TMPDIR:-/tmp}/quorix-poll-until.$BASHPID.${#FUNCNAME[@]}"
    until "$@" 2>"$errors"; do
        if [ "${EPOCHREALTIME/[.,]/}" -ge "$deadline" ]; then
            echo "poll_until: '$*' did not succeed in $seconds s" >&2
            [ -s "$errors" ] && { echo "its last errors:"; head -c 2000 "$errors"; } >&2
            rm -f "$errors"
            return 1
        fi
        sleep 0.2
    done
    rm -f "$errors"
}

# Whether a window manager runs on the display: it names its check window
# on the root (openbox does once it manages the screen).
window_manager_runs() { [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK)" == *"window id"* ]]; }
window_manager_ended() { ! kill -0 "$QUORIX_WM_PID" 2>/dev/null; }
window_manager_runs_or_ended() { window_manager_runs || window_manager_ended; }
# Waits until the window manager runs; one that ended first is reported with
# what it said, at once.
wait_for_window_manager() {
    poll_until 60 window_manager_runs_or_ended && window_manager_runs && return 0
    echo "quorix: the window manager did not start$(window_manager_ended && echo ' (it ended)'); it said:" \
        "$(cat "$QUORIX_WM_LOG" 2>/dev/null)" >&2
    return 1
}

# Starts Xvfb with a window manager on a free display, exports DISPLAY and
# returns once the window manager runs. An optional argument gives the
# screen size (default 1366x768); any further ones go to Xvfb.
# The caller stops them with stop_virtual_display.
start_virtual_display() {
    local screen="${1:-1366x768}"
    shift || true
    local fifo
    fifo="$(mktemp -u)"
    mkfifo "$fifo"
    # -noreset: otherwise the server resets each time its last client
    # leaves, forgetting what was set on it (the monitors xrandr makes), and
    # drops a client that connects at that moment. The check for the window
    # manager below is such a client, coming and going while openbox
    # connects, and openbox ended with "Failed to open the display" about
    # once in a hundred starts on a busy machine.
    Xvfb -displayfd 3 -noreset -screen 0 "${screen}x24" -nolisten tcp "$@" 3>"$fifo" >/dev/null 2>&1 &
    QUORIX_XVFB_PID=$!
    local number
    read -r -t 60 number <"$fifo" || { rm -f "$fifo"; echo "quorix: Xvfb did not start" >&2; return 1; }
    rm -f "$fifo"
    export DISPLAY=":$number"
    QUORIX_WM_LOG="$(mktemp "${TMPDIR:-/tmp}/quorix-openbox.XXXXXX")"
    openbox >"$QUORIX_WM_LOG" 2>&1 &
    QUORIX_WM_PID=$!
    wait_for_window_manager
}

stop_virtual_display() {
    [ -n "${QUORIX_WM_PID:-}" ] && kill "$QUORIX_WM_PID" 2>/dev/null || true
    [ -n "${QUORIX_XVFB_PID:-}" ] && kill "$QUORIX_XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    [ -n "${QUORIX_WM_LOG:-}" ] && rm -f "$QUORIX_WM_LOG" || true
}
