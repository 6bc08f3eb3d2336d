# Shared by the end-to-end scripts, which set `program` and `out` (the
# run's output folder, made anew here) first: the virtual display's helpers, a failure that keeps a screenshot, and
# starting the program and finding its main window by the caption, and the
# window, dialog and picture helpers that several scripts use. Every wait
# goes through poll_until (tools/common.sh, with the virtual display). The Windows tests source it too, for the waits
# (run_e2e_wine.sh with `out` set, check_installer.sh without).
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/common.sh"

fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && [ -n "${out:-}" ] && import -window root "$out/failure.png" 2>/dev/null &&
        echo "screenshot: $out/failure.png" >&2
    exit 1
}

# A command that ends the test through set -e says which it was.
trap 'echo "FAIL: \"$BASH_COMMAND\" ended with status $? (line $LINENO)" >&2' ERR

if [ -n "${out:-}" ]; then
    # The run's output folder, made anew: nothing in it is from another run.
    rm -rf "$out"
    mkdir -p "$out"
    # What the program prints, from every start of this run.
    : >"$out/program.log"

    # The program's data folder (its crash-recovery snapshot) is this run's
    # own: no test sees a snapshot that another left.
    export XDG_DATA_HOME="$out/data"
fi

# For the runs that hear the program as a screen reader does (AT-SPI),
# before the virtual display: the script again ($1 names the run, the rest
# are the script's arguments) on a session bus of its own, and an
# accessibility bus on it whose socket is in a runtime folder of this run's
# own, so that no other run's bus (of this test or another) is met or
# removed. The programs the run starts go in `pids`; they, the bus and the
# virtual display end with the script. atspi asks the bus (atspi_roster.py).
own_accessibility_bus() {
    local name="$1"
    shift
    if [ -z "${QUORIX_E2E_SESSION_BUS:-}" ]; then
        exec dbus-run-session -- env QUORIX_E2E_SESSION_BUS=1 bash "${BASH_SOURCE[-1]}" "$@"
    fi
    runtime="$(mktemp -d "${TMPDIR:-/tmp}/quorix-$name.XXXXXX")"
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR="$runtime"
    pids=()
    trap end_accessibility_run EXIT
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    bus_pid=$!
}
end_accessibility_run() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null || true
    stop_virtual_display
    rm -rf "$runtime"
}
atspi() { timeout 60 /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_roster.py" "$@"; }

# Prints the first window that `xdotool search` finds with these options;
# fails when there is none (or xdotool met an X error on the way).
first_window() {
    local id
    id="$(xdotool search "$@" | head -n 1)" || true
    [ -n "$id" ] && echo "$id"
}

# Whether no visible window's whole caption matches $1. A search that met
# an X error says nothing (it wrote to stderr), so it is no answer either.
no_window() {
    local found
    found="$(xdotool search --onlyvisible --name "^$1\$" 2>&1)" && return 1
    [ -z "$found" ]
}

# Starts the program on the virtual display; sets program_pid and window.
start_quorix() {
    QT_QPA_PLATFORM=xcb "$program" >>"$out/program.log" 2>&1 &
    program_pid=$!
    window="$(poll_until 60 first_window --name '^Quorix Quorix1\.20$')" ||
        fail "no window captioned 'Quorix Quorix1.20'"
}

# The run's end: the program and the virtual display stopped.
stop_program_and_display() {
    kill "${program_pid:-}" 2>/dev/null || true
    stop_virtual_display
}
# A virtual display of the run's own (the screen's size and Xvfb's options,
# if any), gone with the program when the script ends.
open_display() {
    trap stop_program_and_display EXIT
    start_virtual_display "$@"
}
# A home of the run's own, whose documents folder the file dialogs open in
# while there is no file yet.
use_own_home() {
    export HOME="$out/home"
    mkdir -p "$HOME/Documents"
}

# The main window maximised, and a window's size, place and states.
is_maximised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
geometry_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
place_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p'; }
has_state() { xprop -id "$1" _NET_WM_STATE | grep -q "$2"; }

# A window's frame as "left top width height": its inside's place on the
# root, widened by the frame the window manager drew around it.
frame_of() {
    local left top width height fl fr ft fb
    left="$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { print $4 }')"
    top="$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ { print $4 }')"
    read -r width height <<<"$(xwininfo -id "$1" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }')"
    read -r fl fr ft fb <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)"
    echo "$((left - ${fl:-0})) $((top - ${ft:-0})) $((width + ${fl:-0} + ${fr:-0})) $((height + ${ft:-0} + ${fb:-0}))"
}
# The large display ($display) at a size and place, waited for; the caller's
# alive() says first whether the program has ended.
display_is() { [ "$(geometry_of "$display")" = "$1" ] && [ "$(place_of "$display")" = "$2" ]; }
wait_display() {
    poll_until 30 display_is "$1" "$2" && return 0
    alive "$3"
    fail "$3: the display is $(geometry_of "$display") at $(place_of "$display"), not $1 at $2"
}
# A double click on the display's background, right of the seconds; full
# screen, on the time itself.
double_click_display() {
    xdotool mousemove --window "$display" 700 46
    xdotool click --repeat 2 --delay 60 1
}
# The display's menu is a window that the window manager does not frame.
menu_window() {
    local id
    for id in $(xdotool search --onlyvisible --class '^Quorix$'); do
        if xwininfo -id "$id" | grep -q 'Override Redirect State: yes'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
menu_closed() { ! menu_window >/dev/null; }
main_window_width() { xwininfo -id "$window" | awk '/Width:/ { print $2 }'; }

# Starts the program and waits for its window, maximised, to have the
# keyboard.
start_maximised() {
    start_quorix
    poll_until 60 is_maximised || fail "main window is not maximised"
    activate "$window"
}

# Waits for a visible window whose whole caption matches; prints its id.
wait_window() {
    local id
    id="$(poll_until "${2:-60}" first_window --onlyvisible --name "^$1\$")" || fail "no window captioned '$1'"
    echo "$id"
}

window_gone() { poll_until "${2:-30}" no_window "$1"; }

# Whether window $1 has the keyboard.
is_active() {
    local active
    active="$(xdotool getactivewindow)" && [ "$((active))" -eq "$(($1))" ]
}
keyboard_is_with_main_window() { is_active "$window"; }
activate_once() { xdotool windowactivate "$1" && poll_until 2 is_active "$1"; }
# Gives window $1 the keyboard, asking the window manager again while it
# has not: try_activate says whether it did within 30 s, activate fails
# the test when not.
try_activate() { poll_until 30 activate_once "$1"; }
activate() {
    [ -n "$1" ] || fail "no window to give the keyboard to"
    try_activate "$1" || fail "window $1 did not take the keyboard"
}

# Whether window $1 stands above window $2 in the window manager's
# stacking order (a window it does not list stands below all).
stands_above() {
    local i=0 id upper=-1 lower=-1
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
        [ "$((id))" -eq "$(($1))" ] && upper=$i
        [ "$((id))" -eq "$(($2))" ] && lower=$i
        i=$((i + 1))
    done
    [ "$upper" -gt "$lower" ]
}

# Whether process $1 has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }
# Waits for process $1 to end and fails unless it ended with status 0.
ends_cleanly() {
    poll_until 30 ended "$1" || fail "process $1 did not end"
    wait "$1" || fail "process $1 ended with status $?"
}
# Ends the program through the closing question (the record changed),
# answering No.
close_without_saving() {
    activate "$window"
    xdotool key --clearmodifiers ctrl+x
    activate "$(wait_window 'Quorix')"
    xdotool key n
    poll_until 30 ended "$program_pid" || fail "the program did not end"
    wait "$program_pid" || fail "program exited with status $?"
    program_pid=
}

# Whether the clipboard holds the text $1 (xclip serves it once it does).
clipboard_holds() { [ "$(xclip -o -selection clipboard)" = "$1" ]; }

# Copies all of the focused box (Ctrl+A, Ctrl+C) and prints it. The
# clipboard holds a marker first, so the copy is waited for, not guessed.
copied_marker="quorix-e2e: nothing copied yet"
clipboard_changed() { ! clipboard_holds "$copied_marker"; }
copy_all() {
    # xclip stays to serve the marker until a copy takes the clipboard: not
    # on this command's output, which the caller may be reading.
    printf '%s' "$copied_marker" | xclip -i -selection clipboard >/dev/null 2>&1
    poll_until 30 clipboard_holds "$copied_marker" || fail "the clipboard did not take the marker"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    poll_until 30 clipboard_changed || true
    xclip -o -selection clipboard 2>/dev/null || true
}

# Whether a file is there and not empty.
has_bytes() { [ -s "$1" ]; }

# Types a path into a file dialog's name box and confirms it. Qt's name box
# may show a completion list, which takes a Return for itself: while the
# dialog stays, has the keyboard and shows no list, it gets another Return,
# two seconds after the last (a dialog slow to close is not pressed twice).
enter_path() {
    local title="$1" path="$2" dialog
    dialog="$(first_window --onlyvisible --name "^$title\$")" || fail "no dialog '$title'"
    xdotool type --delay 20 "$path"
    xdotool key Return
    returned_at=${EPOCHREALTIME/[.,]/}
    poll_until 60 path_taken "$title" "$dialog" || fail "the dialog '$title' did not close"
}
# Opens a file through 加载记录's dialog (Ctrl+O in the window that has the
# keyboard), typing its path.
open_with_dialog() {
    xdotool key --clearmodifiers ctrl+o
    activate "$(wait_window '打开文件')"
    enter_path '打开文件' "$1"
}
path_taken() {
    no_window "$1" && return 0
    if [ $((${EPOCHREALTIME/[.,]/} - returned_at)) -ge 2000000 ] && is_active "$2" && ! menu_open; then
        xdotool key Return
        returned_at=${EPOCHREALTIME/[.,]/}
    fi
    return 1
}

# Whether a menu is open: a shown window that the window manager does not
# manage (override-redirect), as menus and other popups are, larger than
# the window manager's own 1 x 1 one. (Qt's window type for a menu shown a
# second time says only "normal".)
menu_open() {
    local id info
    for id in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
        info="$(xwininfo -id "$id")"
        [[ "$info" == *"Map State: IsViewable"* && "$info" == *"Override Redirect State: yes"* ]] || continue
        [ "$(awk '/^ *Width:/ { print $2 }' <<<"$info")" -gt 1 ] && return 0
    done
    return 1
}
no_menu_open() { ! menu_open; }
# Opens a menu by its key ($1, e.g. alt+o) and, once it is open, chooses
# the item whose access key is $2.
choose_from_menu() {
    xdotool key "$1"
    poll_until 30 menu_open || fail "$1 opened no menu"
    xdotool key "$2"
    poll_until 30 no_menu_open || fail "the menu stayed open after $2"
}

# Whether the pointer is over window $1 (its inside, frame left out).
pointer_over() {
    local X Y WIDTH HEIGHT WINDOW SCREEN px py
    eval "$(xdotool getmouselocation --shell)"
    px=$X py=$Y
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$px" -ge "$X" ] && [ "$px" -lt $((X + WIDTH)) ] && [ "$py" -ge "$Y" ] && [ "$py" -lt $((Y + HEIGHT)) ]
}

# The large display has a title bar without text (one blank).
visible_display() { xdotool search --onlyvisible --name '^ $' 2>/dev/null | head -n 1 || true; }
display_shown() { first_window --onlyvisible --name '^ $' >/dev/null; }
display_hidden() { no_window ' '; }

pixels() { convert "$1" rgb:- | md5sum | cut -d' ' -f1; }

# Window-relative pixel places (15 twips a pixel) below the menu bar.
# The program takes what follows (keys) after the click, in order.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
