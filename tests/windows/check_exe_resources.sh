#!/usr/bin/env bash
# quorix.exe carries the program's icon in every size Windows asks for
# (16 to 256 pixels, full colour), an application manifest (per-monitor DPI
# awareness, Windows 10 and 11, common controls 6) and a version resource
# naming Quorix, the project's version, the developer and the copyright; the
# portable folder carries only the plugins the program loads.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_common.sh"
require_windows_build
version="$1"
exe="$(built_file dist/quorix.exe)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
table="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n '/The .rsrc Resource Directory section/,$p')"
types="$(echo "$table" | sed -n 's/^0[0-9a-f]*   Entry: ID: \(0x[0-9a-f]*\),.*/\1/p')"
for type in 0x000003 0x00000e 0x000010; do # ICON, GROUP_ICON, VERSION
    echo "$types" | grep -qx "$type" || fail "quorix.exe has no resource of type $type"
done
# The icon Explorer and the taskbar take: every size, 32 bits a pixel.
wrestool -x -t 14 "$exe" >"$work/group.ico" 2>/dev/null || fail "no icon group in quorix.exe"
sizes="$(icotool -l "$work/group.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=32 .*/\1x\2/p' | tr '\n' ' ')"
for size in 16 20 24 32 40 48 64 96 128 256; do
    case " $sizes" in *" ${size}x${size} "*) ;; *) fail "no ${size} x ${size} full-colour icon in quorix.exe (has: $sizes)" ;; esac
done
# The manifest Windows reads at start (RT_MANIFEST 1).
manifest="$(wrestool -x --raw -t 24 -n 1 "$exe" 2>/dev/null | tr -d '\r')"
[ -n "$manifest" ] || fail "quorix.exe has no application manifest"
for part in '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
    '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' 'level="asInvoker"'; do
    grep -qF "$part" <<<"$manifest" || fail "the manifest lacks $part"
done
strings="$(strings -el "$exe")"
for field in ProductName:Quorix ProductVersion:"$version" FileVersion:"$version"; do
    echo "$strings" | grep -A1 -x "${field%%:*}" | tail -n 1 | grep -qx "${field#*:}" ||
        fail "the version resource lacks ${field%%:*} ${field#*:}"
done
# The developer and the copyright, not the program's name again.
version_text="$(wrestool -x --raw -t 16 "$exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr '\0' '\n' | grep -v '^$')"
company="$(grep -A1 "CompanyName$" <<<"$version_text" | tail -n 1)"
copyright="$(grep -A1 "LegalCopyright$" <<<"$version_text" | tail -n 1)"
[ -n "$company" ] && [ "$company" != Quorix ] || fail "the version resource's CompanyName is '$company'"
[[ "$copyright" == "Copyright © "[0-9][0-9][0-9][0-9]" $company"* ]] ||
    fail "the version resource's LegalCopyright '$copyright' is no copyright of '$company'"

# Only the plugins the program loads: the platform, the style, and the
# window icon's format.
plugins="$(cd "$QUORIX_WINDOWS_BUILD/dist/plugins" && find . -type f | sort | tr '\n' ' ')"
[ "$plugins" = "./imageformats/qico.dll ./platforms/qwindows.dll ./styles/qwindowsvistastyle.dll " ] ||
    fail "the portable folder's plugins are: $plugins"
echo "PASS: quorix.exe has its icon in every size, its manifest and the version resource of Quorix $version by $company"
