#!/usr/bin/env bash
# Starts the built program under a window manager on a virtual display and
# checks its layout as the window is restored, resized and maximised: the
# roll call panel shows only in the maximised window, a normal window never
# gets smaller than its minimum, the clock follows the bottom right corner,
# and the vote and agenda panels share one place. Screenshots of the
# maximised window at 1024x768, 1366x768 and 1920x1080 are kept.
set -euo pipefail

program="$1"
out="$2"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

program_pid=
stop_program() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    program_pid=
    return 0
}
trap 'stop_program; stop_virtual_display' EXIT

start_program() {
    start_quorix
    wait_for_state maximised
    activate "$window"
}

maximised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }

in_state() { if [ "$1" = maximised ]; then maximised; else ! maximised; fi; }
wait_for_state() { poll_until 30 in_state "$1" || fail "window did not become $1"; }

# The client's place on the screen (ABS_X, ABS_Y, WIDTH, HEIGHT: the
# program's window with its menu bar), the frame's extents and the outer
# size in pixels, frame and caption included.
measure() {
    read -r frame_left frame_right frame_top frame_bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
    local info
    info="$(xwininfo -id "$window")"
    ABS_X="$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")"
    ABS_Y="$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")"
    WIDTH="$(awk '/^ *Width:/ { print $NF }' <<<"$info")"
    HEIGHT="$(awk '/^ *Height:/ { print $NF }' <<<"$info")"
    outer_width=$(( WIDTH + frame_left + frame_right ))
    outer_height=$(( HEIGHT + frame_top + frame_bottom ))
}

# Openbox toggles maximising on a double click on the caption.
toggle_maximised() {
    measure
    xdotool mousemove $(( ABS_X + WIDTH / 2 )) $(( ABS_Y - frame_top / 2 )) click --repeat 2 --delay 80 1
}

shot() { import -window root "$out/$1.png"; }

# Pixels of one colour (within a small fuzz) in a part of a screenshot,
# given as WxH+X+Y in screen pixels.
count_colour() {
    convert "$out/$1.png" -crop "$3" +repage -fuzz 12% -fill black +opaque "$2" -fill white -opaque "$2" \
        -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}

# The right-hand column of the window: countdown, side panels and clock.
# Frame3's left edge stands 2732 twips inside the outer width.
right_column() {
    measure
    echo "190x${HEIGHT}+$(( ABS_X + outer_width - 2732 / 15 - 8 ))+${ABS_Y}"
}
roll_call_result() { count_colour "$1" "$orange" "$(right_column)"; }
# A screenshot named $1 once it shows the roll call's result, or none.
roll_call_shown() { shot "$1" && [ "$(roll_call_result "$1")" -gt 20 ]; }
roll_call_hidden() { shot "$1" && [ "$(roll_call_result "$1")" -eq 0 ]; }

# Whether a part of a screenshot shows anything but a plain background.
region_varies() {
    local sd
    sd="$(convert "$out/$1.png" -crop "$2" +repage -colorspace gray -format '%[fx:standard_deviation]' info:)"
    awk -v sd="$sd" 'BEGIN { exit !(sd > 0.01) }'
}
same_pixels() { [ "$(compare -metric AE -crop "$3" "$out/$1.png" "$out/$2.png" null: 2>&1 || true)" = 0 ]; }
# A screenshot named $1 once that part shows something.
shows_something() { shot "$1" && region_varies "$1" "$2"; }

orange='rgb(255,128,0)'    # the roll call's result
highlight='rgb(48,140,198)' # the clock's date and time

start_virtual_display

start_program

# Into the roll call with the keyboard alone, from the speakers list: the
# present counter's "+" and then "确定", so that its orange result shows
# exactly while the panel does.
xdotool key --delay 60 $(printf 'Tab %.0s' $(seq 13)) space
xdotool key --delay 60 $(printf 'Tab %.0s' $(seq 5)) space
poll_until 30 roll_call_shown maximised || fail "roll call panel not shown after start-up"

# The clock stands in the bottom right corner, 200 twips inside the outer
# width and 1000 twips above the outer height; the client area starts some
# 22 pixels down, below the menu bar. Its date and time show in the
# highlight colour.
clock_in_corner() {
    measure
    local right=$(( ABS_X + outer_width - 200 / 15 ))
    local bottom=$(( ABS_Y + 22 + outer_height - 1000 / 15 ))
    [ "$(count_colour "$1" "$highlight" "130x75+$(( right - 150 ))+$(( bottom - 80 ))")" -gt 20 ]
}
clock_in_corner maximised || fail "clock not in the corner of the maximised window"

# Restored: every panel hides, and the window is at least the minimum.
toggle_maximised
wait_for_state normal
poll_until 30 roll_call_hidden normal || fail "roll call panel still shown in the normal window"
measure
[ $(( outer_width * 15 )) -ge 8000 ] && [ $(( outer_height * 15 )) -ge 6800 ] ||
    fail "normal window below the minimum: ${outer_width}x${outer_height}"

# Waits until the outer size has changed from what it was.
resized_from() { measure && [ "${outer_width}x${outer_height}" != "$1" ]; }
wait_for_resize() { poll_until 30 resized_from "$1" || true; }

# Larger: the clock follows the corner, the panels stay hidden.
measure
xdotool windowsize "$window" 800 600
wait_for_resize "${outer_width}x${outer_height}"
[ "$outer_width" -gt 780 ] || fail "window did not grow: ${outer_width}x${outer_height}"
clock_moved_to_corner() { shot "$1" && clock_in_corner "$1"; }
poll_until 30 clock_moved_to_corner larger || fail "clock did not follow the corner"
[ "$(roll_call_result larger)" -eq 0 ] || fail "roll call panel shown in the normal window"

# Made far too small, it stays at the minimum, laid out to fit.
xdotool windowsize "$window" 200 150
wait_for_resize "${outer_width}x${outer_height}"
[ $(( outer_width * 15 )) -ge 8000 ] && [ $(( outer_height * 15 )) -ge 6800 ] ||
    fail "window shrank below the minimum: ${outer_width}x${outer_height}"
[ $(( outer_width * 15 )) -lt 8200 ] && [ $(( outer_height * 15 )) -lt 7400 ] ||
    fail "window not at its minimum: ${outer_width}x${outer_height}"
poll_until 30 clock_moved_to_corner minimum || fail "clock not in the corner of the smallest window"

# Maximised again: the roll call comes back with its result.
toggle_maximised
wait_for_state maximised
poll_until 30 roll_call_shown maximised-again || fail "roll call panel not shown again when maximised"

# The vote and the agenda panel share the place below the roll call panel
# (6244 twips down the client area, which starts below the menu bar).
measure
panel_area="150x120+$(( ABS_X + outer_width - 2732 / 15 + 8 ))+$(( ABS_Y + 25 + 6244 / 15 ))"
region_varies maximised-again "$panel_area" && fail "something already stands below the roll call panel"
choose_from_menu alt+o v
poll_until 30 shows_something vote "$panel_area" || fail "vote panel not shown"
choose_from_menu alt+o s
agenda_shown() { shows_something agenda "$panel_area" && ! same_pixels vote agenda "$panel_area"; }
poll_until 30 agenda_shown || fail "agenda panel not shown"


# "点名(&C)" hides the roll call panel.
choose_from_menu alt+o c
poll_until 30 roll_call_hidden roll-call-hidden || fail "roll call panel not hidden by its command"
stop_program
stop_virtual_display

# The maximised window at the three screen sizes: the clock in its corner
# and the roll call panel shown, for looking at as well.
for screen in 1024x768 1920x1080; do
    start_virtual_display "$screen"
    start_program
    xdotool key --delay 60 $(printf 'Tab %.0s' $(seq 13)) space
    xdotool key --delay 60 $(printf 'Tab %.0s' $(seq 5)) space
    poll_until 30 roll_call_shown "screen-$screen" || fail "roll call panel not shown at $screen"
    clock_in_corner "screen-$screen" || fail "clock not in the corner at $screen"
    stop_program
    stop_virtual_display
done
cp "$out/maximised.png" "$out/screen-1366x768.png"

echo "screenshots: $out/screen-1024x768.png $out/screen-1366x768.png $out/screen-1920x1080.png"
echo "e2e layout: passed"
