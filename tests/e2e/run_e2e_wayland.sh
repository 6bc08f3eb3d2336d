#!/usr/bin/env bash
# Quorix on a Wayland desktop that offers X11 as well, with no platform
# chosen: a headless weston with XWayland stands in for GNOME's or KDE's
# session (WAYLAND_DISPLAY, DISPLAY and XDG_SESSION_TYPE=wayland set,
# QT_QPA_PLATFORM unset). Weston's headless seat has no keyboard or pointer
# (XTest input stops its XWayland), so the program is worked through the
# accessibility bus, as a screen reader works it.
#   x11:   the program runs on X11 (an X client, Qt's xcb platform loaded),
#          and what the screen reader hears is what the windows show.
#   above: the large display stays above a window mapped after it. This
#          runs in a headless mutter, GNOME's own compositor, where it is
#          installed: weston's X window manager offers no stay-on-top, so
#          there no X11 program can have it, and the test reports itself
#          skipped.
set -euo pipefail

program="$1"
out="$2"
mode="${3:-x11}"
# A data folder of its own: no recovery copy of another run is offered here.
export XDG_DATA_HOME="$out/data"
rm -rf "$XDG_DATA_HOME"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The waits and window helpers (its failure and skip are this test's own).
source "$here/e2e_common.sh"

skip() {
    echo "SKIP: $*"
    exit 77
}

for tool in Xwayland dbus-run-session xdotool xprop xwininfo xmessage import; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
# Without Qt's Wayland platform Qt could not pick Wayland anyway.
compgen -G '/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so' >/dev/null ||
    skip "qt6-wayland is not installed"

# A session bus of its own, for the accessibility bus.
if [ -z "${QUORIX_E2E_SESSION_BUS:-}" ]; then
    exec dbus-run-session -- env QUORIX_E2E_SESSION_BUS=1 bash "${BASH_SOURCE[0]}" "$@"
fi

runtime="$(mktemp -d "${TMPDIR:-/tmp}/quorix-wayland.XXXXXX")"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
: >"$out/program.log"

fail() {
    echo "FAIL: $*" >&2
    echo "--- compositor log ---" >&2
    tail -n 20 "$runtime/compositor.log" >&2 || true
    echo "--- program log ---" >&2
    tail -n 20 "$out/program.log" >&2 || true
    exit 1
}

cleanup() {
    for pid in ${other_pid:-} ${program_pid:-} ${compositor_pid:-} ${bus_pid:-}; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus_pid=$!

socket="quorix-e2e-$$"
compositor=weston
if [ "$mode" = above ] && command -v mutter >/dev/null 2>&1; then
    compositor=mutter
fi
command -v "$compositor" >/dev/null 2>&1 || skip "$compositor is not installed"
x_display=""
case "$compositor" in
weston)
    weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1366 --height=768 \
        --idle-time=0 --log="$runtime/compositor.log" >/dev/null 2>&1 &
    compositor_pid=$!
    weston_named_display() {
        x_display="$(grep -o 'xserver listening on display :[0-9]*' "$runtime/compositor.log" 2>/dev/null |
            grep -o ':[0-9]*' || true)"
        [ -n "$x_display" ] || ended "$compositor_pid"
    }
    poll_until 60 weston_named_display || true
    ;;
mutter)
    mutter --wayland --headless --virtual-monitor 1366x768 --wayland-display="$socket" \
        >"$runtime/compositor.log" 2>&1 &
    compositor_pid=$!
    mutter_named_display() {
        x_display="$(grep -o 'Using public X11 display :[0-9]*' "$runtime/compositor.log" 2>/dev/null |
            grep -o ':[0-9]*' || true)"
        auth="$(ls "$runtime"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1 || true)"
        { [ -n "$x_display" ] && [ -n "$auth" ]; } || ended "$compositor_pid"
    }
    poll_until 60 mutter_named_display || true
    # Mutter's XWayland lets in only the clients that hold its cookie, as a
    # GNOME session's programs do.
    export XAUTHORITY="${auth:-}"
    ;;
esac
if [ -z "$x_display" ]; then
    echo "$compositor's log:"
    cat "$runtime/compositor.log" 2>/dev/null || true
    skip "$compositor's headless backend with XWayland did not start here"
fi
# XWayland may take a moment after its display is named.
x_answers() { DISPLAY="$x_display" xprop -root >/dev/null; }
poll_until 30 x_answers || true
echo "$compositor on Wayland socket $socket, XWayland on $x_display"

# The session a GNOME or KDE desktop on Wayland gives its programs.
export WAYLAND_DISPLAY="$socket" DISPLAY="$x_display" XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >>"$out/program.log" 2>&1 &
program_pid=$!

# Found by an X client on XWayland's display: the window is an X window.
window="$(poll_until 60 first_window --name '^Quorix Quorix1\.20$')" ||
    fail "no X window captioned 'Quorix Quorix1.20' on $x_display"
grep -q 'libqxcb\.so' "/proc/$program_pid/maps" || fail "Qt's xcb platform is not loaded"
if grep -q 'libqwayland' "/proc/$program_pid/maps"; then
    fail "Qt's Wayland platform is loaded"
fi
echo "runs on X11: window $window on $x_display, libqxcb loaded, no Wayland platform"

atspi() { timeout 60 /usr/bin/python3 "$here/atspi_quorix.py" "$@"; }

# The program on the accessibility bus, then the button pressed there.
poll_until 60 atspi present || fail "Quorix is not on the accessibility bus"
atspi press 以大标题显示时间 || fail "could not press 以大标题显示时间 through the accessibility bus"
display="$(poll_until 30 first_window --onlyvisible --name '^ $')" || fail "以大标题显示时间 showed no large display"
import -window "$window" "$out/main-window.png" 2>/dev/null || true
import -window "$display" "$out/large-display.png" 2>/dev/null || true

# The window manager's frame around a client: its ancestor just below the root.
frame_of() {
    local id parent root
    id="$(printf '0x%x' "$1")"
    root="$(xwininfo -root | awk '/Window id:/ { print $4; exit }')"
    while :; do
        parent="$(xwininfo -id "$id" -children | awk '/Parent window id:/ { print $4; exit }')"
        [ "$parent" = "$root" ] && { echo "$id"; return; }
        id="$parent"
    done
}
# Top first, as xwininfo lists the root's children.
stacking() { xwininfo -root -children | awk '/^ +0x/ { print $1 }'; }
place_in_stack() { stacking | grep -n -x "$1" | cut -d: -f1; }

case "$mode" in
x11)
    # The clock's labels show dashes until its first tick, which a loaded
    # machine may take a while to reach.
    poll_until 30 atspi dated || fail "the clock never showed the date and the time on the accessibility bus"
    atspi check || fail "what the screen reader hears is not what the windows show"
    # Where the X server does not answer, the program starts on Wayland
    # rather than stopping.
    DISPLAY="$runtime/no-x-server:0" "$program" >>"$out/program.log" 2>&1 &
    fallback_pid=$!
    on_wayland=""
    wayland_loaded_or_ended() {
        grep -c 'libqwayland' "/proc/$fallback_pid/maps" >/dev/null && on_wayland=yes && return 0
        ended "$fallback_pid"
    }
    poll_until 60 wayland_loaded_or_ended || true
    # That it keeps running cannot be waited for: a second to end in.
    sleep 1
    kill -0 "$fallback_pid" 2>/dev/null || fail "without an X server the program did not keep running"
    kill "$fallback_pid"
    [ -n "$on_wayland" ] || fail "without an X server the program did not fall back to Wayland"
    echo "without an X server: runs on Wayland"
    ;;
above)
    supported="$(xprop -root _NET_SUPPORTED 2>/dev/null || true)"
    xmessage -geometry 900x400+100+100 "另一个窗口" >/dev/null 2>&1 &
    other_pid=$!
    other="$(poll_until 60 first_window --onlyvisible --name '^xmessage$')" || fail "the other window did not show"
    # Framed by the window manager: its frame, not itself, is a child of the root.
    framed() { [ "$(frame_of "$1")" != "$(printf '0x%x' "$1")" ]; }
    poll_until 30 framed "$other" || fail "the other window got no frame"
    display_frame="$(frame_of "$display")"
    other_frame="$(frame_of "$other")"
    display_place="$(place_in_stack "$display_frame")"
    other_place="$(place_in_stack "$other_frame")"
    echo "stacking, top first: large display's frame $display_frame at $display_place," \
        "the other window's frame $other_frame at $other_place"
    echo "large display's _NET_WM_STATE: $(xprop -id "$display" _NET_WM_STATE)"
    if ! grep -q '_NET_WM_STATE_ABOVE' <<<"$supported"; then
        echo "the window manager's ${supported:-_NET_SUPPORTED: (none)}"
        skip "the compositor's X window manager offers no _NET_WM_STATE_ABOVE: no X11 window can stay above others here"
    fi
    [ "$display_place" -lt "$other_place" ] || fail "a window mapped later covers the large display"
    echo "the large display stays above the window mapped after it"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS"
