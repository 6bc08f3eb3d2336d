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
require_windows_build
out="$1"
rm -rf "$out"
mkdir -p "$out"
exe="$QUORIX_WINDOWS_BUILD/dist/quorix.exe"
[ -f "$exe" ] || { echo "quorix: $exe is missing: run tools/windows/build.sh" >&2; exit 1; }
# A prefix of its own (see run_e2e_wine.sh), made anew: no snapshot of
# another run.
export WINEPREFIX="$out/prefix"

pids=()
fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null && echo "screenshot: $out/failure.png" >&2
    exit 1
}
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
    window="$(timeout 60 xdotool search --sync --onlyvisible --name '^Quorix Quorix1\.20$' 2>/dev/null | head -n 1)" ||
        true
    [ -n "$window" ] || fail "no window captioned 'Quorix Quorix1.20'"
}
snapshots() { ls "$folder"/snapshot-*.json 2>/dev/null || true; }
# The process id a lock file names (QLockFile's first line).
lock_pid() { head -n 1 "$1" 2>/dev/null | tr -d '\r'; }

# 1. A name typed into the speakers list (it has the focus at start).
start_instance
xdotool windowactivate --sync "$window"
sleep 1
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 40 "Kept through a crash"
# 2. The snapshot, 10 s after the first change.
sleep 12
for _ in $(seq 200); do
    [ -n "$(snapshots)" ] && break
    sleep 0.1
done
[ -n "$(snapshots)" ] || fail "no snapshot in $folder after the wait"
grep -a -q 'Kept through a crash' "$folder"/snapshot-*.txt || fail "the snapshot does not hold the name"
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
box="$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorix$' 2>/dev/null | head -n 1)" || true
if [ -z "$box" ]; then
    new_pids="$(for lock in "$folder"/instance-*.lock; do lock_pid "$lock"; done | sort -u | tr '\n' ' ')"
    fail "the start after the kill offered nothing; the killed run's lock names process $killed_pid," \
        "the locks now name: $new_pids"
fi
sleep 0.5
import -window root "$out/offer.png"
echo "screenshot of the offer: $out/offer.png"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key y
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Quorix$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool windowactivate --sync "$window"
sleep 0.5
# The speakers list has the focus again: its text through the clipboard.
xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.5
speakers="$(xclip -o -selection clipboard 2>/dev/null || true)"
printf '%s\n' "$speakers" >"$out/speakers.txt"
grep -q 'Kept through a crash' <<<"$speakers" || fail "the name did not come back: $speakers"
import -window root "$out/restored.png"
echo "PASS: under Wine, the killed run's record came back after 是"
