#!/usr/bin/env bash
# The program's other windows while the large display fills the screen, on a
# 1920 x 1080 virtual screen with openbox: the save and open dialogs
# (Ctrl+S, Ctrl+O), the print preview (Ctrl+P) and the save dialog after 是
# in the closing question each stand above the display in the window
# manager's stacking order and have the keyboard, and the display stays
# full behind them. F11 in the main window takes the display to its own size
# and back. Minimised and shown again by 以大标题显示时间 or 开始, the display
# leaves the keyboard with the main window.
set -euo pipefail

program="$1"
out="$2"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

open_display 1920x1080
use_own_home
start_maximised

visible_display_found() {
    display="$(visible_display)"
    [ -n "$display" ]
}

# A place in the timer frame, whose left the layout puts 2532 + 200 twips
# inside the window's width, 120 twips from the top, below a menu bar of
# some 25 pixels.
click_timer() {
    local x y
    x=$(((($(main_window_width)) * 15 - 2532 - 200 + $1) / 15))
    y=$(((120 + $2) / 15 + 25))
    xdotool mousemove --window "$window" "$x" "$y" click 1
}
show_display() { click_timer $((360 + 966)) $((3360 + 186)); }
type_into() {
    click_timer "$1" "$2"
    xdotool key ctrl+a
    xdotool type --delay 80 "$3"
}

full_screen() {
    [ "$(geometry_of "$display")" = "1920x1080" ] && [ "$(place_of "$display")" = "0,0" ] &&
        has_state "$display" _NET_WM_STATE_FULLSCREEN
}
own_size() { [ "$(geometry_of "$display")" = "716x92" ] && ! has_state "$display" _NET_WM_STATE_FULLSCREEN; }

# The window's place in the window manager's stacking order, bottom first.
stacking_place() {
    local i=0 id
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
        [ "$((id))" -eq "$(($1))" ] && { echo "$i"; return; }
        i=$((i + 1))
    done
    echo -1
}
above_display() { [ "$(stacking_place "$1")" -gt "$(stacking_place "$display")" ]; }

# A window of the program, opened while the display is full: above it, with
# the keyboard; Esc closes it and the display stays full.
check_above() {
    local title="$1" name="$2" id
    id="$(wait_window "$title")"
    poll_until 30 above_display "$id" || fail "$name: '$title' is under the full display"
    poll_until 30 is_active "$id" || fail "$name: '$title' does not have the keyboard"
    full_screen || fail "$name: the display left full screen"
    import -window root "$out/$3.png"
    echo "screenshot: $out/$3.png"
}
close_window() {
    xdotool key Escape
    window_gone "$1" || fail "Esc did not close '$1'"
    full_screen || fail "Esc in '$1' took the display out of full screen"
    poll_until 30 is_active "$window" || fail "closing '$1' left the keyboard with $(xdotool getactivewindow), not the main window"
}

# A name in the speakers list, which has the keyboard at the start: the
# record has changed, so closing asks whether to save.
xdotool type --delay 50 "China"
show_display
poll_until 30 visible_display_found || fail "以大标题显示时间 did not show the display"
poll_until 30 own_size || fail "the display is $(geometry_of "$display") at first"
own_place="$(place_of "$display")"
poll_until 30 is_active "$window" || fail "showing the display took the keyboard"

# F11 where the chair types, in the speakers list: full screen and back.
xdotool key F11
poll_until 30 full_screen || fail "F11 did not fill the screen with the display"
is_active "$window" || fail "F11: the display took the keyboard"
xdotool key F11
poll_until 30 own_size || fail "a second F11 did not bring the display back"
[ "$(place_of "$display")" = "$own_place" ] || fail "after F11 the display is at $(place_of "$display")"
xdotool key F11
poll_until 30 full_screen || fail "F11 did not fill the screen again"

xdotool key --clearmodifiers ctrl+s
check_above '保存文件' "Ctrl+S" save-dialog
close_window '保存文件'
xdotool key --clearmodifiers ctrl+o
check_above '打开文件' "Ctrl+O" open-dialog
close_window '打开文件'
xdotool key --clearmodifiers ctrl+p
check_above '打印预览' "Ctrl+P" print-preview
close_window '打印预览'

# The hidden display: F11 leaves it hidden and as it was. The countdown's
# fields and buttons are under the full display: at its own size first.
xdotool key F11
poll_until 30 own_size || fail "F11 did not bring the display back after the dialogs"
type_into $((240 + 546)) $((720 + 366)) "05"
type_into $((240 + 546)) $((1560 + 366)) "00"
click_timer $((240 + 486)) $((2400 + 186))
click_timer $((240 + 486)) $((2880 + 186))
display_hidden() { [ -z "$(visible_display)" ]; }
poll_until 30 display_hidden || fail "停止 did not hide the display"
xdotool key F11
show_display
poll_until 30 visible_display_found || fail "以大标题显示时间 did not show the display again"
poll_until 30 own_size || fail "F11 on the hidden display changed it"

# Minimised, and shown again: the main window keeps the keyboard.
for way in "以大标题显示时间" "开始"; do
    xdotool windowminimize "$display"
    is_minimised() { has_state "$display" _NET_WM_STATE_HIDDEN; }
    poll_until 30 is_minimised || fail "$way: the display was not minimised"
    activate "$window"
    poll_until 30 is_active "$window" || fail "$way: the main window did not take the keyboard"
    if [ "$way" = "开始" ]; then
        click_timer $((240 + 486)) $((2400 + 186))
    else
        show_display
    fi
    is_shown() { [ -n "$(visible_display)" ] && ! has_state "$display" _NET_WM_STATE_HIDDEN; }
    poll_until 30 is_shown || fail "$way did not show the minimised display"
    if poll_until 2 is_active "$display"; then
        fail "$way: the display shown again took the keyboard"
    fi
    is_active "$window" || fail "$way: the main window lost the keyboard"
    [ "$(place_of "$display")" = "$own_place" ] || fail "$way: the display came back at $(place_of "$display")"
done
import -window root "$out/shown-after-minimise.png"

# The closing question's 是 opens the save dialog above the full display.
xdotool key F11
poll_until 30 full_screen || fail "F11 did not fill the screen before closing"
activate "$window"
xdotool key --clearmodifiers ctrl+x
question="$(wait_window 'Quorix')"
poll_until 30 is_active "$question" || fail "the closing question does not have the keyboard"
xdotool key y
check_above '保存文件' "是 on closing" save-on-closing
close_window '保存文件'
kill -0 "$program_pid" 2>/dev/null || fail "cancelling the save on closing ended the program"

kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "e2e fullscreen windows: passed"
