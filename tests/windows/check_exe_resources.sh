#!/usr/bin/env bash
# quorix.exe carries the program's icon (ICON and GROUP_ICON resources, the
# icon's image as in resources/quorix.ico) and a version resource naming
# Quorix and the project's version.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_common.sh"
require_windows_build
version="$1"
exe="$QUORIX_WINDOWS_BUILD/dist/quorix.exe"
[ -f "$exe" ] || { echo "quorix: $exe is missing: run tools/windows/build.sh" >&2; exit 1; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
table="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n '/The .rsrc Resource Directory section/,$p')"
types="$(echo "$table" | sed -n 's/^0[0-9a-f]*   Entry: ID: \(0x[0-9a-f]*\),.*/\1/p')"
for type in 0x000003 0x00000e 0x000010; do # ICON, GROUP_ICON, VERSION
    echo "$types" | grep -qx "$type" || fail "quorix.exe has no resource of type $type"
done
# The icon's one image: the .ico file less its 6-byte header and 16-byte entry.
icon_size=$(( $(stat -c %s "$QUORIX_ROOT/resources/quorix.ico") - 22 ))
echo "$table" | grep -qi "Size: $(printf '0x%06x' "$icon_size")" || fail "no icon image of $icon_size bytes in quorix.exe"
strings="$(strings -el "$exe")"
for field in ProductName:Quorix ProductVersion:"$version" FileVersion:"$version"; do
    echo "$strings" | grep -A1 -x "${field%%:*}" | tail -n 1 | grep -qx "${field#*:}" ||
        fail "the version resource lacks ${field%%:*} ${field#*:}"
done
echo "PASS: quorix.exe has its icon and the version resource of Quorix $version"
