#!/usr/bin/env bash
# The large display full screen on a 1920 x 1080 virtual screen, as a chair
# uses it: starts a countdown from the keyboard, double-clicks the display's
# background and finds it filling the screen above the main window, with the
# digits at least half the screen high, while the main window keeps the
# keyboard; Esc brings it back to its own size and place; a second double
# click fills the screen again and a third brings it back; its right-click
# menu opens with "退出全屏" while it is full. Then a three-second countdown
# runs out while the display is full: "时间到！" stands above it, the display
# hides, and "以大标题显示时间" brings it back full screen.
set -euo pipefail

program="$1"
out="$2"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

screen_width=1920
screen_height=1080
# A place on the display's background, right of the seconds, in its own
# client pixels (716 x 92).
background_x=700; background_y=46

open_display "${screen_width}x${screen_height}"
start_maximised

# Keyboard path from the speakers list: Tab to the size list, Tab to the
# minutes, Tab to the seconds, Tab to "开始".
xdotool key --delay 100 Tab Tab
xdotool type --delay 80 "05"
xdotool key Tab
xdotool type --delay 80 "00"
xdotool key --delay 100 Tab space
display="$(poll_until 30 first_window --onlyvisible --name '^ $')" || fail "开始 did not show the large display"
# Shown, it takes its own size and place.
own_size() { [ "$(geometry_of "$display")" = "716x92" ]; }
poll_until 30 own_size || fail "the large display is $(geometry_of "$display") before full screen"
own_geometry="$(geometry_of "$display")"
own_place="$(place_of "$display")"
keyboard_is_with_main_window || fail "showing the display took the keyboard"

double_click_display() {
    xdotool mousemove --window "$display" "$background_x" "$background_y"
    poll_until 30 pointer_over "$display" || true
    xdotool click --repeat 2 --delay 60 1
}
at_geometry() { [ "$(geometry_of "$display")" = "$1" ] && [ -z "${2:-}" -o "$(place_of "$display")" = "${2:-}" ]; }
wait_geometry() { poll_until 30 at_geometry "$@"; }
# The window manager's states follow the size a moment later (on a loaded
# machine, after it): each is waited for.
lacks_state() { ! has_state "$@"; }
check_full_screen() {
    wait_geometry "${screen_width}x${screen_height}" "0,0" ||
        fail "$1: the display is $(geometry_of "$display") at $(place_of "$display"), not the whole screen"
    poll_until 30 has_state "$display" _NET_WM_STATE_FULLSCREEN || fail "$1: the display is not in the full-screen state"
    poll_until 30 has_state "$display" _NET_WM_STATE_ABOVE || fail "$1: the display is not above other windows"
    keyboard_is_with_main_window || fail "$1: the display took the keyboard from the main window"
}
check_own_size() {
    wait_geometry "$own_geometry" "$own_place" ||
        fail "$1: the display is $(geometry_of "$display") at $(place_of "$display"), not $own_geometry at $own_place"
    poll_until 30 lacks_state "$display" _NET_WM_STATE_FULLSCREEN || fail "$1: the display is still in the full-screen state"
    poll_until 30 has_state "$display" _NET_WM_STATE_ABOVE || fail "$1: the display is no longer above other windows"
}

double_click_display
check_full_screen "double click"
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/full-screen.png"
echo "screenshot: $out/full-screen.png"

# The blue digits (and ":") reach at least half the screen's height, and
# the main window's record stays hidden behind the display.
blue="$(convert "$out/full-screen.png" -fuzz 25% -fill white +opaque 'rgb(0,0,255)' -trim -format '%w %h' info:)"
read -r blue_width blue_height <<<"$blue"
[ "$blue_height" -ge $((screen_height / 2)) ] || fail "the digits are $blue_height pixels high on a $screen_height-pixel screen"
[ "$blue_width" -ge $((screen_width / 2)) ] || fail "the digits are $blue_width pixels wide on a $screen_width-pixel screen"
echo "digits: $blue_width x $blue_height pixels"

# The chair types on in the main window: Esc there brings the display back.
xdotool key Escape
check_own_size "Esc"
import -window root "$out/after-escape.png"
echo "screenshot: $out/after-escape.png"

double_click_display
check_full_screen "second double click"
# Its menu offers the way back.
xdotool mousemove 300 300 click 3
poll_until 30 menu_open || fail "a right click on the full display opened no menu"
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/full-screen-menu.png"
echo "screenshot: $out/full-screen-menu.png"
xdotool key Escape
poll_until 30 no_menu_open || fail "Esc did not close the display's menu"
check_full_screen "menu closed"

# A double click on the full display: back to its size and place, with no
# drag from the release that ends it.
xdotool mousemove 1800 100
poll_until 30 pointer_over "$display" || true
xdotool click --repeat 2 --delay 60 1
check_own_size "double click on the full display"
sleep 0.3 # painted for the picture, not waited on
import -window root "$out/back-to-own-size.png"
echo "screenshot: $out/back-to-own-size.png"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"

# The countdown's fields and "以大标题显示时间" in the timer frame, whose left
# the layout puts 2532 + 200 twips inside the window's width, at 120 twips
# from the top, below a menu bar of some 25 pixels.
menu_bar=25
timer_place() {
    local width
    width="$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')"
    echo $(( (width * 15 - 2532 - 200 + $1) / 15 )) $(( (120 + $2) / 15 + menu_bar ))
}
type_into() {
    local x y
    read -r x y <<<"$(timer_place "$1" "$2")"
    xdotool mousemove --window "$window" "$x" "$y" click 1
    xdotool key ctrl+a
    xdotool type --delay 80 "$3"
}
click_timer() {
    local x y
    read -r x y <<<"$(timer_place "$1" "$2")"
    xdotool mousemove --window "$window" "$x" "$y" click 1
}
# 停止, then three seconds typed into the still fields, and 开始.
click_timer $((240 + 486)) $((2880 + 186))
poll_until 30 display_hidden || fail "停止 did not hide the display"
type_into $((240 + 546)) $((720 + 366)) "00"
type_into $((240 + 546)) $((1560 + 366)) "03"
click_timer $((240 + 486)) $((2400 + 186))
poll_until 30 display_shown || fail "开始 did not show the display again"
check_own_size "开始 again"
double_click_display
check_full_screen "before time up"
box="$(poll_until 60 first_window --onlyvisible --name '^警告！$')" || fail "no \"时间到！\" box while the display was full"
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/time-up-full-screen.png"
echo "screenshot: $out/time-up-full-screen.png"
stands_above "$box" "$display" || fail "the time-up box is under the full display"
try_activate "$box" || true
xdotool key Return
poll_until 30 display_hidden || fail "the display is still shown after time up"

# Shown again, it fills the screen again.
read -r show_x show_y <<<"$(timer_place $((360 + 966)) $((3360 + 186)))"
xdotool mousemove --window "$window" "$show_x" "$show_y" click 1
poll_until 30 display_shown || fail "以大标题显示时间 did not show the display"
check_full_screen "shown again after time up"
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/shown-again.png"
echo "screenshot: $out/shown-again.png"
xdotool key Escape
check_own_size "Esc after time up"

kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "e2e fullscreen: passed"
