#!/usr/bin/env bash
# The speakers' workflow end to end, on a virtual display with openbox, one
# X screen split by xrandr into the chair's laptop (1920 x 1080, the main
# window) and a projector (1280 x 720 to its right). A record named on the
# command line holds a speakers list of five names and a filled-in
# 有主持核心磋商 template. 发言时间 is set to 1:30 once; then five speakers,
# each with F9 alone: the stamped entry "‹name›发言" in the record, the name
# gone from the list, the countdown set to 01:30 again and running, and the
# time used put on the speech before (all read as a screen reader reads them,
# AT-SPI). A yield to questions; a moderated caucus of 3:00 with 0:45
# speeches from the template's values and a speaker in it; the display full
# on the projector with the speaker's name and the caucus's time left (its
# screenshot kept: projector-view.png). A kill in mid-speech: after 是 the
# record holds the speech's entry and 发言流程 names the speaker. Last, a
# speech that runs out with the display full on the projector: 时间到！ opens
# on the laptop.
set -euo pipefail

program="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/e2e_common.sh"

own_accessibility_bus speakers "$@"
start_virtual_display 3200x1080
xrandr --setmonitor LAPTOP 1920/508x1080/286+0+0 screen >/dev/null
xrandr --setmonitor PROJ 1280/400x720/225+1920+0 none >/dev/null
use_own_home

alive() { kill -0 "$pid" 2>/dev/null || fail "$1: the program ended (see $out/program.log)"; }

# Starts the program (with its arguments) and waits for its main window,
# maximised, with the keyboard and on the accessibility bus.
start_instance() {
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" "$@" >>"$out/program.log" 2>&1 &
    pid=$!
    pids+=("$pid")
}
main_window_ready() {
    window="$(poll_until 60 first_window --all --onlyvisible --pid "$pid" --name '^Quorix Quorix1\.20$')" ||
        fail "no window captioned 'Quorix Quorix1.20'"
    poll_until 60 is_maximised || fail "the main window is not maximised"
    activate "$window"
    poll_until 60 atspi text 会议记录 >/dev/null || fail "Quorix is not on the accessibility bus"
}

# The record file: five names, and a caucus template the chair filled in.
names=(法国 德国 美国 中国 日本)
record_file="$HOME/Documents/session.txt"
{
    printf '"<发言名单>\r\n'
    printf '%s\r\n' "${names[@]}"
    printf '"\r\n"<会议记录>\r\n\r\n\r\n01-04-2027  09:00:00\r\n'
    printf '就 气候变化 问题进行有主持核心磋商\r\n总时间: 3 分钟\r\n每位代表发言时间: 45 秒"\r\n'
} | iconv -f UTF-8 -t GBK >"$record_file"

record() { atspi text 会议记录; }
# Read whole before it is searched: a search that stops at the first match
# would break the reader's pipe, and the pipe's status with it.
record_matches() { grep -Eq "$1" <<<"$(record)"; }
record_has() { [[ "$(record)" == *"$1"* ]]; }
list_is() { [ "$(atspi text 主发言名单)" = "$1" ]; }
# The countdown's fields as "mm:ss", which sort as times do.
countdown() { echo "$(atspi text 分钟):$(atspi text 秒)"; }
countdown_below() { [[ "$(countdown)" < "$1" ]]; }
# The speech's entry: its stamp's line, then "‹name›发言".
stamped_speech() {
    local stamp
    stamp="$(awk -v entry="$1发言" 'index($0, entry) == 1 { print before; exit } { before = $0 }' <<<"$(record)")"
    grep -Eq '^[0-9]{2}-[0-9]{2}-[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2}$' <<<"$stamp"
}
# Ended: the time used at the end of its line.
speech_ended() { record_matches "^$1发言（用时 [0-9]+:[0-9]{2}）\$"; }
labels_hold() { grep -qF "$1" <<<"$(atspi labels)"; }
# The speech in progress as 发言流程 states it, shown or put away: "发言：‹name›
# 用时 m:ss　剩余 m:ss". What is left is the countdown's fields, the time used
# the seconds the countdown counted in this speech: the two add up to $2
# seconds, at any moment of the speech, only when next speaker set the fields
# to $2 as it started it. (One label, read at once: no tick between them.)
seconds_of() { echo $((10#${1%%:*} * 60 + 10#${1##*:})); }
speech_set_to() {
    local state
    state="$(atspi labelstarting 发言：)" || return 1
    [[ "$state" =~ ^发言：$1　用时\ ([0-9]+:[0-9]{2})　剩余\ ([0-9]+:[0-9]{2})$ ]] &&
        [ $(($(seconds_of "${BASH_REMATCH[1]}") + $(seconds_of "${BASH_REMATCH[2]}"))) -eq "$2" ]
}
speech_state() { atspi labelstarting 发言： || true; }
# The large display shown at its own size and framed by the window manager,
# so that a double click finds it where it stands.
display_settled() {
    xprop -id "$display" _NET_FRAME_EXTENTS | grep -q '=' && ! has_state "$display" _NET_WM_STATE_FULLSCREEN &&
        [ "$(xwininfo -id "$display" | awk '/^ *Width:/ { print $2 }')" -lt 1280 ]
}
fill_projector() {
    display="$(poll_until 30 visible_display)" || fail "$1: the large display is not shown"
    poll_until 30 display_settled || fail "$1: the display is $(geometry_of "$display"), not at its own size"
    double_click_display
    wait_display 1280x720 1920,0 "$1"
}

open_speakers_window() {
    choose_from_menu alt+o w
    speakers="$(wait_window 发言流程)"
    activate "$speakers"
}
put_speakers_window_away() {
    activate "$speakers"
    xdotool key Escape
    window_gone 发言流程 || fail "Esc left the 发言流程 window open"
    activate "$window"
}

start_instance "$record_file"
main_window_ready
list_is "<发言名单>"$'\n'"$(printf '%s\n' "${names[@]}")" || fail "the speakers list reads: $(atspi text 主发言名单)"

# 发言时间 1:30, once, in 选项 → 发言流程. First a time refused: once its box
# is closed the keyboard is back in 发言流程, not in the main window (where
# the keys typed next would go into the speakers list).
open_speakers_window
xdotool key alt+t ctrl+a
xdotool type --delay 50 '0:00'
xdotool key Return
activate "$(wait_window 错误！)"
xdotool key Return
window_gone 错误！ || fail "the refused time's box stayed open"
poll_until 30 is_active "$speakers" || fail "after the refused time the keyboard is in $(xdotool getactivewindow getwindowname)"
xdotool key alt+t ctrl+a
xdotool type --delay 50 '1:30'
xdotool key Tab
put_speakers_window_away

# 1. Five speakers, F9 each.
left=("${names[@]}")
for i in "${!names[@]}"; do
    name="${names[$i]}"
    xdotool key F9
    poll_until 30 stamped_speech "$name" || fail "F9 wrote no stamped entry for $name: $(record | tail -n 3)"
    left=("${left[@]:1}")
    # (A command's output loses its last line break.)
    expected="<发言名单>"
    [ "${#left[@]}" -gt 0 ] && expected+=$'\n'"$(printf '%s\n' "${left[@]}")"
    poll_until 30 list_is "$expected" || fail "after F9 for $name the speakers list reads: $(atspi text 主发言名单)"
    # Set again to 1:30 (the speech before ran below it), then running.
    poll_until 30 speech_set_to "$name" 90 || fail "the countdown for $name was not set to 1:30: $(speech_state)"
    poll_until 30 countdown_below 01:29 || fail "the countdown for $name does not run: $(countdown)"
    if [ "$i" -gt 0 ]; then
        speech_ended "${names[$((i - 1))]}" || fail "no time used on ${names[$((i - 1))]}'s entry: $(record | tail -n 8)"
    fi
    echo "speaker $((i + 1)): $name, countdown $(countdown)"
done
display="$(poll_until 30 visible_display)" || fail "the large display is not shown while $name speaks"

# 2. The last speaker yields to questions: the entry with the time left; the
# countdown goes on.
open_speakers_window
xdotool key alt+q
yield_line='^日本让渡给提问，剩余 [0-9]+:[0-9]{2}'
poll_until 30 record_matches "$yield_line\$" || fail "no yield in the record: $(record | tail -n 3)"
echo "yield: $(record | grep -E "$yield_line")"

# 3. A moderated caucus from the template's values: 3:00, 0:45 a speaker.
xdotool key alt+m
caucus="$(wait_window 开始磋商)"
activate "$caucus"
xdotool key Return
window_gone 开始磋商 || fail "the caucus's dialog stayed open"
start_line="有主持核心磋商开始：就气候变化问题，总时间 3:00，每位代表发言时间 0:45"
poll_until 30 record_has "$start_line" || fail "the caucus's start is not in the record: $(record | tail -n 3)"
echo "caucus: $start_line"
put_speakers_window_away
# Two delegations ask to speak in the caucus.
atspi settext 主发言名单 $'<发言名单>\n巴西\n印度\n'
xdotool key F9
poll_until 30 stamped_speech 巴西 || fail "F9 in the caucus wrote no entry: $(record | tail -n 3)"
# The yield's speech ended with it.
record_matches "$yield_line（用时 [0-9]+:[0-9]{2}）\$" || fail "the yield's speech did not end: $(record | tail -n 8)"
poll_until 30 speech_set_to 巴西 45 || fail "the caucus's speaker got $(speech_state), not 0:45"
echo "caucus speaker: 巴西, countdown $(countdown)"

# 4. The display full on the projector: the speaker's name above the time,
# the caucus's time left below it.
fill_projector "a double click in the caucus"
sleep 1.5 # painted for the picture, not waited on
import -window root -crop 1280x720+1920+0 +repage "$out/projector-view.png"
import -window root "$out/screens.png"
echo "screenshot: $out/projector-view.png"

# 5. Killed in mid-speech: the snapshot holds the speech; at the next start 是
# brings back the record with its entry, and 发言流程 names the speaker.
folder="$XDG_DATA_HOME/Quorix"
snapshot_has_speech() { grep -qs '巴西' "$folder"/snapshot-*.json; }
poll_until 30 snapshot_has_speech || fail "no snapshot in $folder holds the speech in progress"
kill -9 "$pid"
poll_until 30 ended "$pid" || fail "the program did not end"
start_instance
question="$(poll_until 60 first_window --onlyvisible --name '^Quorix$')" ||
    fail "no recovery question at the start"
activate "$question"
xdotool key Return
main_window_ready
poll_until 30 stamped_speech 巴西 || fail "the restored record lacks the speech's entry: $(record | tail -n 3)"
record_has "$start_line" || fail "the restored record lacks the caucus's start"
open_speakers_window
poll_until 30 labels_hold 巴西 || fail "发言流程 does not name the restored speech: $(atspi labels)"
poll_until 30 labels_hold 有主持核心磋商 || fail "发言流程 does not show the restored caucus: $(atspi labels)"
echo "restored: $(atspi labels | grep -E '巴西|磋商' | tr '\n' ' ')"

# 6. The caucus ends; a speech of eight seconds runs out while the display
# fills the projector: 时间到！ opens on the laptop, over the main window.
xdotool key alt+x
poll_until 30 record_matches "^有主持核心磋商结束（用时 [0-9]+:[0-9]{2}）\$" ||
    fail "the caucus's end is not in the record: $(record | tail -n 3)"
xdotool key alt+t ctrl+a
xdotool type --delay 50 '0:08'
xdotool key Tab
put_speakers_window_away
xdotool key F9
poll_until 30 stamped_speech 印度 || fail "F9 wrote no entry for 印度: $(record | tail -n 3)"
fill_projector "a double click for 印度"
box="$(wait_window '警告！')"
on_laptop() {
    local x y w h
    read -r x y w h <<<"$(frame_of "$1")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1080 ]
}
poll_until 30 on_laptop "$box" || fail "时间到！ opened at $(frame_of "$box"), not on the laptop"
import -window root "$out/time-up.png"
echo "时间到！ on the laptop at $(frame_of "$box")"
activate "$box"
xdotool key Return
window_gone '警告！' || fail "时间到！ did not close"
poll_until 30 speech_ended 印度 || fail "time up did not end 印度's speech: $(record | tail -n 3)"
echo "PASS"
