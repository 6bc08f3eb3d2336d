#!/usr/bin/env bash
# Record files end to end, on a virtual display and through Qt's real file
# dialogs: types into the speakers list (with Shift+Enter), saves with Ctrl+S
# by typing a name without its extension into the save dialog, compares the
# file's bytes, changes the list, loads the file back with Ctrl+O and reads
# the list back through the clipboard; then closes the window: Esc keeps it
# open, and Yes in the question saves through the save dialog, which offers
# the file chosen last, and ends the program.
# Then, in fresh runs: a file cut short loads with a warning, and the next
# open dialog opens in its folder, where "notes" typed alone opens the file
# "notes" beside "notes.txt"; and under a file-size limit (ulimit -f) a save
# that outgrows it fails with a message instead of ending the program.
#
# Everything is reached by keyboard (Text1 has the focus at start), so the
# window's layout does not matter; no pixel places are used.
set -euo pipefail

program="$1"
out="$2"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

open_display
# The dialogs open in the documents folder when there is no file yet.
use_own_home
start_quorix

is_file() { [ -f "$1" ]; }
wait_file() { poll_until 60 is_file "$1"; }
read_list() { copy_all; }

activate "$window"

# The speakers list has the focus; two names on lines of their own.
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 30 "France"
xdotool key shift+Return
xdotool type --delay 30 "China"

# Save: the dialog opens; the name is typed without its extension.
xdotool key --clearmodifiers ctrl+s
dialog="$(wait_window '保存文件')"
activate "$dialog"
sleep 0.8 # painted for the picture, not waited on
import -window root "$out/save-dialog.png"
echo "screenshot of the save dialog: $out/save-dialog.png"
enter_path '保存文件' "$out/record"
file="$out/record.txt"
wait_file "$file" || fail "no file $file after saving"

# The exact bytes: two quoted fields in code page 936, each ending in CR LF.
printf '"<\xB7\xA2\xD1\xD4\xC3\xFB\xB5\xA5>\r\nFrance\r\nChina"\r\n"<\xBB\xE1\xD2\xE9\xBC\xC7\xC2\xBC>\r\n"\r\n' \
    >"$out/expected.bin"
cmp "$file" "$out/expected.bin" || {
    od -c "$file" | head -20 >&2
    fail "the saved file's bytes differ"
}

# The open dialog takes the name of a file that does not exist; loading it
# then says so, and changes nothing.
open_with_dialog "$out/no such file.txt"
activate "$(wait_window '错误！')"
sleep 0.3 # painted for the picture, not waited on
import -window root "$out/missing-file.png"
xdotool key Return
window_gone '错误！' || fail "the error message did not close"
activate "$window"
list="$(read_list)"
[ "$list" = "$(printf '<发言名单>\nFrance\nChina')" ] || fail "a failed load changed the list: '$list'"
[ ! -e "$out/no such file.txt" ] || fail "loading a missing file created it"

# Change the list, then load the file back.
activate "$window"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 30 "XYZ"
open_with_dialog "$file"
activate "$window"
list="$(read_list)"
[ "$list" = "$(printf '<发言名单>\nFrance\nChina')" ] || fail "the list did not load back: '$list'"

# Closing: the load changed the list, so the question comes; Esc keeps the
# window open.
xdotool key --clearmodifiers ctrl+x
question="$(wait_window 'Quorix')"
activate "$question"
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/closing-question.png"
xdotool key Escape
window_gone 'Quorix' || fail "Esc did not close the question"
# An end would come at once; the window taking the keyboard back shows the
# program went on.
activate "$window"
kill -0 "$program_pid" 2>/dev/null || fail "Esc in the closing question ended the program"

# The window manager's close, then Yes: the save dialog offers the file.
rm -f "$file"
activate "$window"
xdotool key --clearmodifiers alt+F4
activate "$(wait_window 'Quorix')"
xdotool key y
activate "$(wait_window '保存文件')"
xdotool key Return
window_gone '保存文件' || fail "the save dialog on closing did not close"
wait_file "$file" || fail "Yes on closing did not save $file"
poll_until 30 ended "$program_pid" || fail "the program did not end after saving"
wait "$program_pid" || fail "program exited with status $?"
program_pid=
cmp "$file" "$out/expected.bin" || fail "the file saved on closing differs"

# A file cut short loads with a warning. The next open dialog opens in its
# folder, where a name typed without its folder and without an extension
# opens the existing file of that name, not the one with ".txt".
meetings="$out/meetings"
mkdir -p "$meetings"
printf '"a"\r\n"b' >"$meetings/cut.txt"
printf '"NOTES-PLAIN"\r\n""\r\n' >"$meetings/notes"
printf '"NOTES-TXT"\r\n""\r\n' >"$meetings/notes.txt"
start_quorix
activate "$window"
open_with_dialog "$meetings/cut.txt"
activate "$(wait_window '警告！')"
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/cut-file-warning.png"
echo "screenshot of the warning for a file cut short: $out/cut-file-warning.png"
xdotool key Return
window_gone '警告！' || fail "the warning did not close"
activate "$window"
list="$(read_list)"
[ "$list" = "a" ] || fail "the file cut short did not load what it holds: '$list'"

xdotool key --clearmodifiers ctrl+o
activate "$(wait_window '打开文件')"
sleep 0.8 # painted for the picture, not waited on
import -window root "$out/open-dialog-after-load.png"
echo "screenshot of the open dialog after a load: $out/open-dialog-after-load.png"
enter_path '打开文件' "notes"
activate "$window"
list="$(read_list)"
[ "$list" = "NOTES-PLAIN" ] || fail "'notes' typed in the folder of the last file did not open that file: '$list'"
close_without_saving

# Under a file-size limit (ulimit -f) a save that grows beyond it fails with
# a message; the program goes on, the old file is whole, and the record
# still counts as unsaved.
{
    printf '"<\xB7\xA2\xD1\xD4\xC3\xFB\xB5\xA5>\r\n"\r\n"'
    for _ in $(seq 4000); do printf '03-05-2014  14:03:07 line of the record\r\n'; done
    printf '"\r\n'
} >"$out/big.txt"
printf '"old"\r\n"file"\r\n' >"$out/target.txt"
cp "$out/target.txt" "$out/target.expected"
QT_QPA_PLATFORM=xcb bash -c 'ulimit -f 64 && exec "$0"' "$program" >>"$out/program.log" 2>&1 &
program_pid=$!
window="$(wait_window 'Quorix Quorix1\.20')"
activate "$window"
open_with_dialog "$out/big.txt"
activate "$window"
xdotool key --clearmodifiers ctrl+s
activate "$(wait_window '保存文件')"
# The name box offers the file loaded; the new name replaces it.
xdotool key --clearmodifiers ctrl+a
enter_path '保存文件' "$out/target.txt"
activate "$(wait_window '错误！')"
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/file-too-large.png"
echo "screenshot of the failed save under a file-size limit: $out/file-too-large.png"
kill -0 "$program_pid" 2>/dev/null || fail "the file-size limit ended the program"
cmp "$out/target.txt" "$out/target.expected" || fail "the failed save changed the old file"
xdotool key Return
window_gone '错误！' || fail "the error message did not close"
# Still unsaved: closing asks.
close_without_saving
leftover="$(find "$out" -maxdepth 1 -name 'target.txt.*' | head -n 1)"
[ -z "$leftover" ] || fail "the failed save left $leftover"
echo "e2e files: passed"
