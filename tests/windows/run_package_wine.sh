#!/usr/bin/env bash
# The package as a chair gets it, under Wine in a brand-new prefix of its
# own (nothing installed, no fonts linked in), on a virtual display:
#  1. the command line from the unpacked zip: --export-pdf makes the PDF the
#     Linux build makes (the record's text, fonts embedded), exit 0, no window
#     or box, within 30 s; --version and --help reach the output, a wrong
#     argument fails with 2 and its reason on standard error, and started as
#     by a double click (no console, no output handed over) it shows the
#     reason in a box;
#  2. the installer and the uninstaller with the installed Quorix running: a
#     silent reinstall and a silent uninstall fail with status 2 and change
#     nothing, an uninstall with its window asks to close Quorix; with Quorix
#     closed, the uninstall removes everything, the uninstaller's temporary
#     copy included.
# Usage: run_package_wine.sh LINUX_QUORIX OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_common.sh"
start_windows_test "$2"
linux_program="$1"
zip_file="$(built_file 'quorix-*-windows-x64.zip')"
setup="$(built_file 'quorix-*-setup.exe')"
export WINEPREFIX="$out/prefix"

program_pid=""
trap '[ -n "$program_pid" ] && kill $program_pid 2>/dev/null; wineserver -k 2>/dev/null || true; stop_virtual_display' EXIT
start_virtual_display
wineboot -i >/dev/null 2>&1 || true
wineserver -w

visible_windows() {
    xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done
}
# Whether process $pid has ended or a window shows (then named in $shown).
ended_or_window() {
    shown="$(visible_windows || true)"
    [ -n "$shown" ] || ended "$pid"
}
# Runs a Windows program in the background, fails when any window shows
# while it runs or it takes more than 30 s, and sets status to its exit
# status. Its output goes to $out/$1.out and .err.
run_without_window() {
    local name="$1"
    shift
    local started=$SECONDS shown=""
    wine "$@" >"$out/$name.out" 2>"$out/$name.err" &
    local pid=$!
    poll_until 30 ended_or_window || { kill "$pid"; fail "$name: still running after 30 s"; }
    if [ -n "$shown" ]; then
        import -window root "$out/$name-window.png" 2>/dev/null || true
        kill "$pid" 2>/dev/null
        fail "$name: a window showed: $shown (screenshot $out/$name-window.png)"
    fi
    status=0
    wait "$pid" || status=$?
    echo "$name: exit $status after $((SECONDS - started)) s"
}

# 1. The command line from the unpacked zip.
unzip -q "$zip_file" -d "$out/unpacked"
exe="$(ls "$out"/unpacked/Quorix-*/quorix.exe)"
cp "$QUORIX_ROOT/tests/data/minutes/record-gbk.txt" "$out/record.txt"
cd "$out"
run_without_window export "$exe" --export-pdf record.txt windows.pdf
[ "$status" -eq 0 ] || fail "--export-pdf ended with $status: $(cat "$out/export.err")"
[ -s windows.pdf ] || fail "--export-pdf made no PDF"
QT_QPA_PLATFORM=offscreen "$linux_program" --export-pdf record.txt linux.pdf || fail "the Linux build's export failed"
pdftotext -raw -enc UTF-8 windows.pdf windows.txt
pdftotext -raw -enc UTF-8 linux.pdf linux.txt
for text in 中国 法国 中国代表发言：代码页936 法国代表发言，表决通过。 "第 1 页，共 1 页"; do
    grep -qF "$text" windows.txt || fail "the PDF lacks '$text': $(cat windows.txt)"
done
diff linux.txt windows.txt >/dev/null || fail "the PDF's text differs from the Linux build's: $(diff linux.txt windows.txt)"
if pdffonts windows.pdf | tail -n +3 | awk '{ if ($(NF-4) != "yes") bad = 1 } END { exit !bad }'; then
    fail "a font of the PDF is not embedded: $(pdffonts windows.pdf)"
fi

run_without_window version "$exe" --version
[ "$status" -eq 0 ] && [ "$(tr -d '\r' <"$out/version.out")" = "quorix 1.20" ] ||
    fail "--version gave $status and '$(cat "$out/version.out")'"
run_without_window help "$exe" --help
[ "$status" -eq 0 ] && grep -q -- '--export-pdf' "$out/help.out" || fail "--help gave $status and '$(cat "$out/help.out")'"
run_without_window wrong "$exe" --no-such-option
[ "$status" -eq 2 ] && grep -q 'no-such-option' "$out/wrong.err" ||
    fail "a wrong argument gave $status and '$(cat "$out/wrong.err")'"
run_without_window missing "$exe" --export-pdf no-such-record.txt out.pdf
[ "$status" -eq 3 ] && [ ! -e out.pdf ] || fail "a missing record gave $status"

# Started by the shell, as a double click starts it: no console, no output.
wine start /wait /unix "$exe" --no-such-option >"$out/double-click.log" 2>&1 &
program_pid=$!
box="$(poll_until 30 first_window --onlyvisible --name '^Quorix$')" ||
    fail "started as by a double click, a wrong argument showed no box"
activate "$box"
import -window root "$out/double-click-box.png"
echo "screenshot of the box: $out/double-click-box.png"
xdotool key Return
poll_until 30 ended "$program_pid" || fail "the program did not end after its box was answered"
program_pid=""
echo "PASS: the command line from the unpacked zip"

# 2. Installing and uninstalling with Quorix running.
installed="$(unix_path '%LOCALAPPDATA%')/Programs/Quorix"
temp_folder="$(unix_path '%TEMP%')"
start_menu="$(unix_path '%APPDATA%')/Microsoft/Windows/Start Menu/Programs"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorix'
dist="$QUORIX_WINDOWS_BUILD/dist"
expected="$( (cd "$dist" && find . -type f; echo ./uninstall.exe) | sort)"
installed_files() { (cd "$installed" && find . -type f | sort); }
all_there() {
    [ "$(installed_files)" = "$expected" ] || fail "$1: the installed files are now: $(installed_files | tr '\n' ' ')"
    wine reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "$1: the uninstaller's entry is gone"
}

wine "$setup" /S || fail "the silent install failed with $?"
all_there "the install"
in_place="_?=$(winepath -w "$installed")"

wine "$installed/quorix.exe" >"$out/installed-quorix.log" 2>&1 &
program_pid=$!
window="$(poll_until 60 first_window --onlyvisible --name '^Quorix Quorix1\.20$')" ||
    fail "the installed Quorix showed no window"

status=0
wine "$setup" /S || status=$?
[ "$status" -eq 2 ] || fail "a silent reinstall over a running Quorix gave $status, not 2"
all_there "the reinstall while Quorix runs"
cmp "$installed/quorix.exe" "$dist/quorix.exe" || fail "the reinstall changed quorix.exe"
status=0
wine "$installed/uninstall.exe" /S "$in_place" || status=$?
[ "$status" -eq 2 ] || fail "a silent uninstall while Quorix runs gave $status, not 2"
all_there "the silent uninstall while Quorix runs"

# With its window, the uninstaller asks; cancelled, it changes nothing.
wine "$installed/uninstall.exe" "$in_place" >"$out/uninstall-asks.log" 2>&1 &
asking=$!
# A shown window other than Quorix's.
other_window() {
    local id
    id="$(xdotool search --onlyvisible --name '.' | grep -vx "$window" | head -n 1)" || true
    [ -n "$id" ] && echo "$id"
}
question="$(poll_until 30 other_window)" || fail "the uninstaller asked nothing while Quorix runs"
activate "$question"
import -window root "$out/uninstall-asks.png"
echo "screenshot of the question: $out/uninstall-asks.png"
xdotool key Escape
status=0
wait "$asking" || status=$?
[ "$status" -eq 2 ] || fail "the cancelled uninstall gave $status, not 2"
all_there "the cancelled uninstall"

# "Apps and features" shows the size installed.
size="$(wine reg query "$key" /v EstimatedSize 2>/dev/null | sed -n 's/.*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p' || true)"
[ -n "$size" ] || fail "no EstimatedSize under $key"
actual_size=$(($(du -s --apparent-size --block-size=1K "$installed" | cut -f1)))
[ $((16#$size)) -le "$actual_size" ] && [ $((16#$size * 11 / 10)) -ge "$actual_size" ] ||
    fail "EstimatedSize is $((16#$size)) KiB for $actual_size KiB installed"

# Quorix closed, the uninstall removes it all.
activate "$window"
xdotool key --clearmodifiers alt+F4
poll_until 30 ended "$program_pid" || fail "Quorix did not end after alt+F4"
program_pid=""
wine "$installed/uninstall.exe" /S "$in_place" || fail "the uninstall after Quorix closed failed with $?"
installed_gone() { [ ! -e "$installed" ]; }
poll_until 30 installed_gone || fail "$installed is still there after the uninstall: $(find "$installed")"
[ ! -e "$start_menu/Quorix.lnk" ] || fail "the Start menu entry is still there after the uninstall"
! wine reg query "$key" >/dev/null 2>&1 || fail "$key is still there after the uninstall"

# The uninstaller started by itself runs from a temporary copy, which goes too.
wine "$setup" /S || fail "the second install failed with $?"
wine "$installed/uninstall.exe" /S || fail "the uninstall from its copy failed with $?"
copy_gone() { [ -z "$(ls -A "$temp_folder" 2>/dev/null | grep '^~nsu')" ]; }
poll_until 30 installed_gone && poll_until 30 copy_gone || true
[ ! -e "$installed" ] || fail "$installed is still there after the uninstall from its copy"
left="$(ls -A "$temp_folder" | grep '^~nsu' || true)"
[ -z "$left" ] || fail "the uninstaller left its copy in the temporary folder: $left"
echo "PASS: the installer and the uninstaller with Quorix running, and nothing left behind"
