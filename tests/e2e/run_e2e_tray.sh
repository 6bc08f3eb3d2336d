#!/usr/bin/env bash
# Starts the built program on a virtual display and uses its tray icon as a
# chair would: minimising with no notification area leaves the window
# minimised; with trayer as the notification area, minimising hides the
# window behind an icon, a single click does nothing, a right click opens
# the icon's menu, a double click or "显示主窗口" brings the window back
# maximised, an open dialog keeps the window minimised with it, the window
# comes back by itself when the notification area goes away, and "退出程序"
# in the menu ends the program.
set -euo pipefail

program="$1"
out="$2"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# Pixel places, in screen coordinates of the 1366 x 768 virtual screen.
# The notification area: trayer's panel at the bottom right of the screen.
tray_width=120
tray_height=32
# A point on the maximised window's title bar (openbox draws it at the top of
# the screen); a double click there takes the window out of maximised.
title_bar_x=683
title_bar_y=8

cleanup() {
    [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "${trayer_pid:-}" ] && kill "$trayer_pid" 2>/dev/null || true
    stop_virtual_display
}
trap cleanup EXIT
start_virtual_display

# Waits for a condition (a command) to hold.
wait_for() { poll_until 30 "$@"; }

map_state() { xwininfo -id "$window" | sed -n 's/^ *Map State: //p'; }
is_viewable() { [ "$(map_state)" = IsViewable ]; }
is_unmapped() { [ "$(map_state)" = IsUnMapped ]; }
# Iconic: minimised, still known to the window manager and its task list.
is_iconic() { xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
# Withdrawn: hidden, with no entry left in any task list.
is_withdrawn() { ! xprop -id "$window" WM_STATE 2>/dev/null | grep -qE 'window state: (Normal|Iconic)'; }
is_maximised() {
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT &&
        xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ
}
is_not_maximised() { ! xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED; }
alive() { kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $*"; }

start_trayer() {
    trayer --edge bottom --align right --widthtype pixel --width "$tray_width" \
        --heighttype pixel --height "$tray_height" --expand false >"$out/trayer.log" 2>&1 &
    trayer_pid=$!
    wait_for panel_window >/dev/null || fail "trayer's panel did not appear"
}
stop_trayer() {
    kill "$trayer_pid"
    wait "$trayer_pid" 2>/dev/null || true
    trayer_pid=
}
panel_window() {
    local id
    for id in $(xdotool search --class trayer 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q '"panel"' && { echo "$id"; return 0; }
    done
    return 1
}
# The program's icon docked in trayer's panel.
docked_icon() { xwininfo -tree -id "$(panel_window)" 2>/dev/null | awk '/"Quorix": \("quorix" "Quorix"\)/ { print $1; exit }' | grep .; }
no_docked_icon() { ! docked_icon >/dev/null; }
docked_icon_count() { xwininfo -tree -id "$(panel_window)" 2>/dev/null | grep -c '"Quorix": ("quorix" "Quorix")' || true; }
icon_centre() {
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$(docked_icon)")"
    echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}
# The program's pop-up menus on screen: its windows that the window manager
# leaves alone, other than the docked icon (typed KDE override) and the icon's
# tip (typed tooltip). Qt gives the menu no window type of its own here.
popup_count() {
    local id count=0
    for id in $(xdotool search --onlyvisible --class quorix 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -qE '_TOOLTIP|_KDE_NET_WM_WINDOW_TYPE_OVERRIDE' && continue
        count=$((count + 1))
    done
    echo "$count"
}
menu_open() { [ "$(popup_count)" -ge 1 ]; }
menu_closed() { [ "$(popup_count)" -eq 0 ]; }

minimise_to_tray() {
    xdotool windowminimize "$window"
    wait_for is_unmapped || fail "$1: minimising did not hide the window"
    wait_for is_withdrawn || fail "$1: the hidden window is still in the task list (minimised, not withdrawn)"
    wait_for docked_icon >/dev/null || fail "$1: no icon in the notification area"
    sleep 0.3
    [ "$(docked_icon_count)" -eq 1 ] || fail "$1: $(docked_icon_count) icons in the notification area, not one"
    alive "$1"
}
expect_back_maximised() {
    wait_for is_viewable || fail "$1: the window did not come back"
    wait_for is_maximised || fail "$1: the window came back but not maximised"
    wait_for no_docked_icon || fail "$1: the icon stayed in the notification area"
}

start_quorix
wait_for is_maximised || fail "window is not maximised at start"

# With no notification area the window stays minimised, never lost.
xdotool windowminimize "$window"
wait_for is_iconic || fail "no notification area: the window was not minimised"
sleep 0.5
is_iconic || fail "no notification area: the minimised window was hidden"
alive "minimised with no notification area"
xdotool windowactivate "$window"
wait_for is_viewable || fail "the minimised window did not come back from the task list"
echo "no notification area: the window stayed minimised and came back"

start_trayer
wait_for is_maximised || fail "window is not maximised after coming back"

# With the About box open, whose dialog would block the icon, the window
# stays minimised with its box, and both come back together.
activate "$window"
xdotool key F1
about="$(poll_until 60 first_window --onlyvisible --name '^关于$')" || fail "F1 showed no About box"
xdotool windowminimize "$window"
wait_for is_iconic || fail "with a dialog open: the window was not minimised"
sleep 0.5
is_iconic || fail "with a dialog open: the window was hidden"
no_docked_icon || fail "with a dialog open: an icon went to the notification area"
xdotool windowactivate "$window"
wait_for is_viewable || fail "with a dialog open: the minimised window did not come back"
activate "$about"
xdotool key Return
window_gone '关于' || fail "the About box did not close"
echo "dialog open: the window stayed minimised and came back with it"
wait_for is_maximised || fail "window is not maximised after coming back with its dialog"

# Minimised: hidden, and an icon stands in for it.
minimise_to_tray "first minimise"
wait_for is_withdrawn
import -window root "$out/tray-docked.png"
echo "screenshot: $out/tray-docked.png"
read -r icon_x icon_y <<<"$(icon_centre)"

# Resting on the icon shows its tip.
xdotool mousemove "$icon_x" "$icon_y"
sleep 1.5 # painted for the picture, not waited on
import -window root "$out/tray-tip.png"
echo "screenshot: $out/tray-tip.png"

# A single click does nothing; wait past the double-click time to be sure.
xdotool click 1
sleep 1
is_unmapped || fail "a single click on the icon brought the window back"
docked_icon >/dev/null || fail "a single click on the icon removed it"

# A right click opens the icon's menu; Escape closes it and changes nothing.
xdotool mousemove "$icon_x" "$icon_y" click 3
wait_for menu_open || fail "a right click on the icon opened no menu"
sleep 0.3 # painted for the picture, not waited on
import -window root "$out/tray-menu.png"
echo "screenshot: $out/tray-menu.png"
xdotool key Escape
wait_for menu_closed || fail "Escape did not close the icon's menu"
sleep 0.3
alive "closing the icon's menu"
is_unmapped || fail "closing the icon's menu brought the window back"
docked_icon >/dev/null || fail "closing the icon's menu removed the icon"

# A double click brings the window back maximised and removes the icon.
xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
expect_back_maximised "double click"
import -window root "$out/tray-restored.png"
echo "screenshot: $out/tray-restored.png"

# From a window that is not maximised, "显示主窗口" brings it back maximised.
activate "$window"
xdotool mousemove "$title_bar_x" "$title_bar_y" click --repeat 2 --delay 80 1
wait_for is_not_maximised || fail "the title bar's double click did not take the window out of maximised"
minimise_to_tray "second minimise"
read -r icon_x icon_y <<<"$(icon_centre)"
xdotool mousemove "$icon_x" "$icon_y" click 3
wait_for menu_open || fail "a right click on the icon opened no menu"
xdotool key Down Return
expect_back_maximised "显示主窗口"

# A countdown that runs out while the window hides in the tray brings the
# window back maximised, and the icon stays. The focus is still in the
# speakers list, where it starts: Tab Tab reaches the minutes, Tab the
# seconds and Tab "开始".
activate "$window"
xdotool key --delay 100 Tab Tab
xdotool type --delay 80 "00"
xdotool key Tab
xdotool type --delay 80 "05"
xdotool key --delay 100 Tab space
large_display() { xdotool search --onlyvisible --name '^ $' 2>/dev/null | head -n 1 | grep .; }
wait_for large_display >/dev/null || fail "开始 showed no large display"
minimise_to_tray "minimised with the countdown running"
warning="$(poll_until 60 first_window --onlyvisible --name '^警告！$')" || fail "no time-up message while in the tray"
activate "$warning"
xdotool key Return
expect_shown_with_icon() {
    wait_for is_viewable || fail "$1: the window did not come back"
    wait_for is_maximised || fail "$1: the window came back but not maximised"
    docked_icon >/dev/null || fail "$1: the icon went"
    alive "$1"
}
expect_shown_with_icon "time up in the tray"
echo "time up in the tray: the window came back maximised, the icon stayed"

# The large display closed while the window hides in the tray ends nothing:
# only the main window's closing, with its offer to save, ends the program.
# "以大标题显示时间" stands in the timer frame, 2532 + 200 twips inside the
# window's outer width, at 360 + 966, 120 + 3360 + 186 twips, below a menu
# bar of some 25 pixels.
width="$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')"
xdotool mousemove --window "$window" $(( (width * 15 - 2732 + 1326) / 15 )) $(( 3666 / 15 + 25 )) click 1
wait_for large_display >/dev/null || fail "以大标题显示时间 showed no large display"
display="$(large_display)"
minimise_to_tray "minimised with the large display shown"
activate "$display"
xdotool key alt+F4
wait_for display_hidden || fail "Alt+F4 did not close the large display"
sleep 1
alive "the large display closed while the window was in the tray"
is_unmapped || fail "closing the large display brought the window back"
read -r icon_x icon_y <<<"$(icon_centre)"
xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
expect_back_maximised "double click after the large display closed"
echo "large display closed in the tray: the program went on"

# 发言流程, open when the window goes into the tray, is on the screen again
# when it comes back: openbox takes a tool window off the screen with the
# window it belongs to.
activate "$window"
xdotool key --delay 300 alt+o w
speakers="$(poll_until 60 first_window --onlyvisible --name '^发言流程$')" || fail "选项 → 发言流程 showed no window"
speakers_shown() { [ "$(xwininfo -id "$speakers" | sed -n 's/^ *Map State: //p')" = IsViewable ]; }
minimise_to_tray "minimised with 发言流程 open"
read -r icon_x icon_y <<<"$(icon_centre)"
xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 80 1
expect_back_maximised "double click with 发言流程 open"
wait_for speakers_shown || fail "发言流程 did not come back with the main window"
import -window root "$out/tray-speakers-back.png"
echo "发言流程 open in the tray: back with the main window"

# When the notification area goes away, the window comes back by itself.
minimise_to_tray "third minimise"
stop_trayer
wait_for is_viewable || fail "the window stayed hidden after the notification area went away"
wait_for is_maximised || fail "the window came back from a lost notification area but not maximised"

# A new notification area takes the icon again; "退出程序" in its menu ends
# the program, as closing the window does.
start_trayer
# The program hears of the new notification area by a message of its own,
# which shows nowhere to be waited on: half a second for it.
sleep 0.5
minimise_to_tray "fourth minimise"
read -r icon_x icon_y <<<"$(icon_centre)"
xdotool mousemove "$icon_x" "$icon_y" click 3
wait_for menu_open || fail "a right click on the icon opened no menu"
xdotool key Up Return
wait_for ended "$program_pid" || fail "退出程序 in the icon's menu did not end the program"
wait "$program_pid" || fail "program exited with status $?"
program_pid=
wait_for no_docked_icon || fail "the icon stayed after the program ended"
echo "e2e tray: passed"
