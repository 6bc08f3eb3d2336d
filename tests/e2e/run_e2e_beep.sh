#!/usr/bin/env bash
# The thirty-second beep is heard. A sound server of the test's own
# (PulseAudio with a null sink, nothing reaches a loudspeaker) records what
# the program plays while a countdown runs from 00 35 through the thirty-second
# mark: every sound must belong to the tick that shows 30, none to the ticks
# before and after it. Exits 77 (skipped) where no sound server can be
# started.
set -euo pipefail

program="$1"
out="$2"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

skip() {
    echo "SKIPPED: $*"
    exit 77
}

for tool in pulseaudio pactl parec od awk; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -f /usr/share/sounds/freedesktop/stereo/dialog-information.oga ] || skip "the freedesktop sound theme is not installed"

# ---- Pixel places (client pixels of the large display) -----------------------
# The seconds label starts at 7080 twips (472 pixels); equal crops show the same
# pixels exactly when the label holds the same text.
seconds_crop="150x89+472+0"
rate=8000
# -----------------------------------------------------------------------------

# A short path: a socket's path may not be longer than 107 bytes.
runtime="$(mktemp -d "${TMPDIR:-/tmp}/quorix-pulse.XXXXXX")"
chmod 700 "$runtime"
mkdir -p "$runtime/home"
cleanup() {
    kill "${program_pid:-}" 2>/dev/null || true
    kill "${parec_pid:-}" 2>/dev/null || true
    kill "${pulse_pid:-}" 2>/dev/null || true
    stop_virtual_display
    rm -rf "$runtime"
}
trap cleanup EXIT

# Its own server, also as root (as CI runs): no default script, one null sink,
# the native protocol on a socket of its own, and no other client let in.
env -i PATH="$PATH" HOME="$runtime/home" XDG_RUNTIME_DIR="$runtime" \
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --log-target=stderr \
    --load="module-null-sink sink_name=quorix_sink rate=$rate channels=1" \
    --load="module-native-protocol-unix socket=$runtime/native auth-anonymous=1" \
    >"$out/pulseaudio.log" 2>&1 &
pulse_pid=$!
export PULSE_SERVER="unix:$runtime/native"
export XDG_RUNTIME_DIR="$runtime"
# Up, or gone (and then skipped below).
pulse_answers_or_ended() { pactl info >/dev/null || ended "$pulse_pid"; }
poll_until 30 pulse_answers_or_ended || true
pactl info >/dev/null 2>&1 || skip "no sound server could be started: $(tail -n 2 "$out/pulseaudio.log" | tr '\n' ' ')"
pactl info | grep -q '^Default Sink: quorix_sink$' || fail "the null sink is not the default sink"

start_virtual_display

# Everything the sink plays, from now on, at $rate samples a second. The
# file is emptied first, so a recording left by an earlier run is not taken
# for this one's.
: >"$out/monitor.raw"
parec -d quorix_sink.monitor --raw --format=s16le --rate="$rate" --channels=1 --latency-msec=20 \
    >"$out/monitor.raw" 2>"$out/parec.log" &
parec_pid=$!
poll_until 30 has_bytes "$out/monitor.raw" || true
[ -s "$out/monitor.raw" ] || fail "nothing recorded from the null sink's monitor"
# The moment of the first sample, from the bytes already there (two a sample).
now="$EPOCHREALTIME"
recording_start="$(awk -v now="$now" -v bytes="$(stat -c %s "$out/monitor.raw")" -v rate="$rate" \
    'BEGIN { printf "%.3f", now - bytes / 2 / rate }')"

start_quorix
activate "$window"

# The large display with "30" on it, as the reference for the tick that
# beeps: to the minutes, 00; to the seconds, 30; Tab to "以大标题显示时间"
# (eight stops on) and Enter.
xdotool key --delay 100 Tab Tab
xdotool type --delay 80 "00"
xdotool key Tab
xdotool type --delay 80 "30"
xdotool key --delay 60 Tab Tab Tab Tab Tab Tab Tab Tab Return
display="$(poll_until 30 first_window --onlyvisible --name '^ $')" ||
    fail "以大标题显示时间 (Enter) did not show the large display"
crop() { import -window "$display" -crop "$seconds_crop" +repage "$1" 2>/dev/null; }
# The reference (named apart from the numbered pictures of the ticks below,
# which would overwrite it) is taken once the seconds are drawn: the crop
# is no longer plain background.
seconds_drawn() {
    crop "$out/reference-30.png" &&
        awk -v sd="$(convert "$out/reference-30.png" -colorspace gray -format '%[fx:standard_deviation]' info:)" \
            'BEGIN { exit !(sd > 0.05) }'
}
poll_until 30 seconds_drawn || fail "no picture of the large display with its seconds"
# The same text can come out with a few edge pixels shaded differently; other
# digits differ in a thousand pixels or more.
shows_thirty() { [ "$(compare -metric AE -fuzz 30% "$out/reference-30.png" "$1" null: 2>&1)" -lt 100 ]; }

# Back to the seconds, 35, and "开始". The first second may be short (the
# tick's phase), and on a loaded machine the first picture comes late: from
# 35, the ticks to 33, 32 and 31 still leave two before 30 to be seen.
xdotool key --delay 60 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
xdotool type --delay 80 "35"
xdotool key Tab space

# Every change of the seconds shown, with its time: the ticks.
: >"$out/ticks.txt"
previous=""
seen_thirty=""
# When each change of the seconds was first seen: 31 (the change before
# 30), 30, and the change after 30.
changed_at=""
thirty_one_seen=""
after_thirty_seen=""
after_thirty=0
for i in $(seq 400); do
    at="$EPOCHREALTIME"
    crop "$out/seconds-now.png" || fail "no picture of the large display"
    sum="$(pixels "$out/seconds-now.png")"
    if [ "$sum" != "$previous" ]; then
        if [ -n "$previous" ]; then
            mark=tick
            if [ -z "$seen_thirty" ] && shows_thirty "$out/seconds-now.png"; then
                mark=thirty
                seen_thirty="$at"
                thirty_one_seen="$changed_at"
            elif [ -n "$seen_thirty" ]; then
                [ "$after_thirty" -eq 0 ] && after_thirty_seen="$at"
                after_thirty=$((after_thirty + 1))
            fi
            changed_at="$at"
            echo "$at $mark" >>"$out/ticks.txt"
            cp "$out/seconds-now.png" "$out/seconds-$i.png"
        fi
        previous="$sum"
    fi
    [ "$after_thirty" -ge 2 ] && break
    sleep 0.05
done
[ -n "$seen_thirty" ] || fail "the large display never showed 30"
[ "$after_thirty" -ge 2 ] || fail "fewer than two ticks after 30 were seen"
before_thirty="$(grep -c ' tick$' "$out/ticks.txt" || true)"
before_thirty=$((before_thirty - after_thirty))
[ "$before_thirty" -ge 2 ] || fail "fewer than two ticks before 30 were seen (34, 33, 32, 31)"
# The second after the last tick seen, so its sound would be caught too.
sleep 1.2
import -window root "$out/beep.png"
echo "screenshot: $out/beep.png"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
kill "$parec_pid"
wait "$parec_pid" 2>/dev/null || true
parec_pid=

# Where the recording holds sound: the times (seconds since its first
# sample) of samples louder than the smallest steps, which a null sink's
# silence never has.
od -An -v -t d2 -w2 "$out/monitor.raw" |
    awk -v rate="$rate" '{ s = $1 < 0 ? -$1 : $1; if (s > 4) printf "%.4f %d\n", (NR - 1) / rate, s }' \
        >"$out/loud-samples.txt"
recorded="$(awk -v bytes="$(stat -c %s "$out/monitor.raw")" -v rate="$rate" 'BEGIN { printf "%.2f", bytes / 2 / rate }')"
echo "recorded ${recorded} s; ticks seen (the one that showed 30 marked):"
awk -v start="$recording_start" '{ printf "  %.2f s %s\n", $1 - start, $2 }' "$out/ticks.txt"
[ -s "$out/loud-samples.txt" ] || fail "no sound at all was recorded: the beep was not heard"
awk 'NR == 1 { first = $1 } { last = $1; if ($2 > peak) peak = $2 } END { printf "sound from %.2f s to %.2f s, peak %d\n", first, last, peak }' \
    "$out/loud-samples.txt"

# A sound belongs to the tick whose picture was first seen nearest to it.
# The beep is played in the tick that writes the seconds, and the display
# draws them a moment later: on a loaded machine the sound may come before
# the picture of 30 (and before the last picture still showing 31), never
# half a tick before it. So every sound must lie between the middle of the
# sightings of 31 and 30 and the middle of those of 30 and the next.
from="$(awk -v start="$recording_start" -v a="$thirty_one_seen" -v b="$seen_thirty" \
    'BEGIN { printf "%.3f", (a + b) / 2 - start }')"
to="$(awk -v start="$recording_start" -v a="$seen_thirty" -v b="$after_thirty_seen" \
    'BEGIN { printf "%.3f", (a + b) / 2 - start }')"
awk -v from="$from" -v to="$to" '
    $1 < from || $1 > to { outside++; if (!first) first = $1 }
    END { if (outside) { printf "%d loud samples outside %.2f-%.2f s, the first at %.2f s\n", outside, from, to, first; exit 1 } }' \
    "$out/loud-samples.txt" || fail "sound that belongs to another tick than the one that showed 30"
echo "all of it within $from-$to s, nearest the tick that showed 30"
echo "e2e beep: passed"
