#!/usr/bin/env bash
# Crash recovery end to end, on a virtual display: submits an entry, waits
# for the snapshot, starts a second instance (which offers nothing and ends
# cleanly), kills the first with SIGKILL, starts again and answers 是; the
# entry is back and closing asks to save. Then a clean exit, and a start that
# offers nothing. Then typing in the input box, never submitted, comes back
# after a kill.
#
# With "full-disk" as its third argument, the data folder is a 64 KiB file
# system that fills up after the first snapshot: the next snapshot fails,
# the chair is told, the first snapshot stays and comes back after a kill.
# Mounting needs root; where it is not allowed the run reports itself
# skipped (77).
set -euo pipefail

program="$1"
out="$2"
mode="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

pids=()
mounted=""
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    stop_virtual_display
    if [ -n "$mounted" ]; then umount "$mounted" 2>/dev/null || true; fi
}
trap cleanup EXIT
folder="$XDG_DATA_HOME/Quorix"
if [ "$mode" = full-disk ]; then
    mkdir -p "$folder"
    if ! why="$(mount -t tmpfs -o size=64k,mode=0700 tmpfs "$folder" 2>&1)"; then
        echo "SKIPPED: no small file system can be mounted here (mount: $why)"
        exit 77
    fi
    mounted="$folder"
fi
start_virtual_display

# Starts an instance; sets pid and window (its own, found by its process).
start_instance() {
    QT_QPA_PLATFORM=xcb "$program" >>"$out/program.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    window="$(poll_until 60 first_window --all --onlyvisible --pid "$pid" --name '^Quorix Quorix1\.20$')" ||
        fail "no window captioned 'Quorix Quorix1.20' for process $pid"
}
# A message box of the program: its title is the program's name alone.
wait_box() { poll_until 60 first_window --onlyvisible --name '^Quorix$'; }
# That nothing is asked cannot be waited for: three seconds give a
# question the time to show.
no_box() {
    sleep 3
    no_window 'Quorix'
}
box_gone() { window_gone 'Quorix'; }
snapshots() { ls "$folder"/snapshot-*.json 2>/dev/null || true; }

# Window-relative pixel places (15 twips a pixel), as in run_e2e.sh: the
# input box ends 1500 twips above the window's outer height; the record
# keeps its top left corner.
places() {
    local frame_top frame_bottom
    read -r _ _ frame_top frame_bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
    eval "$(xdotool getwindowgeometry --shell "$window")"
    input_x=$((2740 / 15 + 40))
    input_y=$((25 + HEIGHT + frame_top + frame_bottom - 150))
    record_x=$(((2640 + 120) / 15 + 40))
    record_y=$(((120 + 240) / 15 + 60 + 25))
}
read_record() {
    click_at "$record_x" "$record_y"
    copy_all
}

# The input box's text: click into it, select all and copy.
read_input() {
    click_at "$input_x" "$input_y"
    copy_all
}
# Waits until a snapshot holds the text given.
snapshot_holds() { grep -a -q -F "$1" "$folder"/snapshot-*.txt "$folder"/snapshot-*.json; }
wait_snapshot_with() { poll_until 60 snapshot_holds "$1"; }
submit() {
    click_at "$input_x" "$input_y"
    xdotool type --delay 30 "$1"
    xdotool key Return
}

if [ "$mode" = full-disk ]; then
    # 1. The first snapshot fits.
    start_instance
    first_pid=$pid
    no_box || fail "the first start asked something"
    activate "$window"
    places
    submit "Entry A, kept"
    wait_snapshot_with "Entry A, kept" || fail "no snapshot with the first entry in $folder"
    kept="$(cat "$folder"/snapshot-*.txt)"

    # 2. The disk fills up; the next snapshot cannot be written.
    dd if=/dev/zero of="$folder/filler" bs=1k 2>/dev/null || true
    [ "$(df --output=avail -k "$folder" | tail -n 1 | tr -d ' ')" -eq 0 ] || fail "the small disk is not full"
    submit "Entry B, no room"
    warning="$(poll_until 60 first_window --onlyvisible --name '^警告！$')" ||
        fail "no warning that the snapshot could not be written"
    sleep 0.5 # painted for the picture, not waited on
    import -window root "$out/full-disk-warning.png"
    echo "screenshot of the warning: $out/full-disk-warning.png"
    [ "$(cat "$folder"/snapshot-*.txt)" = "$kept" ] || fail "the full disk changed the snapshot"
    grep -a -q 'Entry A, kept' "$folder"/snapshot-*.txt || fail "the snapshot lost the first entry"
    try_activate "$warning" || true
    xdotool key Return
    window_gone '警告！' || fail "the warning did not close"
    # Told once: later snapshots fail without another word.
    submit "Entry C, no room either"
    # That no second warning comes cannot be waited for: past the next
    # snapshot's ten seconds.
    sleep 12
    ! xdotool search --onlyvisible --name '^警告！$' >/dev/null 2>&1 || fail "the warning came a second time"
    [ "$(cat "$folder"/snapshot-*.txt)" = "$kept" ] || fail "the full disk changed the snapshot"

    # 3. Killed; with room again, the next start brings the first entry back.
    kill -9 "$first_pid"
    wait "$first_pid" 2>/dev/null || true
    rm -f "$folder/filler"
    start_instance
    box="$(wait_box)"
    [ -n "$box" ] || fail "the start after the crash offered nothing"
    try_activate "$box" || true
    xdotool key y
    box_gone || fail "the offer did not close on 是"
    activate "$window"
    places
    record="$(read_record)"
    printf '%s\n' "$record" >"$out/record-after-full-disk.txt"
    grep -q '^Entry A, kept$' <<<"$record" || fail "the first entry did not come back: $record"
    import -window root "$out/full-disk-restored.png"
    xdotool key --clearmodifiers ctrl+x
    [ -n "$(wait_box)" ] || fail "closing the restored record did not ask to save"
    xdotool key n
    ends_cleanly "$pid"
    echo "e2e recovery on a full disk: passed"
    exit 0
fi

# 1. The first run: an entry submitted, and no question at start.
start_instance
first_pid=$pid
no_box || fail "the first start asked something"
activate "$window"
places
click_at "$input_x" "$input_y"
xdotool type --delay 30 "Entry kept through a crash"
xdotool key Return
sleep 0.3
[ -z "$(snapshots)" ] || fail "a snapshot was written at once, not after the wait"
has_snapshot() { [ -n "$(snapshots)" ]; }
poll_until 60 has_snapshot || fail "no snapshot in $folder after the wait"
grep -a -q 'Entry kept through a crash' "$folder"/snapshot-*.txt || fail "the snapshot does not hold the entry"
ls -l "$folder" >"$out/folder-while-running.txt"

# 2. A second instance beside it offers nothing and leaves its snapshot.
start_instance
second_pid=$pid
no_box || fail "a second instance offered the snapshot of one that still runs"
activate "$window"
xdotool key --clearmodifiers ctrl+x
ends_cleanly "$second_pid"
[ "$(snapshots | wc -l)" -eq 1 ] || fail "the second instance's end touched the first one's snapshot"

# 3. The first one is killed: the snapshot stays.
kill -9 "$first_pid"
wait "$first_pid" 2>/dev/null || true
[ "$(snapshots | wc -l)" -eq 1 ] || fail "the snapshot went with the killed program"

# 4. The next start offers it; 是 brings the entry back.
start_instance
box="$(wait_box)"
[ -n "$box" ] || fail "the start after the crash offered nothing"
try_activate "$box" || true
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/offer.png"
echo "screenshot of the offer: $out/offer.png"
xdotool key y
box_gone || fail "the offer did not close on 是"
activate "$window"
places
record="$(read_record)"
printf '%s\n' "$record" >"$out/record.txt"
grep -q '^Entry kept through a crash$' <<<"$record" || fail "the entry did not come back: $record"
import -window root "$out/restored.png"
echo "screenshot after 是: $out/restored.png"

# The restored record counts as unsaved: closing asks; 否 ends cleanly.
xdotool key --clearmodifiers ctrl+x
question="$(wait_box)" || fail "closing the restored record did not ask to save"
activate "$question"
sleep 0.3 # painted for the picture, not waited on
import -window root "$out/closing-question.png"
xdotool key n
ends_cleanly "$pid"
[ -z "$(snapshots)" ] || fail "a clean end left a snapshot"
[ ! -e "$folder" ] || fail "a clean end left $(ls -A "$folder")"

# 5. After the clean end, a start offers nothing.
start_instance
no_box || fail "the start after a clean end offered a snapshot"
activate "$window"
xdotool key --clearmodifiers ctrl+x
ends_cleanly "$pid"
[ ! -e "$folder" ] || fail "a clean end left $(ls -A "$folder")"

# 6. Typing in the input box, never submitted, is kept; after a kill, 是
# puts it back into the input box.
start_instance
typing_pid=$pid
no_box || fail "the start after a clean end offered a snapshot"
activate "$window"
places
click_at "$input_x" "$input_y"
typed="The delegate of France said that the draft needs two more sponsors"
xdotool type --delay 60 "$typed"
wait_snapshot_with "$typed" || fail "no snapshot kept the input box's text"
[ "$(stat -c %a "$folder")" = 700 ] || fail "the data folder is open to others: $(stat -c %a "$folder")"
for file in "$folder"/*; do
    [ "$(stat -c %a "$file")" = 600 ] || fail "$file is open to others: $(stat -c %a "$file")"
done
kill -9 "$typing_pid"
wait "$typing_pid" 2>/dev/null || true
start_instance
box="$(wait_box)"
[ -n "$box" ] || fail "the start after the kill offered nothing"
try_activate "$box" || true
xdotool key y
box_gone || fail "the offer did not close on 是"
activate "$window"
places
input="$(read_input)"
[ "$input" = "$typed" ] || fail "the input box did not come back: '$input'"
import -window root "$out/input-restored.png"
echo "screenshot with the input box restored: $out/input-restored.png"
xdotool key --clearmodifiers ctrl+x
[ -n "$(wait_box)" ] || fail "closing the restored record did not ask to save"
xdotool key n
ends_cleanly "$pid"
[ ! -e "$folder" ] || fail "a clean end left $(ls -A "$folder")"
echo "e2e recovery: passed"
