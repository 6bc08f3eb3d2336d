# Shared by the end-to-end scripts, which set `program` and `out` first:
# the virtual display's helpers, a failure that keeps a screenshot, and
# starting the program and finding its main window by the caption.
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/common.sh"

fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null && echo "screenshot: $out/failure.png" >&2
    exit 1
}

# What the program prints, from every start of this run.
: >"$out/program.log"

# The program's data folder (its crash-recovery snapshot) is this run's
# own: no test sees a snapshot that another left.
export XDG_DATA_HOME="$out/data"
rm -rf "$XDG_DATA_HOME"

# Starts the program on the virtual display; sets program_pid and window.
start_quorix() {
    QT_QPA_PLATFORM=xcb "$program" >>"$out/program.log" 2>&1 &
    program_pid=$!
    window="$(timeout 30 xdotool search --sync --name '^Quorix Quorix1\.20$' | head -n 1)" ||
        fail "no window captioned 'Quorix Quorix1.20'"
    [ -n "$window" ] || fail "no window captioned 'Quorix Quorix1.20'"
}
