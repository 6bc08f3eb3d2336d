#!/usr/bin/env bash
# Checks the folders' order and the includes between the program's files:
#  - a folder includes only from itself and from folders below it, so that
#    the rules (common, record, storage, timer, procedure, committee, layout,
#    recovery) never reach into the look, the minutes, the system layer, the
#    widgets, the windows or the start-up;
#  - no include cycle between the program's files, a header and its source
#    counted as one (Form2.cpp including DisplayFullScreen.h while
#    DisplayFullScreen.cpp includes Form2.h is a cycle).
# Usage: tools/check_includes.sh [SRC_DIR]; prints every fault, status 1 if any.
set -euo pipefail

src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}"
cd "$src"

# Lower numbers are lower folders. Folders of one number do not include each
# other.
declare -A rank=(
    [common]=0
    [record]=1
    [storage]=2
    [timer]=3 [procedure]=3 [committee]=3 [layout]=3
    [recovery]=4
    [look]=5
    [minutes]=6
    [platform]=7
    [widgets]=8
    [forms]=9
    [app]=10
)

faults=0
fault() {
    echo "check_includes: $*" >&2
    faults=$((faults + 1))
}

# A file's unit: its path without the extension, and without the per-system
# ending of a platform file (FileProblems_unix.cpp belongs to FileProblems).
unit_of() {
    local unit="${1%.*}"
    unit="${unit%_unix}"
    unit="${unit%_win}"
    printf '%s' "$unit"
}

declare -A edges=()
mapfile -t files < <(find . -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort)
for file in "${files[@]}"; do
    folder="${file%%/*}"
    [ -n "${rank[$folder]+x}" ] || { fault "$file: folder $folder has no place in the order"; continue; }
    from="$(unit_of "$file")"
    while IFS= read -r included; do
        target_folder="${included%%/*}"
        # Only the program's own files: "folder/File.h" under src/.
        [ "$target_folder" != "$included" ] && [ -f "$included" ] || continue
        if [ "$target_folder" != "$folder" ] && [ "${rank[$target_folder]}" -ge "${rank[$folder]}" ]; then
            fault "$file includes $included: $folder may not include from $target_folder"
        fi
        to="$(unit_of "$included")"
        [ "$to" = "$from" ] || edges[$from]+="$to "
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

# Depth-first search: a unit met again while it is still on the path closes
# a cycle.
declare -A state=()
path=()
visit() {
    local unit="$1" next
    state[$unit]=open
    path+=("$unit")
    for next in ${edges[$unit]:-}; do
        if [ "${state[$next]:-}" = open ]; then
            local cycle="" i
            for ((i = ${#path[@]} - 1; i >= 0; i--)); do
                cycle="${path[i]} -> $cycle"
                [ "${path[i]}" = "$next" ] && break
            done
            fault "include cycle: ${cycle}${next}"
        elif [ -z "${state[$next]:-}" ]; then
            visit "$next"
        fi
    done
    unset 'path[${#path[@]}-1]'
    state[$unit]=done
}
for unit in "${!edges[@]}"; do
    [ -n "${state[$unit]:-}" ] || visit "$unit"
done

if [ "$faults" -gt 0 ]; then
    echo "check_includes: $faults fault(s)" >&2
    exit 1
fi
echo "check_includes: ${#files[@]} files, folders in order, no include cycle"
