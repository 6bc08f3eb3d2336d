#!/usr/bin/env bash
# Times a three-second speech on a virtual display as a chair would: types
# 00 and 03 into the countdown's fields with the keyboard, starts it,
# minimises the main window, watches the large display count down above the
# other windows, sees "时间到！" and closes it, and finds the main window back
# and maximised and the large display gone; then shows the display with
# "以大标题显示时间", drags it by its background and closes it.
set -euo pipefail

program="$1"
out="$2"
mkdir -p "$out"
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
# On the large display: a place on its background right of the seconds, and
# one on the minutes label.
background_x=690; background_y=46
minutes_label_x=260; minutes_label_y=45
# Keyboard path from the speakers list, which has the focus at start: Tab to
# the size list, Tab to the minutes, Tab to the seconds, Tab to "开始".
# -----------------------------------------------------------------------------

trap 'kill "${program_pid:-}" 2>/dev/null || true; stop_virtual_display' EXIT
start_virtual_display

start_quorix
is_maximised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
for _ in $(seq 50); do is_maximised && break; sleep 0.1; done
is_maximised || fail "main window is not maximised"
xdotool windowactivate --sync "$window"
sleep 0.5

# The large display has a title bar without text (one blank).
visible_display() { xdotool search --onlyvisible --name '^ $' 2>/dev/null | head -n 1 || true; }
[ -z "$(visible_display)" ] || fail "large display visible before the countdown starts"

xdotool key --delay 100 Tab Tab
xdotool type --delay 80 "00"
xdotool key Tab
xdotool type --delay 80 "03"
sleep 0.3
[ -z "$(visible_display)" ] || fail "typing into the fields showed the large display"
xdotool key --delay 100 Tab space

display=""
for _ in $(seq 30); do
    display="$(visible_display)"
    [ -n "$display" ] && break
    sleep 0.1
done
[ -n "$display" ] || fail "开始 did not show the large display"
crop() { import -window "$display" -crop "$2" +repage "$1" 2>/dev/null; }
pixels() { convert "$1" rgb:- | md5sum | cut -d' ' -f1; }
crop "$out/seconds-0.png" "$seconds_crop" || fail "no picture of the large display"
cp "$out/seconds-0.png" "$out/seconds-state-1.png"
previous="$(pixels "$out/seconds-0.png")"
states=1
# The minutes read 00 throughout: the picture of "00" to compare with.
crop "$out/minutes-00.png" "$minutes_crop"
import -window root "$out/timer-started.png"
echo "screenshot: $out/timer-started.png"

geometry="$(xdotool getwindowgeometry "$display" | sed -n 's/.*Geometry: //p')"
[ "$geometry" = "${display_width}x${display_height}" ] || fail "large display is $geometry"
xprop -id "$display" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "large display is not always on top"

# Working in the main window leaves the display above it.
xdotool windowactivate --sync "$window"
sleep 0.3
stacking="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')"
position_of() {
    local i=0 id
    for id in $stacking; do
        [ "$((id))" -eq "$1" ] && { echo "$i"; return; }
        i=$((i + 1))
    done
    echo -1
}
[ "$(position_of "$display")" -gt "$(position_of "$window")" ] || fail "large display is below the main window"

# The chair minimises the main window; time up must bring it back.
xdotool windowminimize --sync "$window" || true
sleep 0.2

box=""
for i in $(seq 60); do
    box="$(xdotool search --onlyvisible --name '^警告！$' 2>/dev/null | head -n 1 || true)"
    [ -n "$box" ] && sleep 0.3
    crop "$out/seconds-$i.png" "$seconds_crop" || fail "no picture of the large display"
    sum="$(pixels "$out/seconds-$i.png")"
    if [ "$sum" != "$previous" ]; then
        states=$((states + 1))
        cp "$out/seconds-$i.png" "$out/seconds-state-$states.png"
        previous="$sum"
    fi
    [ -n "$box" ] && break
    sleep 0.2
done
[ -n "$box" ] || fail "no \"时间到！\" message box (title 警告！) within 12 seconds"
import -window root "$out/time-up.png"
echo "screenshot: $out/time-up.png"

# The display counted down: the tick's phase decides whether the first
# second, 03, lasts long enough to be seen, so 02, 01 and 00 at least; and it
# reads 00 00 at the end.
[ "$states" -ge 3 ] || fail "the large display showed only $states different seconds"
[ "$(pixels "$out/minutes-00.png")" = "$previous" ] || fail "the large display's seconds do not read 00 at time up"

# The message box is on top of the large display, not under it.
stacking="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')"
[ "$(position_of "$box")" -gt "$(position_of "$display")" ] || fail "the time-up box is under the large display"

xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name '^警告！$' 2>/dev/null || true)" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^警告！$' 2>/dev/null || true)" ] || fail "the time-up box did not close"

for _ in $(seq 50); do
    [ -z "$(visible_display)" ] && is_maximised && ! xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN &&
        break
    sleep 0.1
done
[ -z "$(visible_display)" ] || fail "the large display is still shown after time up"
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "main window did not come back"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN && fail "main window is still minimised"
is_maximised || fail "main window is not maximised after time up"
# The window manager animates the way back from the taskbar.
sleep 1
import -window root "$out/after-time-up.png"
echo "screenshot: $out/after-time-up.png"

# "以大标题显示时间" shows the display while the countdown is stopped.
show_button_place
xdotool mousemove --window "$window" "$show_button_x" "$show_button_y" click 1
for _ in $(seq 30); do [ -n "$(visible_display)" ] && break; sleep 0.1; done
display="$(visible_display)"
[ -n "$display" ] || fail "以大标题显示时间 did not show the large display"
sleep 0.3

# A drag on its background moves it once, on release, by the drag's distance.
place() { xdotool getwindowgeometry "$display" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'; }
read -r x0 y0 <<<"$(place)"
xdotool mousemove --window "$display" "$background_x" "$background_y" mousedown 1
sleep 0.2
xdotool mousemove_relative -- -150 80
sleep 0.2
xdotool mouseup 1
sleep 0.5
read -r x1 y1 <<<"$(place)"
[ "$((x1 - x0))" -eq -150 ] && [ "$((y1 - y0))" -eq 80 ] ||
    fail "a drag of (-150, 80) moved the display by ($((x1 - x0)), $((y1 - y0)))"

# A press on a label drags nothing.
xdotool mousemove --window "$display" "$minutes_label_x" "$minutes_label_y" mousedown 1
sleep 0.2
xdotool mousemove_relative -- 120 40
sleep 0.2
xdotool mouseup 1
sleep 0.5
read -r x2 y2 <<<"$(place)"
[ "$x2" -eq "$x1" ] && [ "$y2" -eq "$y1" ] || fail "a drag from the minutes label moved the display"
import -window root "$out/display-dragged.png"
echo "screenshot: $out/display-dragged.png"

# Its close box (the window manager's close) ends it; the program goes on.
xdotool windowactivate --sync "$display" 2>/dev/null || true
xdotool key alt+F4
for _ in $(seq 30); do [ -z "$(visible_display)" ] && break; sleep 0.1; done
[ -z "$(visible_display)" ] || fail "the display did not close"
kill -0 "$program_pid" 2>/dev/null || fail "closing the display ended the program"

kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "e2e timer: passed"
