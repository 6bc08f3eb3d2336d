#!/usr/bin/env bash
# Crash recovery of the Windows build under Wine, on a virtual display: a
# name typed into the speakers list, the snapshot written after the wait,
# quorix.exe killed with SIGKILL, started again: it offers the record back,
# 是 brings the name back. Wine gives every restarted program the process id
# the killed one had, so the killed run's lock names the new run's own id.
# Usage: run_recovery_wine.sh OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_common.sh"
start_windows_test "$1"
exe="$(built_file dist/quorix.exe)"
# A prefix of its own (see run_e2e_wine.sh), made anew: no snapshot of
# another run.
export WINEPREFIX="$out/prefix"

pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; wineserver -k 2>/dev/null || true; stop_virtual_display' EXIT
start_virtual_display
prepare_wine
folder="$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")/Quorix"
# As on the chair's machine, each run starts in a Wine that nothing else
# runs in: the Wine server ends with the last program, and a new one
# numbers processes from the start again.
wineserver -w

start_instance() {
    wine "$exe" >>"$out/program.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    window="$(poll_until 60 first_window --onlyvisible --name '^Quorix Quorix1\.20$')" ||
        fail "no window captioned 'Quorix Quorix1.20'"
}
snapshots() { ls "$folder"/snapshot-*.json 2>/dev/null || true; }
# The process id a lock file names (QLockFile's first line).
lock_pid() { head -n 1 "$1" 2>/dev/null | tr -d '\r'; }
# Whether a snapshot holds the typed name.
name_in_snapshot() { [ -n "$(snapshots)" ] && grep -a -q 'Kept through a crash' "$folder"/snapshot-*.txt; }
# Whether the speakers list, copied, holds the name.
name_back() {
    speakers="$(copy_all)"
    grep -q 'Kept through a crash' <<<"$speakers"
}

# 1. A name typed into the speakers list (it has the focus at start).
start_instance
activate "$window"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 40 "Kept through a crash"
# 2. The snapshot, 10 s after the first change.
poll_until 60 name_in_snapshot || fail "no snapshot holding the name in $folder after the wait"
killed_lock="$(ls "$folder"/instance-*.lock | head -n 1)"
killed_pid="$(lock_pid "$killed_lock")"
ls -l "$folder" >"$out/folder-before-the-kill.txt"

# 3. Killed: the snapshot stays.
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
[ -n "$(snapshots)" ] || fail "the snapshot went with the killed program"
wineserver -w

# 4. Started again: the offer, 是, the name back.
start_instance
box="$(poll_until 30 first_window --onlyvisible --name '^Quorix$')" || true
if [ -z "$box" ]; then
    new_pids="$(for lock in "$folder"/instance-*.lock; do lock_pid "$lock"; done | sort -u | tr '\n' ' ')"
    fail "the start after the kill offered nothing; the killed run's lock names process $killed_pid," \
        "the locks now name: $new_pids"
fi
activate "$box"
import -window root "$out/offer.png"
echo "screenshot of the offer: $out/offer.png"
xdotool key y
window_gone Quorix || fail "the offer stayed open after 是"
activate "$window"
# The speakers list has the focus again: its text through the clipboard.
speakers=
poll_until 30 name_back || { printf '%s\n' "$speakers" >"$out/speakers.txt"; fail "the name did not come back: $speakers"; }
printf '%s\n' "$speakers" >"$out/speakers.txt"
import -window root "$out/restored.png"
echo "PASS: under Wine, the killed run's record came back after 是"
