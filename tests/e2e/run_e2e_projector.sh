#!/usr/bin/env bash
# The large display on a projector, as a chair plugs one in and out: one X
# screen of 3200 x 1080 split by xrandr into the laptop's monitor (1920 x
# 1080, with the main window) and the projector's (1280 x 720 to its right).
# For every way of filling the projector (a double click, the menu at the
# display's own size, the menu while full on the laptop, the screen changed
# twice) the projector is unplugged: the program lives on, the display comes
# back at its own size on the laptop and fills the laptop on the next double
# click. Plugged in again, a double click fills the projector, also after
# the menu once chose the laptop; the main window keeps the keyboard.
set -euo pipefail

program="$1"
out="$2"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

open_display 3200x1080
xrandr --setmonitor LAPTOP 1920/508x1080/286+0+0 screen >/dev/null
plug_projector() { xrandr --setmonitor PROJ 1280/400x720/225+1920+0 none >/dev/null; }
unplug_projector() { xrandr --delmonitor PROJ >/dev/null; }
plug_projector

start_maximised
[ "$(main_window_width)" -le 1920 ] || fail "the main window is not on the laptop's monitor"
alive() { kill -0 "$program_pid" 2>/dev/null || fail "$1: the program ended (see $out/program.log)"; }

# "以大标题显示时间" in the timer frame, whose left the layout puts 2532 + 200
# twips inside the window's width, 120 twips from the top, below a menu bar
# of some 25 pixels.
show_display() {
    local x y
    x=$(((($(main_window_width)) * 15 - 2532 - 200 + 360 + 966) / 15))
    y=$(((120 + 3360 + 186) / 15 + 25))
    xdotool mousemove --window "$window" "$x" "$y" click 1
    poll_until 30 visible_display_found || fail "以大标题显示时间 did not show the display"
}
visible_display_found() {
    display="$(visible_display)"
    [ -n "$display" ]
}

on_projector() { wait_display 1280x720 1920,0 "$1"; }
on_laptop() { wait_display 1920x1080 0,0 "$1"; }
own_size() { wait_display 716x92 "$own_place" "$1"; }
open_menu() {
    local x y
    IFS=, read -r x y <<<"$(place_of "$display")"
    xdotool mousemove $((x + 12)) $((y + 12)) click 3
    poll_until 30 menu_window >/dev/null || fail "$1: the display's menu did not open"
}
# Items: 1 全屏显示 / 退出全屏, 2 在屏幕 1 上全屏显示, 3 在屏幕 2 上全屏显示, one
# sixth, one half and five sixths down the menu (a separator below the first).
choose_from_menu() {
    open_menu "$2"
    local menu x y height
    menu="$(menu_window)"
    IFS=, read -r x y <<<"$(place_of "$menu")"
    height="$(xwininfo -id "$menu" | awk '/Height:/ { print $2 }')"
    xdotool mousemove $((x + 60)) $((y + height * (2 * $1 - 1) / 6))
    xdotool click 1
    poll_until 30 menu_closed || fail "$2: the display's menu stayed open"
}
# Qt has seen the projector once the menu lists two screens: its window is
# then taller than one item.
menu_lists_two_screens() {
    local menu height
    open_menu "plugged in"
    menu="$(menu_window)"
    height="$(xwininfo -id "$menu" | awk '/Height:/ { print $2 }')"
    xdotool key Escape
    poll_until 30 menu_closed
    [ "$height" -gt 50 ]
}

show_display
own_place="$(place_of "$display")"
[ "$(geometry_of "$display")" = "716x92" ] || fail "the display is $(geometry_of "$display") at first"
activate "$window"

# Each way of filling the projector, in the steps a chair takes: d for a
# double click, a number for the menu's item.
for way in "d:double click" "3:the menu at its own size" "2 3:the menu while full screen" \
    "d 2 3:the screen changed twice"; do
    steps="${way%%:*}"
    name="${way#*:}"
    for step in $steps; do
        if [ "$step" = d ]; then
            double_click_display
            on_projector "$name"
        else
            choose_from_menu "$step" "$name"
            if [ "$step" = 2 ]; then on_laptop "$name"; else on_projector "$name"; fi
        fi
    done
    keyboard_is_with_main_window || fail "$name: the display took the keyboard"
    [ "$name" = "the screen changed twice" ] && import -window root "$out/on-the-projector.png"

    unplug_projector
    own_size "$name, unplugged"
    alive "$name, unplugged"
    [ "$name" = "the screen changed twice" ] && import -window root "$out/unplugged.png"
    double_click_display
    on_laptop "$name, the laptop alone"
    double_click_display
    own_size "$name, the laptop alone"

    plug_projector
    poll_until 30 menu_lists_two_screens || fail "$name: the program did not see the projector come back"
    double_click_display
    on_projector "$name, plugged in again"
    double_click_display
    own_size "$name, plugged in again"
    alive "$name"
    echo "unplugged after $name: the display came back and went to the projector again"
done

# The menu may put the time over the main window; the next double click
# goes to the projector all the same.
choose_from_menu 2 "the laptop from the menu"
on_laptop "the laptop from the menu"
double_click_display
own_size "the laptop from the menu, back"
double_click_display
on_projector "double click after the menu chose the laptop"
keyboard_is_with_main_window || fail "the display took the keyboard on the projector"
import -window root "$out/projector-again.png"
double_click_display
own_size "the last double click"
alive "the end"

kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "e2e projector: passed"
