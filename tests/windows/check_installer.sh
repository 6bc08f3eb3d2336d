#!/usr/bin/env bash
# The NSIS installer under Wine: a silent install (/S) as the user puts the
# portable folder's files, and those alone, into the user's programs folder,
# with a Start menu entry and an uninstaller registered for the user; the
# installed quorix.exe is the one in the portable folder; a silent uninstall
# removes all of it, leaving nothing behind.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_common.sh"
start_windows_test ""
setup="$(built_file 'quorix-*-setup.exe')"
dist="$QUORIX_WINDOWS_BUILD/dist"
prepare_wine

local_app_data="$(unix_path '%LOCALAPPDATA%')"
start_menu="$(unix_path '%APPDATA%')/Microsoft/Windows/Start Menu/Programs"
installed="$local_app_data/Programs/Quorix"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorix'
[ -n "$local_app_data" ] && [ -d "$local_app_data" ] || fail "no %LOCALAPPDATA% in the Wine prefix"
[ ! -e "$installed" ] || fail "$installed is there before the install"

wine "$setup" /S
[ -f "$installed/quorix.exe" ] || fail "no $installed/quorix.exe after the silent install"
cmp "$installed/quorix.exe" "$dist/quorix.exe" || fail "the installed quorix.exe is not the built one"
expected="$( (cd "$dist" && find . -type f; echo ./uninstall.exe) | sort)"
actual="$(cd "$installed" && find . -type f | sort)"
[ "$actual" = "$expected" ] || fail "installed files differ from the portable folder's: $(diff <(echo "$expected") <(echo "$actual") | tail -n +2)"
[ -f "$start_menu/Quorix.lnk" ] || fail "no Start menu entry $start_menu/Quorix.lnk"
wine reg query "$key" /v UninstallString 2>/dev/null | grep -c 'uninstall.exe' >/dev/null ||
    fail "no uninstaller registered under $key"
echo "installed: $(echo "$actual" | wc -l) files in $installed, Start menu entry, uninstaller registered"

# The uninstaller runs from a copy of itself in the temporary folder, so
# the folder may still be going when the first process returns.
wine "$installed/uninstall.exe" /S
gone() { [ ! -e "$1" ]; }
poll_until 60 gone "$installed" || true
[ ! -e "$installed" ] || fail "$installed is still there after the uninstall: $(find "$installed")"
[ ! -e "$start_menu/Quorix.lnk" ] || fail "the Start menu entry is still there after the uninstall"
if wine reg query "$key" >/dev/null 2>&1; then
    fail "$key is still there after the uninstall"
fi
echo "PASS: the silent install and uninstall under Wine leave nothing behind"
