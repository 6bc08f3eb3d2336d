# Shared by the end-to-end scripts, which set `program` and `out` first:
# the virtual display's helpers, a failure that keeps a screenshot, and
# starting the program and finding its main window by the caption, and the
# window, dialog and picture helpers that several scripts use.
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/common.sh"

fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null && echo "screenshot: $out/failure.png" >&2
    exit 1
}

# What the program prints, from every start of this run.
: >"$out/program.log"

# The program's data folder (its crash-recovery snapshot) is this run's
# own: no test sees a snapshot that another left.
export XDG_DATA_HOME="$out/data"
rm -rf "$XDG_DATA_HOME"

# Starts the program on the virtual display; sets program_pid and window.
start_quorix() {
    QT_QPA_PLATFORM=xcb "$program" >>"$out/program.log" 2>&1 &
    program_pid=$!
    window="$(timeout 30 xdotool search --sync --name '^Quorix Quorix1\.20$' | head -n 1)" ||
        fail "no window captioned 'Quorix Quorix1.20'"
    [ -n "$window" ] || fail "no window captioned 'Quorix Quorix1.20'"
}

# Waits for a window whose whole caption matches; prints its id.
wait_window() {
    local id
    id="$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)" || true
    [ -n "$id" ] || fail "no window captioned '$1'"
    echo "$id"
}

window_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# Types a path into a file dialog's name box and confirms it. Qt's name box
# may show a completion list, which takes the first Return for itself.
enter_path() {
    local title="$1" path="$2"
    xdotool type --delay 20 "$path"
    sleep 0.3
    xdotool key Return
    sleep 0.5
    if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
        xdotool key Return
    fi
    window_gone "$title" || fail "the dialog '$title' did not close"
}

# The large display has a title bar without text (one blank).
visible_display() { xdotool search --onlyvisible --name '^ $' 2>/dev/null | head -n 1 || true; }

pixels() { convert "$1" rgb:- | md5sum | cut -d' ' -f1; }

# Window-relative pixel places (15 twips a pixel) below the menu bar.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }

# Runs a command until it succeeds or SECONDS have passed; X errors and
# windows that change under the command only make it try again.
poll_until() {
    local seconds="$1"; shift
    local deadline=$((SECONDS + seconds))
    until "$@" 2>/dev/null; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}
