#!/usr/bin/env bash
# The end-to-end tests' one wait, poll_until, and the window waits built on
# it, against what broke a CI run: xdotool meeting an X error (a window
# destroyed while it searched) once or a few times before it finds the
# window. A stand-in xdotool on PATH fails with Xlib's own message a given
# number of times, then answers. No display is needed.
set -euo pipefail

out="$(mktemp -d "${TMPDIR:-/tmp}/quorix-poll-until.XXXXXX")"
trap 'rm -rf "$out"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
unset DISPLAY

failures=0
check() {
    if "${@:2}"; then
        echo "ok: $1"
    else
        echo "FAILED: $1" >&2
        failures=$((failures + 1))
    fi
}

x_error='X Error of failed request:  BadWindow (invalid Window parameter)'

# A command that meets an X error the first $1 times (counted in a file)
# and succeeds after.
calls="$out/calls"
flaky() {
    local n
    n=$(($(cat "$calls" 2>/dev/null || echo 0) + 1))
    echo "$n" >"$calls"
    if [ "$n" -le "$1" ]; then
        echo "$x_error" >&2
        return 1
    fi
}
elapsed_since() { echo $(((${EPOCHREALTIME/[.,]/} - $1) / 1000)); } # in ms

# Survives X errors: five failures, then success on the sixth try.
rm -f "$calls"
check "succeeds after five X errors" poll_until 30 flaky 5
check "tried exactly until it succeeded" [ "$(cat "$calls")" -eq 6 ]

# A command that succeeds at once runs once.
rm -f "$calls"
check "succeeds at once" poll_until 30 flaky 0
check "one try only" [ "$(cat "$calls")" -eq 1 ]

# Never succeeds: fails, at the deadline and not before, and shows the last
# error.
rm -f "$calls"
start=${EPOCHREALTIME/[.,]/}
status=0
poll_until 3 flaky 1000000 2>"$out/stderr" || status=$?
took=$(elapsed_since "$start")
check "fails when the command never succeeds" [ "$status" -eq 1 ]
check "not before the deadline (${took} ms)" [ "$took" -ge 3000 ]
check "gives up in the end (${took} ms)" [ "$took" -lt 30000 ]
check "tried again and again until then" [ "$(cat "$calls")" -ge 3 ]
check "shows the last error" grep -qF "$x_error" "$out/stderr"

# The command runs in the calling shell: what it sets stays set.
tries=0
count_to_three() {
    tries=$((tries + 1))
    [ "$tries" -ge 3 ]
}
check "runs in the calling shell" poll_until 30 count_to_three
check "its variables stay set" [ "$tries" -eq 3 ]

# A poll inside a polled command keeps its own errors: the outer one's
# last error is still shown.
inner_then_fail() {
    poll_until 30 flaky 0
    echo "outer error" >&2
    return 1
}
rm -f "$calls"
poll_until 1 inner_then_fail 2>"$out/stderr" || true
check "a nested poll leaves the outer errors" grep -qF "outer error" "$out/stderr"

# The window waits, with xdotool meeting X errors first. The stand-in
# answers `search` with a window id and `getactivewindow` likewise.
mkdir -p "$out/bin"
cat >"$out/bin/xdotool" <<EOF
#!/usr/bin/env bash
n=\$((\$(cat "$out/xdotool-calls" 2>/dev/null || echo 0) + 1))
echo "\$n" >"$out/xdotool-calls"
if [ "\$n" -le "\$(cat "$out/xdotool-errors")" ]; then
    echo "$x_error" >&2
    exit 1
fi
case "\$1" in
search) [ -f "$out/window-shown" ] && echo 4194310 || exit 1 ;;
getactivewindow) echo 4194310 ;;
esac
EOF
chmod +x "$out/bin/xdotool"
PATH="$out/bin:$PATH"
xdotool_errors() { echo "$1" >"$out/xdotool-errors"; rm -f "$out/xdotool-calls"; }

# The failure of the CI run: the window is there, the first searches meet
# X errors. wait_window must find it all the same.
touch "$out/window-shown"
xdotool_errors 4
found="$(wait_window 'Quorix Quorix1\.20' 30)" || found=""
check "wait_window finds the window after four X errors" [ "$found" = 4194310 ]

# A window that shows only later is waited for.
rm -f "$out/window-shown"
xdotool_errors 0
(sleep 2 && touch "$out/window-shown") &
found="$(wait_window 'Quorix Quorix1\.20' 30)" || found=""
check "wait_window waits for a window that shows later" [ "$found" = 4194310 ]
wait

# A search that meets an X error says nothing of the window: window_gone
# must not take it for the window's going.
touch "$out/window-shown"
xdotool_errors 1000000
status=0
window_gone 'Quorix' 2 2>/dev/null || status=$?
check "X errors are not a window gone" [ "$status" -ne 0 ]
rm -f "$out/window-shown"
xdotool_errors 3
check "a window gone after X errors is gone" window_gone 'Quorix' 30

# activate asks again while the window manager has not given the keyboard.
xdotool_errors 3
check "activate after X errors" try_activate 4194310

[ "$failures" -eq 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "poll_until: passed"
