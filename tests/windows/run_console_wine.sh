#!/usr/bin/env bash
# The package on a Chinese Windows (code page 936, a user named 张三), in a
# brand-new Wine prefix of its own:
#  1. the command line typed into an interactive cmd.exe, as a secretariat
#     types it: `quorix` (quorix.com) holds the prompt until it ends and
#     leaves 0/2/3/4 in %errorlevel%, with its Chinese messages as the Linux
#     build words them, for file names with Chinese and blanks; quorix.exe
#     typed there is the control that shows the shell is interactive (it
#     does not wait for a program of the desktop);
#  2. the installer into another folder than the Quorix installed: the old
#     copy goes first, and in either order of uninstalling nothing is left
#     behind and nothing unlisted.
# Usage: run_console_wine.sh LINUX_QUORIX OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_common.sh"
linux_program="$(realpath "$1")"
start_windows_test "$2"
setup="$(built_file 'quorix-*-setup.exe')"
use_chinese_windows "$out"
export WINEPREFIX="$out/prefix"
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i >/dev/null 2>&1 || true
wineserver -w
acp="$(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null | tr -d '\r' |
    awk '/ACP/ { print $NF }')"
[ "$acp" = 936 ] || fail "the prefix's code page is '$acp', not 936"

wine "$setup" /S || fail "the silent install failed with $?"
profile="$(unix_path '%USERPROFILE%')"
[[ "$profile" == */users/张三 ]] || fail "the user's profile is $profile, not 张三's"
installed="$(unix_path '%LOCALAPPDATA%')/Programs/Quorix"
[ -f "$installed/quorix.com" ] || fail "quorix.com is not installed beside quorix.exe: $(ls "$installed")"

# 1. The command line in an interactive cmd.exe, which reads what is typed
#    in the console's code page.
work="$profile/会议 文件"
mkdir -p "$work"
cp "$QUORIX_ROOT/tests/data/minutes/record-gbk.txt" "$work/会议 记录.txt"
printf '""\r\n""\r\n' >"$work/空的 记录.txt"
quorix='"%LOCALAPPDATA%\Programs\Quorix\quorix"'
# Each command, then its status on a line of its own.
commands=(
    "$quorix --export-pdf \"会议 记录.txt\" \"纪要 一.pdf\""
    "$quorix --no-such-option"
    "$quorix --export-pdf \"没有的 记录.txt\" 纪要.pdf"
    "$quorix --export-pdf \"会议 记录.txt\" \"没有的文件夹\\纪要.pdf\""
    "$quorix --export-pdf \"空的 记录.txt\" \"空的 纪要.pdf\""
    "$quorix --help"
    "$quorix --version > 版本.txt"
    "\"%LOCALAPPDATA%\\Programs\\Quorix\\quorix.exe\" --no-such-option"
)
{
    printf 'cd /d "%%USERPROFILE%%\\会议 文件"\r\n'
    for command in "${commands[@]}"; do
        printf 'echo ===\r\n%s\r\necho STATUS=%%errorlevel%%\r\n' "$command"
    done
    printf 'exit\r\n'
} | iconv -f UTF-8 -t GBK >"$out/typed.txt"
timeout 300 wine cmd <"$out/typed.txt" >"$out/console.gbk" 2>&1 || fail "cmd.exe failed: $(iconv -f GBK -t UTF-8 "$out/console.gbk")"
iconv -f GBK -t UTF-8 "$out/console.gbk" | tr -d '\r' >"$out/console.txt" ||
    fail "the console's output is not in code page 936: $(cat -v "$out/console.gbk")"
echo "--- what the console showed:"
cat "$out/console.txt"
echo "---"
# What command N (from 1) printed, without the prompts, and its status.
answer() {
    awk -v n="$1" '/>===$/ { block++; next } block == n' "$out/console.txt" | sed 's/^[A-Z]:\\[^>]*>//' |
        grep -v '^$' || true
}
status_of() { answer "$1" | sed -n 's/^STATUS=//p'; }
printed() { answer "$1" | grep -v '^STATUS='; }

cd "$work"
# The Linux build's words for the same command, from the same folder.
mkdir -m 700 "$out/runtime"
linux_says() {
    (XDG_RUNTIME_DIR="$out/runtime" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$linux_program" "$@" 2>&1 || true) |
        tr -d '\r'
}

[ "$(status_of 1)" = 0 ] || fail "the export gave status '$(status_of 1)': $(printed 1)"
[ -s "纪要 一.pdf" ] || fail "the export made no PDF"
pdftotext -raw -enc UTF-8 "纪要 一.pdf" - | grep -qF 中国代表发言：代码页936 || fail "the PDF lacks the record's text"
[ -z "$(printed 1)" ] || fail "the export printed: $(printed 1)"

[ "$(status_of 2)" = 2 ] || fail "a wrong option gave status '$(status_of 2)'"
[ "$(printed 2)" = "$(linux_says --no-such-option)" ] ||
    fail "a wrong option printed '$(printed 2)', the Linux build '$(linux_says --no-such-option)'"

[ "$(status_of 3)" = 3 ] || fail "a missing record gave status '$(status_of 3)'"
[ "$(printed 3)" = "$(linux_says --export-pdf "没有的 记录.txt" 纪要.pdf)" ] ||
    fail "a missing record printed '$(printed 3)', the Linux build '$(linux_says --export-pdf "没有的 记录.txt" 纪要.pdf)'"

[ "$(status_of 4)" = 4 ] || fail "a PDF in a missing folder gave status '$(status_of 4)'"
[[ "$(printed 4)" == "quorix：无法写入 PDF 文件 没有的文件夹\\纪要.pdf："* ]] ||
    fail "a PDF in a missing folder printed '$(printed 4)'"

[ "$(status_of 5)" = 0 ] && [ -s "空的 纪要.pdf" ] || fail "an empty record gave status '$(status_of 5)'"
linux_empty="$(linux_says --export-pdf "空的 记录.txt" "$out/linux-empty.pdf")"
[ "$(printed 5)" = "$linux_empty" ] || fail "an empty record printed '$(printed 5)', the Linux build '$linux_empty'"

[ "$(status_of 6)" = 0 ] || fail "--help gave status '$(status_of 6)'"
printed 6 | head -n 1 | grep -qx '用法：quorix \[选项\] RECORD.txt OUT.pdf' ||
    fail "--help's usage line is '$(printed 6 | head -n 1)'"
printed 6 | grep -qF '4  无法写入 PDF 文件' || fail "--help lacks the exit statuses: $(printed 6)"

[ "$(status_of 7)" = 0 ] && [ "$(iconv -f GBK -t UTF-8 版本.txt | tr -d '\r')" = "quorix 1.20" ] ||
    fail "--version into a file gave status '$(status_of 7)' and '$(cat -v 版本.txt)'"

# The control: typed here, the program of the desktop is not waited for.
[ "$(status_of 8)" = 0 ] && [ -z "$(printed 8)" ] ||
    fail "cmd.exe waited for quorix.exe ('$(status_of 8)'): the console is not the interactive one this test needs"
echo "PASS: quorix in an interactive cmd.exe of code page 936 waits and returns 0, 2, 3, 4"

# 2. Installing into another folder.
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorix'
start_menu="$(unix_path '%APPDATA%')/Microsoft/Windows/Start Menu/Programs"
other="$(winepath -u 'C:\Quorix2')"
listed_at() { wine reg query "$key" /v InstallLocation 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p'; }
gone() { [ ! -e "$1" ]; }
nothing_left() {
    poll_until 30 gone "$installed" || fail "$1: $installed is still there: $(find "$installed")"
    poll_until 30 gone "$other" || fail "$1: $other is still there: $(find "$other")"
    [ ! -e "$start_menu/Quorix.lnk" ] || fail "$1: the Start menu link is still there"
    [ -z "$(listed_at)" ] || fail "$1: still listed at $(listed_at)"
}
in_place() { echo "_?=$(winepath -w "$1")"; }

# An older installer left the first copy in place; this one uninstalls it.
cp -a "$installed" "$out/older-copy"
wine "$setup" /S '/D=C:\Quorix2' || fail "the install into C:\\Quorix2 failed with $?"
[ "$(listed_at)" = 'C:\Quorix2' ] || fail "after the install into C:\\Quorix2 the entry names '$(listed_at)'"
[ -f "$other/quorix.exe" ] && [ -f "$other/uninstall.exe" ] || fail "C:\\Quorix2 lacks the program or its uninstaller"
poll_until 30 gone "$installed" || fail "the copy in $installed was left: $(find "$installed" | head)"
[ -e "$start_menu/Quorix.lnk" ] || fail "no Start menu link after the install into C:\\Quorix2"

# Uninstalled now, that older copy leaves the new one's entry and link alone.
cp -a "$out/older-copy" "$installed"
wine "$installed/uninstall.exe" /S "$(in_place "$installed")" || fail "the older copy's uninstall failed with $?"
[ ! -e "$installed/quorix.exe" ] || fail "the older copy's uninstall left its program"
[ "$(listed_at)" = 'C:\Quorix2' ] || fail "the older copy's uninstall removed the new one's entry"
[ -e "$start_menu/Quorix.lnk" ] || fail "the older copy's uninstall removed the new one's Start menu link"
wine "$other/uninstall.exe" /S "$(in_place "$other")" || fail "the uninstall of C:\\Quorix2 failed with $?"
nothing_left "older copy first, then the new one"

# The other order: the new one uninstalled first, then nothing is left to remove.
wine "$setup" /S || fail "the install into the default folder failed with $?"
wine "$setup" /S '/D=C:\Quorix2' || fail "the second install into C:\\Quorix2 failed with $?"
poll_until 30 gone "$installed" || fail "the second install into C:\\Quorix2 left $installed"
wine "$other/uninstall.exe" /S "$(in_place "$other")" || fail "the uninstall of C:\\Quorix2 failed with $?"
nothing_left "the new one first"
echo "PASS: installing into another folder leaves one copy, listed, and uninstalling leaves nothing"
