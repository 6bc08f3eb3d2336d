#!/usr/bin/env bash
# Times a three-second speech on a virtual display as a chair would: types
# 00 and 03 into the countdown's fields with the keyboard, starts it,
# minimises the main window, watches the large display count down above the
# other windows, sees "时间到！" and closes it, and finds the main window back
# and maximised and the large display gone; then shows the display with
# "以大标题显示时间", drags it by its background, minimises it and brings
# it back with "以大标题显示时间" and with "开始", sees the wall clock go on
# while "时间到！" is open, and closes the display.
set -euo pipefail

program="$1"
out="$2"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

# ---- Pixel places (client pixels of the large display, 15 twips a pixel) ----
# The minutes label starts at 2760 twips, the seconds label at 7080; both are
# at least 150 pixels wide and 89 high. Equal crops of the two show the same
# pixels exactly when both labels hold the same text. The seconds crop lies
# clear of the message box, which stands over the display's middle.
display_width=716
display_height=92
minutes_crop="150x89+184+0"
seconds_crop="150x89+472+0"
# The main window's "以大标题显示时间" (Command5): in the timer frame, whose
# left the layout puts 2532 + 200 twips inside the window's outer width and
# whose top stays at 120 twips; the button sits at 360, 3360 in the frame,
# 1932 x 372, below a menu bar of some 25 pixels. The window's own width
# stands in for the outer width: the frame's border is a pixel or two.
menu_bar=25
show_button_place() {
    local width
    width="$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')"
    show_button_x=$(( (width * 15 - 2532 - 200 + 360 + 966) / 15 ))
    show_button_y=$(( (120 + 3360 + 186) / 15 + menu_bar ))
}
# "开始" (Command1) at 240, 2400 and the seconds field (Text3) at 240, 1560,
# 1092 x 732, in the same frame.
start_button_place() {
    local width
    width="$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')"
    start_button_x=$(( (width * 15 - 2532 - 200 + 240 + 486) / 15 ))
    start_button_y=$(( (120 + 2400 + 186) / 15 + menu_bar ))
    seconds_field_x=$(( (width * 15 - 2532 - 200 + 240 + 546) / 15 ))
    seconds_field_y=$(( (120 + 1560 + 366) / 15 + menu_bar ))
}
# The wall clock's time (Label6) sits near the main window's bottom right
# corner: a band of the window there holds it and nothing else that moves.
clock_crop() {
    local width height
    width="$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')"
    height="$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')"
    import -window "$window" -crop "150x40+$((width - 170))+$((height - 75))" +repage "$1" 2>/dev/null
}
is_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
is_on_screen() {
    xwininfo -id "$1" | grep -q 'Map State: IsViewable' && ! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN
}
# Waits for the display to be back on the screen at its frame's place $1,$2;
# the window manager animates the way back from the taskbar.
at_frame_place() {
    local x y
    is_on_screen "$display" || return 1
    read -r x y _ _ <<<"$(frame_of "$display")"
    [ "$x" -eq "$1" ] && [ "$y" -eq "$2" ]
}
back_at() { poll_until 30 at_frame_place "$1" "$2"; }
# On the large display: a place on its background right of the seconds, and
# one on the minutes label.
background_x=690; background_y=46
minutes_label_x=260; minutes_label_y=45
# Keyboard path from the speakers list, which has the focus at start: Tab to
# the size list, Tab to the minutes, Tab to the seconds, Tab to "开始".
# -----------------------------------------------------------------------------

open_display
start_maximised

[ -z "$(visible_display)" ] || fail "large display visible before the countdown starts"

xdotool key --delay 100 Tab Tab
xdotool type --delay 80 "00"
xdotool key Tab
xdotool type --delay 80 "03"
sleep 0.3
[ -z "$(visible_display)" ] || fail "typing into the fields showed the large display"
xdotool key --delay 100 Tab space

display="$(poll_until 30 first_window --onlyvisible --name '^ $')" || fail "开始 did not show the large display"
crop() { import -window "$display" -crop "$2" +repage "$1" 2>/dev/null; }
crop "$out/seconds-0.png" "$seconds_crop" || fail "no picture of the large display"
cp "$out/seconds-0.png" "$out/seconds-state-1.png"
previous="$(pixels "$out/seconds-0.png")"
states=1
# The minutes read 00 throughout: the picture of "00" to compare with.
crop "$out/minutes-00.png" "$minutes_crop"
import -window root "$out/timer-started.png"
echo "screenshot: $out/timer-started.png"

# Its frame, title bar and border included, stands in the centre of the screen.
read -r fx fy fw fh <<<"$(frame_of "$display")"
read -r sw sh <<<"$(xprop -root _NET_DESKTOP_GEOMETRY | sed 's/.*= //; s/,//g')"
dx=$(( 2 * fx + fw - sw )); dy=$(( 2 * fy + fh - sh ))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] ||
    fail "the large display's frame ${fw}x${fh}+${fx}+${fy} is not centred on the ${sw}x${sh} screen"

geometry="$(xdotool getwindowgeometry "$display" | sed -n 's/.*Geometry: //p')"
[ "$geometry" = "${display_width}x${display_height}" ] || fail "large display is $geometry"
xprop -id "$display" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "large display is not always on top"

# Working in the main window leaves the display above it.
activate "$window"
stands_above "$display" "$window" || fail "large display is below the main window"

# The chair minimises the main window; time up must bring it back.
xdotool windowminimize "$window" || true
is_minimised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
poll_until 10 is_minimised || true

# Each look at the display counts the seconds it has shown so far.
looks=0
look_at_seconds() {
    looks=$((looks + 1))
    crop "$out/seconds-$looks.png" "$seconds_crop" || fail "no picture of the large display"
    sum="$(pixels "$out/seconds-$looks.png")"
    if [ "$sum" != "$previous" ]; then
        states=$((states + 1))
        cp "$out/seconds-$looks.png" "$out/seconds-state-$states.png"
        previous="$sum"
    fi
}
time_up_seen() {
    look_at_seconds
    box="$(first_window --onlyvisible --name '^警告！$')"
}
poll_until 60 time_up_seen || fail "no \"时间到！\" message box (title 警告！)"
# The last second drawn: the seconds read 00, as the minutes do.
seconds_read_00() { look_at_seconds && [ "$(pixels "$out/minutes-00.png")" = "$previous" ]; }
poll_until 10 seconds_read_00 || true
import -window root "$out/time-up.png"
echo "screenshot: $out/time-up.png"

# The display counted down: the tick's phase decides whether the first
# second, 03, lasts long enough to be seen, so 02, 01 and 00 at least; and it
# reads 00 00 at the end.
[ "$states" -ge 3 ] || fail "the large display showed only $states different seconds"
[ "$(pixels "$out/minutes-00.png")" = "$previous" ] || fail "the large display's seconds do not read 00 at time up"

# The message box is on top of the large display, not under it.
stands_above "$box" "$display" || fail "the time-up box is under the large display"

try_activate "$box" || true
xdotool key Return
window_gone '警告！' || fail "the time-up box did not close"

main_window_back() { display_hidden && is_maximised && ! is_minimised; }
poll_until 30 main_window_back || true
display_hidden || fail "the large display is still shown after time up"
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "main window did not come back"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN && fail "main window is still minimised"
is_maximised || fail "main window is not maximised after time up"
# The window manager animates the way back from the taskbar.
sleep 1 # painted for the picture, not waited on
import -window root "$out/after-time-up.png"
echo "screenshot: $out/after-time-up.png"

# "以大标题显示时间" shows the display while the countdown is stopped.
show_button_place
xdotool mousemove --window "$window" "$show_button_x" "$show_button_y" click 1
display="$(poll_until 30 first_window --onlyvisible --name '^ $')" || fail "以大标题显示时间 did not show the large display"
# Shown at its own size, where the drag below starts on its background.
own_size() { [ "$(xdotool getwindowgeometry "$display" | sed -n 's/.*Geometry: //p')" = "${display_width}x${display_height}" ]; }
poll_until 30 own_size || fail "the large display is not ${display_width}x${display_height}"

# A drag on its background moves it once, on release, by the drag's distance.
place() { xdotool getwindowgeometry "$display" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'; }
read -r x0 y0 <<<"$(place)"
xdotool mousemove --window "$display" "$background_x" "$background_y" mousedown 1
sleep 0.2
xdotool mousemove_relative -- -150 80
sleep 0.2
xdotool mouseup 1
moved_from() { local x y; read -r x y <<<"$(place)"; [ "$x" -ne "$1" ] || [ "$y" -ne "$2" ]; }
poll_until 30 moved_from "$x0" "$y0" || true
read -r x1 y1 <<<"$(place)"
[ "$((x1 - x0))" -eq -150 ] && [ "$((y1 - y0))" -eq 80 ] ||
    fail "a drag of (-150, 80) moved the display by ($((x1 - x0)), $((y1 - y0)))"

# A press on a label drags nothing.
xdotool mousemove --window "$display" "$minutes_label_x" "$minutes_label_y" mousedown 1
sleep 0.2
xdotool mousemove_relative -- 120 40
sleep 0.2
xdotool mouseup 1
sleep 0.5 # a move would come now; that none comes cannot be waited for
read -r x2 y2 <<<"$(place)"
[ "$x2" -eq "$x1" ] && [ "$y2" -eq "$y1" ] || fail "a drag from the minutes label moved the display"
import -window root "$out/display-dragged.png"
echo "screenshot: $out/display-dragged.png"

# Minimised (the window manager draws a minimise button on it, and a taskbar
# or a shortcut can do it too): "以大标题显示时间" brings it back where it was.
read -r px py _ _ <<<"$(frame_of "$display")"
xdotool windowminimize "$display" || true
poll_until 30 is_iconic "$display" || fail "the large display did not minimise"
xdotool mousemove --window "$window" "$show_button_x" "$show_button_y" click 1
if ! back_at "$px" "$py"; then
    is_on_screen "$display" || fail "以大标题显示时间 left the minimised large display minimised"
    fail "以大标题显示时间 brought the large display back at $(frame_of "$display"), not at $px,$py"
fi
echo "minimised, then 以大标题显示时间: the display is back at $px,$py"

# Minimised again, then a three-second countdown started with "开始".
xdotool windowminimize "$display" || true
poll_until 30 is_iconic "$display" || fail "the large display did not minimise a second time"
start_button_place
xdotool mousemove --window "$window" "$seconds_field_x" "$seconds_field_y" click 1
xdotool key ctrl+a
xdotool type --delay 80 "03"
xdotool mousemove --window "$window" "$start_button_x" "$start_button_y" click 1
if ! back_at "$px" "$py"; then
    is_on_screen "$display" || fail "开始 left the minimised large display minimised"
    fail "开始 brought the large display back at $(frame_of "$display"), not at $px,$py"
fi
echo "minimised, then 开始: the display is back at $px,$py"
import -window root "$out/display-back.png"
echo "screenshot: $out/display-back.png"

# While "时间到！" is open the wall clock goes on.
box="$(poll_until 60 first_window --onlyvisible --name '^警告！$')" || fail "no second \"时间到！\" message box"
sleep 0.3 # painted for the picture, not waited on
clock_crop "$out/clock-box-open.png"
import -window root "$out/time-up-clock.png"
echo "screenshot: $out/time-up-clock.png"
clock_went_on() {
    clock_crop "$out/clock-box-open-later.png" &&
        [ "$(pixels "$out/clock-box-open.png")" != "$(pixels "$out/clock-box-open-later.png")" ]
}
poll_until 30 clock_went_on || fail "the wall clock stood still while 时间到！ was open"
echo "the wall clock went on while 时间到！ was open"
try_activate "$box" || true
xdotool key Return
window_gone '警告！' || fail "the second time-up box did not close"

# Shown again to be closed.
xdotool mousemove --window "$window" "$show_button_x" "$show_button_y" click 1
display="$(poll_until 30 first_window --onlyvisible --name '^ $')" ||
    fail "以大标题显示时间 did not show the large display again"

# Its close box (the window manager's close) ends it; the program goes on.
try_activate "$display" || true
xdotool key alt+F4
poll_until 30 display_hidden || fail "the display did not close"
kill -0 "$program_pid" 2>/dev/null || fail "closing the display ended the program"

kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "e2e timer: passed"
