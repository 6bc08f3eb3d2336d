#!/usr/bin/env bash
# The Windows build end to end: starts build-windows/dist/quorix.exe under
# Wine on a virtual display, puts names into the speakers list (typed, and
# Chinese with an emoji pasted from the clipboard), saves the record through
# the program's save dialog, and compares the file's bytes with the same
# record saved the same way by the Linux build. Keeps a screenshot of the
# Windows build's main window. Usage: run_e2e_wine.sh LINUX_QUORIX OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_common.sh"
start_windows_test "$2"
linux_program="$1"
windows_program="$(built_file dist/quorix.exe)"
# A Wine prefix of its own: Wine puts every program of a prefix on the X
# display of the session that first started in it, and the QtTest programs
# run without one at the same time.
export WINEPREFIX="$WINEPREFIX-e2e"
wineserver -k 2>/dev/null || true # a session left on a display that is gone
prepare_wine

fail() {
    echo "FAIL: $*" >&2
    echo "display $DISPLAY; windows:" $(xdotool search --name '.' 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done) >&2
    [ -n "$program_pid" ] && ps -o pid,stat,etime,cmd -p "$program_pid" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null && echo "screenshot: $out/failure.png" >&2
    exit 1
}
program_pid=""
clip_pid=""
trap 'kill $program_pid $clip_pid 2>/dev/null || true; wineserver -k 2>/dev/null || true; stop_virtual_display' EXIT
start_virtual_display

# One run of a build: $1 the name, $2 the path to type into the save dialog,
# $3 the file that must appear; the rest start the program.
save_record() {
    local name="$1" typed="$2" file="$3"
    shift 3
    "$@" >>"$out/$name.log" 2>&1 &
    program_pid=$!
    local window
    window="$(wait_window 'Quorix Quorix1\.20')"
    activate "$window"
    if [ "$name" = windows ]; then
        sleep 1 # painted for the picture, not waited on
        import -window root "$out/windows-main-window.png"
        echo "screenshot of the Windows build's main window: $out/windows-main-window.png"
    fi
    # The speakers list has the focus at start.
    xdotool key --clearmodifiers ctrl+End
    xdotool type --delay 40 "France"
    xdotool key shift+Return
    printf '中国代表😀' | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
    clip_pid=$!
    poll_until 30 clipboard_holds '中国代表😀' || fail "$name: the clipboard did not take the text"
    # The paste is done by the time the program takes the next key; xclip
    # serves the clipboard until the record is saved.
    xdotool key --clearmodifiers ctrl+v
    xdotool key --clearmodifiers ctrl+s
    activate "$(wait_window '保存文件')"
    if [ "$name" = windows ]; then
        import -window root "$out/windows-save-dialog.png"
        echo "screenshot of the Windows build's save dialog: $out/windows-save-dialog.png"
    fi
    xdotool type --delay 30 "$typed"
    sleep 0.3
    xdotool key Return
    poll_until 60 has_bytes "$file" || fail "$name: no file $file after saving"
    window_gone '保存文件' || fail "$name: the save dialog did not close"
    kill "$clip_pid" 2>/dev/null || true
    clip_pid=""
    # Saved, the program closes without a question.
    try_activate "$window" || true
    xdotool key --clearmodifiers alt+F4
    poll_until 60 ended "$program_pid" || { kill "$program_pid"; fail "$name: the program did not end after alt+F4"; }
    program_pid=""
}

save_record linux "$out/linux.txt" "$out/linux.txt" env QT_QPA_PLATFORM=xcb "$linux_program"
# Wine traces its common dialogs: the save dialog is the system's own,
# titled and typed as the program asks, not Qt's drawn one.
save_record windows "$(winepath -w "$out/windows.txt" 2>/dev/null)" "$out/windows.txt" \
    env WINEDEBUG=trace+commdlg wine "$windows_program"
dialog_trace="$(grep -a 'IFileDialog2_fn\(Show\|SetTitle\|SetFileTypes\|SetDefaultExtension\|SetFileTypeIndex\)' "$out/windows.log" || true)"
echo "$dialog_trace" >"$out/dialog-trace.txt"
grep -q 'fnShow' <<<"$dialog_trace" || fail "the save dialog was not the system's (no IFileDialog shown; $out/windows.log)"
# Wine writes the title's characters as \4fdd... : 保存文件.
grep 'fnSetTitle' <<<"$dialog_trace" | grep -qF 'L"\4fdd\5b58\6587\4ef6"' ||
    fail "the system's save dialog was not titled 保存文件: $(grep fnSetTitle <<<"$dialog_trace")"
grep -q 'fnSetDefaultExtension.*L"txt"' <<<"$dialog_trace" ||
    fail "the system's save dialog does not add .txt: $(grep fnSetDefaultExtension <<<"$dialog_trace")"
grep -q 'fnSetFileTypes.*(2,' <<<"$dialog_trace" ||
    fail "the system's save dialog does not offer the two file types: $(grep fnSetFileTypes <<<"$dialog_trace")"

# The keyboard in the Windows build: back in the input box after the system's
# save dialog closes, and with the main window after 以大标题显示时间 shows
# the large display (Wine gives a window shown without activation the
# keyboard unless it takes none).
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'; }
active_is() { [ "$(($(active_window)))" -eq "$(($1))" ]; }
# What is typed lands in the input box (read back, then cleared).
typed_into_input_box() {
    local got
    xdotool type --delay 30 "$1"
    got="$(copy_all)"
    [ "$got" = "$1" ] || fail "$2: typing did not reach the input box (it holds '$got')"
    xdotool key ctrl+a BackSpace
}
framed() { xprop -id "$1" WM_STATE | grep -q 'window state: Normal'; }
env WINEDEBUG=-all wine "$windows_program" >>"$out/keyboard.log" 2>&1 &
program_pid=$!
window="$(wait_window 'Quorix Quorix1\.20')"
activate "$window"
read -r _ _ frame_top frame_bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
eval "$(xdotool getwindowgeometry --shell "$window")"
# The input box ends 1500 twips above the window's outer height; the timer
# frame's left is 2532 + 200 twips inside the window's width, below a menu
# bar of some 25 pixels.
click_at $((2740 / 15 + 40)) $((25 + HEIGHT + frame_top + frame_bottom - 150))
typed_into_input_box "before" "at the start"
xdotool key --clearmodifiers ctrl+s
dialog="$(wait_window '保存文件')"
poll_until 30 active_is "$dialog" || fail "the save dialog does not have the keyboard ($(active_window) has)"
xdotool key Escape
window_gone '保存文件' || fail "Esc did not close the save dialog"
poll_until 30 active_is "$window" || fail "after the save dialog closed the keyboard is with $(active_window), not the main window"
typed_into_input_box "after" "after the save dialog closed"
click_at $(((WIDTH * 15 - 2532 - 200 + 360 + 966) / 15)) $(((120 + 3360 + 186) / 15 + 25))
display="$(wait_window ' ')"
# Once the window manager has framed it, it has chosen where the keyboard
# goes.
poll_until 30 framed "$display" || fail "the large display was not framed"
poll_until 30 active_is "$window" || fail "以大标题显示时间: the large display took the keyboard ($(active_window) has it)"
# The button has the focus now: back into the input box.
click_at $((2740 / 15 + 40)) $((25 + HEIGHT + frame_top + frame_bottom - 150))
typed_into_input_box "shown" "after 以大标题显示时间"
import -window root "$out/windows-keyboard.png"
xdotool key --clearmodifiers alt+F4
poll_until 60 ended "$program_pid" || { kill "$program_pid"; fail "the program did not end after alt+F4"; }
program_pid=""
echo "the Windows build kept the keyboard with the main window after the save dialog and 以大标题显示时间"

# The record's bytes: code page 936 with the emoji as a GB18030 four-byte
# sequence, the same from both builds.
printf '"<\xB7\xA2\xD1\xD4\xC3\xFB\xB5\xA5>\r\nFrance\r\n\xD6\xD0\xB9\xFA\xB4\xFA\xB1\xED\x94\x39\xFC\x36"\r\n"<\xBB\xE1\xD2\xE9\xBC\xC7\xC2\xBC>\r\n"\r\n' \
    >"$out/expected.bin"
cmp "$out/linux.txt" "$out/expected.bin" || { od -c "$out/linux.txt" | head -20 >&2; fail "the Linux build's record is not as expected"; }
cmp "$out/windows.txt" "$out/linux.txt" || { od -c "$out/windows.txt" | head -20 >&2; fail "the Windows build's record differs from the Linux build's"; }
echo "PASS: the Windows build saved the same $(stat -c %s "$out/windows.txt") bytes as the Linux build"
