#!/usr/bin/env bash
# The chair's windows on the chair's screen while the large display fills
# the projector: one X screen of 3200 x 1080 split by xrandr into the
# laptop's monitor (1920 x 1080, with the main window) and the projector's
# (1280 x 720 to its right), under openbox.
# - The save and open dialogs, 导出PDF's, the closing question and its 是,
#   and 时间到！ open centred over the main window, on the laptop, above the
#   full display, with the keyboard; closed, they give it back to the input
#   box. With the main window minimised and the pointer on the projector,
#   时间到！ still opens on the laptop, the time full on the projector.
# - Unplugging the projector while a dialog is open (on the laptop, or
#   dragged onto the projector) leaves the dialog wholly on the laptop, and
#   closing it gives the keyboard back to the input box.
# - A minimised full display stays minimised through the unplug and, shown
#   again, leaves the keyboard where it was.
# - A display dragged onto the projector at its own size comes back onto
#   the laptop when the projector goes.
# Every check of the keyboard reads _NET_ACTIVE_WINDOW and types into the
# input box.
set -euo pipefail

program="$1"
out="$2"
mkdir -p "$out"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

trap 'kill "${program_pid:-}" 2>/dev/null || true; stop_virtual_display' EXIT
start_virtual_display 3200x1080
export HOME="$out/home"
mkdir -p "$HOME"
xrandr --setmonitor LAPTOP 1920/508x1080/286+0+0 screen >/dev/null
plug_projector() { xrandr --setmonitor PROJ 1280/400x720/225+1920+0 none >/dev/null; }
unplug_projector() { xrandr --delmonitor PROJ >/dev/null; }
plug_projector

start_quorix
poll_until 30 is_maximised || fail "main window is not maximised"
activate "$window"

# The window with the keyboard, as the window manager tells it.
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
active_is() { [ "$(($(active_window)))" -eq "$(($1))" ]; }
alive() { kill -0 "$program_pid" 2>/dev/null || fail "$1: the program ended (see $out/program.log)"; }

# Whether window $1's frame lies wholly on the laptop's monitor.
on_laptop_wholly() {
    local x y w h
    read -r x y w h <<<"$(frame_of "$1")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1080 ]
}
# Whether window $1 stands wholly on the laptop, centred over the main
# window (within 60 pixels: a dialog may grow a little once it is shown,
# and its frame is guessed before it is drawn).
centred_over_main_window() {
    local x y w h mx my mw mh
    on_laptop_wholly "$1" || return 1
    read -r x y w h <<<"$(frame_of "$1")"
    read -r mx my mw mh <<<"$(frame_of "$window")"
    local dx=$((x + w / 2 - mx - mw / 2)) dy=$((y + h / 2 - my - mh / 2))
    [ "${dx#-}" -le 60 ] && [ "${dy#-}" -le 60 ]
}
describe() { echo "$(frame_of "$1" | awk '{ print $3 "x" $4 "+" $1 "+" $2 }')"; }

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

# The input box, 1572 twips high, ends 1500 twips above the window's outer
# height, below a menu bar of some 25 pixels; the timer frame's left is
# 2532 + 200 twips inside the window's width, 120 twips from the top.
read -r _ _ frame_top frame_bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
eval "$(xdotool getwindowgeometry --shell "$window")"
input_x=$((2740 / 15 + 40))
input_y=$((25 + HEIGHT + frame_top + frame_bottom - 150))
main_width=$WIDTH
click_timer() {
    local x y
    x=$(((main_width * 15 - 2532 - 200 + $1) / 15))
    y=$(((120 + $2) / 15 + 25))
    xdotool mousemove --window "$window" "$x" "$y" click 1
}
show_display() { click_timer $((360 + 966)) $((3360 + 186)); }
type_into() {
    click_timer "$1" "$2"
    xdotool key ctrl+a
    xdotool type --delay 80 "$3"
}

# The keyboard is back with the main window, in the input box: the window
# manager says so, and what is typed lands there (read back and cleared).
# With "click", the input box is clicked first (after a button of the main
# window took the focus), once the window manager has said so.
typed=0
keyboard_in_input_box() {
    poll_until 30 active_is "$window" || fail "$1: the keyboard is with $(active_window), not the main window"
    [ "${2:-}" = click ] && click_at "$input_x" "$input_y"
    typed=$((typed + 1))
    local word="typed$typed" got
    xdotool type --delay 30 "$word"
    got="$(copy_all)"
    [ "$got" = "$word" ] || fail "$1: typing did not reach the input box (it holds '$got')"
    xdotool key ctrl+a BackSpace
}

visible_display_found() {
    display="$(visible_display)"
    [ -n "$display" ]
}
on_projector() { wait_display 1280x720 1920,0 "$1"; }
own_size() { poll_until 30 display_is_own_size || fail "$1: the display is $(geometry_of "$display"), not 716x92"; }
display_is_own_size() { [ "$(geometry_of "$display")" = 716x92 ] && ! has_state "$display" _NET_WM_STATE_FULLSCREEN; }
# Once it lists two screens, the display's menu is taller than one item.
menu_lists_two_screens() {
    local x y menu height
    IFS=, read -r x y <<<"$(place_of "$display")"
    xdotool mousemove $((x + 12)) $((y + 12)) click 3
    poll_until 30 menu_window >/dev/null || return 1
    menu="$(menu_window)"
    height="$(xwininfo -id "$menu" | awk '/Height:/ { print $2 }')"
    xdotool key Escape
    poll_until 30 menu_closed
    [ "$height" -gt 50 ]
}
# Plugged in again and full on the projector, the keyboard in the input box.
back_on_projector() {
    plug_projector
    poll_until 30 menu_lists_two_screens || fail "$1: the program did not see the projector come back"
    double_click_display
    on_projector "$1, plugged in again"
    keyboard_in_input_box "$1, plugged in again"
}

# A dialog of the program while the display is full on the projector:
# centred over the main window on the laptop, above the display, with the
# keyboard.
check_dialog() {
    local title="$1" name="$2" id
    id="$(wait_window "$title")"
    poll_until 30 centred_over_main_window "$id" ||
        fail "$name: '$title' is at $(describe "$id"), not centred over the main window at $(describe "$window")"
    poll_until 30 above_display "$id" || fail "$name: '$title' is under the full display"
    poll_until 30 active_is "$id" || fail "$name: '$title' does not have the keyboard ($(active_window) has)"
    has_state "$display" _NET_WM_STATE_FULLSCREEN || fail "$name: the display left full screen"
    dialog=$id
}
close_dialog() {
    xdotool key "$2"
    window_gone "$1" || fail "$3: $2 did not close '$1'"
}

# A name in the speakers list, which has the keyboard at the start: the
# record has changed, so closing asks whether to save.
xdotool type --delay 50 "China"
show_display
poll_until 30 visible_display_found || fail "以大标题显示时间 did not show the display"
own_size "at first"
double_click_display
on_projector "a double click"
click_at "$input_x" "$input_y"
keyboard_in_input_box "the display full on the projector"

# The dialogs.
xdotool key --clearmodifiers ctrl+s
check_dialog '保存文件' "Ctrl+S"
import -window root "$out/save-dialog.png"
echo "screenshot: $out/save-dialog.png"
close_dialog '保存文件' Escape "Ctrl+S"
keyboard_in_input_box "Ctrl+S closed"
xdotool key --clearmodifiers ctrl+o
check_dialog '打开文件' "Ctrl+O"
close_dialog '打开文件' Escape "Ctrl+O"
keyboard_in_input_box "Ctrl+O closed"
choose_from_menu alt+f e
check_dialog '导出PDF' "导出PDF"
close_dialog '导出PDF' Escape "导出PDF"
keyboard_in_input_box "导出PDF closed"
xdotool key --clearmodifiers ctrl+x
check_dialog 'Quorix' "the closing question"
xdotool key y
window_gone 'Quorix' || fail "是 did not close the closing question"
check_dialog '保存文件' "是 on closing"
close_dialog '保存文件' Escape "是 on closing"
alive "the save on closing cancelled"
keyboard_in_input_box "是 on closing, the save dialog closed"
echo "the file dialogs and the question opened over the main window"

# 时间到！ over the main window; the display is hidden with it and comes
# back full on the projector.
type_into $((240 + 546)) $((720 + 366)) "00"
type_into $((240 + 546)) $((1560 + 366)) "02"
click_timer $((240 + 486)) $((2400 + 186))
click_at "$input_x" "$input_y"
check_dialog '警告！' "time up"
import -window root "$out/time-up.png"
echo "screenshot: $out/time-up.png"
close_dialog '警告！' Return "time up"
keyboard_in_input_box "time up closed"
poll_until 30 display_hidden || fail "time up left the display shown"
show_display
poll_until 30 visible_display_found || fail "以大标题显示时间 did not show the display after time up"
on_projector "shown after time up"
keyboard_in_input_box "the display shown after time up" click
echo "时间到！ opened over the main window"

# 时间到！ while the main window is minimised and the pointer was last on
# the projector: the box stands on its own, and opens on the laptop, not
# over the time on the projector, which stays full there.
type_into $((240 + 546)) $((720 + 366)) "00"
type_into $((240 + 546)) $((1560 + 366)) "08"
click_timer $((240 + 486)) $((2400 + 186))
main_geometry="$(geometry_of "$window") at $(place_of "$window")"
xdotool windowminimize "$window"
main_minimised() { has_state "$window" _NET_WM_STATE_HIDDEN; }
poll_until 30 main_minimised || fail "the main window was not minimised"
no_window '警告！' || fail "时间到！ came before the main window was minimised"
xdotool mousemove 2560 360
time_up="$(wait_window '警告！')"
poll_until 30 on_laptop_wholly "$time_up" ||
    fail "time up, minimised: '警告！' is at $(describe "$time_up"), not on the laptop"
has_state "$display" _NET_WM_STATE_FULLSCREEN || fail "time up, minimised: the display left full screen"
on_projector "time up, minimised"
import -window root "$out/time-up-minimised.png"
echo "screenshot: $out/time-up-minimised.png"
activate "$time_up"
close_dialog '警告！' Return "time up, minimised"
# Back maximised where it was before the clicks go to it.
main_back() { [ "$(geometry_of "$window") at $(place_of "$window")" = "$main_geometry" ] && is_maximised; }
poll_until 30 main_back ||
    fail "time up, minimised: the main window came back at $(geometry_of "$window") at $(place_of "$window"), not $main_geometry"
keyboard_in_input_box "time up, minimised, closed" click
poll_until 30 display_hidden || fail "time up, minimised: the display stayed shown"
show_display
poll_until 30 visible_display_found || fail "以大标题显示时间 did not show the display after time up, minimised"
on_projector "shown after time up, minimised"
keyboard_in_input_box "the display shown after time up, minimised" click
echo "时间到！ with the main window minimised opened on the laptop"

# Unplugged while a dialog is open, on the laptop.
xdotool key --clearmodifiers ctrl+s
check_dialog '保存文件' "Ctrl+S before the unplug"
unplug_projector
own_size "unplugged with the save dialog open"
on_laptop_wholly "$dialog" || fail "unplugged: the save dialog is at $(describe "$dialog")"
poll_until 30 active_is "$dialog" || fail "unplugged: the save dialog lost the keyboard to $(active_window)"
close_dialog '保存文件' Escape "unplugged"
keyboard_in_input_box "the save dialog closed after the unplug"
back_on_projector "the save dialog"

# Unplugged while a dialog stands on the projector: About, moved there.
to_projector() {
    xdotool windowmove "$1" 2300 200
    poll_until 30 on_projector_wholly "$1" || fail "$2: could not move the dialog onto the projector"
}
on_projector_wholly() {
    local x y w h
    read -r x y w h <<<"$(frame_of "$1")"
    [ "$x" -ge 1920 ] && [ $((x + w)) -le 3200 ]
}
xdotool key F1
check_dialog '关于' "F1"
to_projector "$dialog" "About"
unplug_projector
poll_until 30 on_laptop_wholly "$dialog" || fail "unplugged: About stayed at $(describe "$dialog")"
own_size "unplugged with About on the projector"
activate "$dialog"
close_dialog '关于' Return "About after the unplug"
keyboard_in_input_box "About closed after the unplug"
back_on_projector "About"
echo "dialogs open at the unplug stayed on the laptop and gave the keyboard back"

# A minimised full display: About on the projector shows when the program
# has seen the unplug.
xdotool windowminimize "$display"
is_minimised() { has_state "$display" _NET_WM_STATE_HIDDEN; }
poll_until 30 is_minimised || fail "the display was not minimised"
activate "$window"
xdotool key F1
about="$(wait_window '关于')"
poll_until 30 active_is "$about" || fail "About does not have the keyboard"
to_projector "$about" "About with the display minimised"
unplug_projector
poll_until 30 on_laptop_wholly "$about" || fail "minimised, unplugged: About stayed at $(describe "$about")"
is_minimised || fail "the minimised display came back by itself when the projector went"
active_is "$about" || fail "the minimised display took the keyboard when the projector went ($(active_window) has it)"
close_dialog '关于' Return "About with the display minimised"
keyboard_in_input_box "the display minimised, unplugged"
is_minimised || fail "the minimised display came back by itself"
show_display
is_shown() { [ -n "$(visible_display)" ] && ! has_state "$display" _NET_WM_STATE_HIDDEN; }
poll_until 30 is_shown || fail "以大标题显示时间 did not show the minimised display"
own_size "shown after the unplug"
poll_until 30 on_laptop_wholly "$display" || fail "shown after the unplug, the display is at $(describe "$display")"
keyboard_in_input_box "the minimised display shown again" click
echo "the minimised display stayed minimised and came back without the keyboard"

# At its own size, dragged onto the projector but for 69 pixels.
plug_projector
poll_until 30 menu_lists_two_screens || fail "the program did not see the projector come back"
activate "$window"
xdotool windowmove "$display" $((1920 - 69)) 300
dragged() { [ "$(place_of "$display" | cut -d, -f1)" -ge 1840 ]; }
poll_until 30 dragged || fail "could not move the display onto the projector: $(describe "$display")"
click_at "$input_x" "$input_y"
keyboard_in_input_box "the display dragged onto the projector"
unplug_projector
poll_until 30 on_laptop_wholly "$display" ||
    fail "the display dragged onto the projector stayed at $(describe "$display") after the unplug"
own_size "the dragged display, unplugged"
keyboard_in_input_box "the dragged display, unplugged"
import -window root "$out/dragged-unplugged.png"
echo "the display dragged onto the projector came back onto the laptop"

alive "the end"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "e2e two screens: passed"
