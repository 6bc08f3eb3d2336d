#!/usr/bin/env bash
# Starts the built program on a virtual display and uses it as a chair would:
# finds the window by its caption, types an entry into the input box, submits
# it with Enter, reads the record back through the clipboard, takes a
# screenshot and closes the window with Ctrl+X.
set -euo pipefail

program="$1"
out="$2"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

open_display
# The window opens maximised.
start_maximised

read_selection() { copy_all; }

# The menu bar is some 25 pixels high; the clicks land well inside the
# boxes for any height near that. The record keeps its top left corner; the
# input box, 1572 twips high, ends 1500 twips above the window's outer
# height (frame, caption and menu bar included), wherever the layout has
# put it for the screen.
menu_bar=25
read -r _ _ frame_top frame_bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
eval "$(xdotool getwindowgeometry --shell "$window")"
outer_height=$(( HEIGHT + frame_top + frame_bottom ))
input_x=$(( 2740 / 15 + 40 )); input_y=$(( menu_bar + outer_height - 150 ))
record_x=$(( (2640 + 120) / 15 + 40 )); record_y=$(( (120 + 240) / 15 + 60 + menu_bar ))

# Typed with the keyboard: xdotool types ASCII reliably, while its remapping
# of keys for other characters can race the program's keymap.
click_at "$input_x" "$input_y"
xdotool type --delay 30 "Delegate of France"
xdotool key Return

# Chinese text comes in through the clipboard, as from an input method.
printf '%s' "中国代表发言" | xclip -i -selection clipboard
poll_until 30 clipboard_holds "中国代表发言" || fail "the clipboard did not take the text"
click_at "$input_x" "$input_y"
xdotool key --clearmodifiers ctrl+v
xdotool key Return
sleep 0.5 # painted for the picture, not waited on

# The window as a chair sees it with two entries in the record; the
# metainfo's screenshot (tools/update_screenshot.sh copies it).
import -window "$window" "$out/quorix-window.png"

click_at "$record_x" "$record_y"
record="$(read_selection)"
printf '%s\n' "$record" >"$out/record.txt"
# The header, then each entry after an empty line: its stamp, then its text.
mapfile -t lines <<<"$record"
stamp='^[0-9]{2}-[0-9]{2}-[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}$'
[ "${#lines[@]}" -eq 8 ] || fail "record should have 8 lines: $record"
[ "${lines[0]}" = "<会议记录>" ] || fail "record lost its header: $record"
[ -z "${lines[1]}${lines[2]}${lines[5]}" ] || fail "entries not parted by empty lines: $record"
[[ "${lines[3]}" =~ $stamp && "${lines[6]}" =~ $stamp ]] || fail "no time stamps: $record"
[ "${lines[4]}" = "Delegate of France" ] || fail "typed entry not in the record: $record"
[ "${lines[7]}" = "中国代表发言" ] || fail "pasted entry not in the record: $record"

# The input box is empty again, without a stray line break.
click_at "$input_x" "$input_y"
xdotool type --delay 30 "next"
left="$(read_selection)"
[ "$left" = "next" ] || fail "input box was not emptied after submit: '$left'"

import -window root "$out/quorix-e2e.png"
echo "screenshot: $out/quorix-e2e.png"

# Ctrl+X from inside a text box with selected text closes the window. The
# record changed, so it asks first whether to save: 否 (N) closes unsaved.
xdotool key --clearmodifiers ctrl+x
question="$(poll_until 60 first_window --onlyvisible --name '^Quorix$')" || fail "Ctrl+X did not ask to save"
activate "$question"
xdotool key n
poll_until 30 ended "$program_pid" || fail "Ctrl+X did not close the window"
wait "$program_pid" || fail "program exited with status $?"
program_pid=
echo "e2e: passed"
