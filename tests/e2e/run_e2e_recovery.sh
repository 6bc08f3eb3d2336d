#!/usr/bin/env bash
# Crash recovery end to end, on a virtual display: submits an entry, waits
# for the snapshot, starts a second instance (which offers nothing and ends
# cleanly), kills the first with SIGKILL, starts again and answers 是; the
# entry is back and closing asks to save. Then a clean exit, and a start that
# offers nothing. Then typing in the input box, never submitted, comes back
# after a kill.
#
# With "edges" as its third argument: the data folder is removed while the
# program runs, and what is typed after is kept all the same and offered
# after a kill. The run that takes it is killed too and its snapshot cut in
# half: the next start says what is missing and where the copy is kept, and
# keeps it.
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

if [ "$mode" = edges ]; then
    # A window's height in pixels. Its words cannot be read from outside (the
    # unit tests read them), but a question that also names what is missing and
    # where the copy is kept stands taller than the usual one line.
    height_of() {
        local HEIGHT
        eval "$(xdotool getwindowgeometry --shell "$1")"
        echo "$HEIGHT"
    }

    # 1. The data folder goes while the program runs; what is typed after is
    # kept in a folder made again, the user's alone, and offered after a kill.
    start_instance
    gone_pid=$pid
    activate "$window"
    places
    submit "Entry before the folder went"
    has_lock() { compgen -G "$folder/instance-*.lock" >/dev/null; }
    poll_until 30 has_lock || fail "the instance took no lock in $folder"
    rm -rf "$folder"
    submit "Entry after the folder went"
    wait_snapshot_with "Entry after the folder went" || fail "the folder was not made again for the next snapshot"
    [ "$(stat -c %a "$folder")" = 700 ] || fail "the folder made again is open to others: $(stat -c %a "$folder")"
    no_window '警告！' || fail "the folder made again was warned of"
    kill -9 "$gone_pid"
    wait "$gone_pid" 2>/dev/null || true
    start_instance
    taken_pid=$pid
    box="$(wait_box)"
    [ -n "$box" ] || fail "the start after the folder went and the kill offered nothing"
    try_activate "$box" || true
    usual_height="$(height_of "$box")"
    xdotool key y
    box_gone || fail "the offer did not close on 是"
    activate "$window"
    places
    record="$(read_record)"
    grep -q '^Entry after the folder went$' <<<"$record" || fail "the entry typed after the folder went did not come back: $record"

    # 2. The run that took it is killed at once (its own snapshot is written
    # when it takes the texts), and its snapshot is cut in half, its header
    # left: the next start names what is missing and the copy, kept as it is.
    has_own_snapshot() { [ "$(snapshots | wc -l)" -eq 1 ] && snapshot_holds "Entry after the folder went"; }
    poll_until 60 has_own_snapshot || fail "the run that took the texts wrote no snapshot of its own"
    kill -9 "$taken_pid"
    wait "$taken_pid" 2>/dev/null || true
    snapshot="$(ls "$folder"/snapshot-*.txt)"
    size=$(stat -c %s "$snapshot")
    truncate -s $((size / 2)) "$snapshot"
    head -c $((size / 2)) "$snapshot" >"$out/cut-snapshot.txt"
    start_instance
    box="$(wait_box)"
    [ -n "$box" ] || fail "the start after the cut offered nothing"
    try_activate "$box" || true
    sleep 0.5 # painted for the picture, not waited on
    import -window root "$out/cut-offer.png"
    echo "screenshot of the offer of a cut snapshot: $out/cut-offer.png"
    cut_height="$(height_of "$box")"
    [ "$cut_height" -gt $((usual_height + 40)) ] ||
        fail "the offer of a cut snapshot ($cut_height px high) says no more than the usual one ($usual_height px)"
    # Kept before the chair answers.
    backup="$(ls "$folder"/backup-*.txt 2>/dev/null | head -n 1)"
    [ -n "$backup" ] || fail "the cut snapshot was not kept as a backup: $(ls -A "$folder")"
    cmp -s "$backup" "$out/cut-snapshot.txt" || fail "the copy kept is not the cut snapshot as it was"
    xdotool key y
    box_gone || fail "the offer did not close on 是"
    activate "$window"
    places
    record="$(read_record)"
    # The record as far as the cut file holds it: after the speakers list's 12
    # bytes, its quotes and line break.
    kept="$(tail -c +18 "$out/cut-snapshot.txt" | iconv -f GBK -t UTF-8 | tr -d '\r')"
    [[ "$kept" == *"Entry before"* && "$kept" != *"Entry after"* ]] || fail "the cut is not inside the record: $kept"
    [ "$record" = "$kept" ] || fail "the kept part of the record did not come back: '$record', not '$kept'"
    # This run's own snapshot holds the texts; the copy stays beside it.
    has_cut_snapshot() { [ "$(snapshots | wc -l)" -eq 1 ] && ! snapshot_holds "Entry after the folder went"; }
    poll_until 60 has_cut_snapshot || fail "the run that took the cut texts wrote no snapshot of its own"
    cmp -s "$backup" "$out/cut-snapshot.txt" || fail "the copy went when the run's own snapshot was written"
    xdotool key --clearmodifiers ctrl+x
    [ -n "$(wait_box)" ] || fail "closing the restored record did not ask to save"
    xdotool key n
    ends_cleanly "$pid"
    cmp -s "$backup" "$out/cut-snapshot.txt" || fail "the copy went when the program ended"
    echo "e2e recovery at its edges: passed"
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
