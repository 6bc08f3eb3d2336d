#!/usr/bin/env bash
# Runs one QtTest program of the Windows build under Wine on the offscreen
# platform. Usage: run_qttest.sh NAME (build-windows/tests/NAME.exe).
# Test functions or data rows listed for NAME in wine_exclusions.txt are left
# out, each with the reason given there; everything else must pass.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_common.sh"
require_windows_build
name="$1"
program="$(built_file "tests/$name.exe")"
prepare_wine
# Wine 8 hands no QT_* variable to Windows programs (measured), so the
# platform is given on the command line, to programs with a GUI application
# (QtCore alone, or a test without an application, takes no -platform).
platform=()
if x86_64-w64-mingw32-objdump -p "$program" | grep -c 'DLL Name: Qt6Gui.dll' >/dev/null &&
    (cd "$(dirname "$program")" && wine "./$name.exe" -platform offscreen -functions >/dev/null 2>&1); then
    platform=(-platform offscreen)
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cd "$QUORIX_WINDOWS_BUILD/tests"

# What to leave out, as function:row or function.
excluded=()
set -f # a "*" stays a "*"
while IFS= read -r line; do
    line="${line%%#*}"
    set -- $line
    [ "${1:-}" = "$name" ] || continue
    shift
    excluded+=("$*")
done <"$here/wine_exclusions.txt"
set +f
# "*": the whole program is left out; CTest shows it skipped, with the reason.
for item in "${excluded[@]}"; do
    if [ "$item" = "*" ]; then
        echo "quorix: $name is left out under Wine:$(grep "^$name \*" "$here/wine_exclusions.txt" | sed 's/^[^#]*#//')"
        exit 77
    fi
done

selection=()
if [ ${#excluded[@]} -gt 0 ]; then
    echo "quorix: left out under Wine: ${excluded[*]}"
    wine "./$name.exe" "${platform[@]}" -datatags 2>/dev/null | tr -d "\r" >"$out/tags.txt"
    # Lines are "Class function [row]". A function with nothing left out is
    # selected whole; one with rows left out, row by row (the rows' names
    # are then read back from the program's output, which Wine gives in the
    # Windows code page: such rows must have ASCII names).
    previous=""
    while IFS= read -r line; do
        rest="${line#* }"
        function="${rest%% *}"
        row=""
        [ "$rest" != "$function" ] && row="${rest#* }"
        touched=0 skip=0
        for item in "${excluded[@]}"; do
            [ "$item" = "$function" ] && skip=1
            [ "${item%%:*}" = "$function" ] && touched=1
            [ "$item" = "$function:$row" ] && skip=1
        done
        [ $skip = 1 ] && continue
        if [ $touched = 1 ]; then
            selection+=("$function${row:+:$row}")
        elif [ "$function" != "$previous" ]; then
            selection+=("$function")
        fi
        previous="$function"
    done <"$out/tags.txt"
fi

status=0
wine "./$name.exe" "${platform[@]}" "${selection[@]}" -o "$out/result.txt,txt" >/dev/null 2>&1 || status=$?
cat "$out/result.txt" 2>/dev/null || echo "quorix: $name.exe wrote no results"
grep -q '^Totals: ' "$out/result.txt" 2>/dev/null || status=1
exit $status
