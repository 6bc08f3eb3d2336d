#!/usr/bin/env bash
# What the compiler cannot see about the includes between the program's
# libraries. The build stops a library from including a header of one it
# does not link (each exports only its own folder's headers); left are:
#  - the library graph itself: CMake lets static libraries link each other
#    in a circle, which would make "below" meaningless;
#  - a quoted include found beside the file that includes it, before any
#    include folder: "../forms/Form1.h" from common/, or a header of the
#    other library of the same folder (Minutes.cpp including
#    "MinutesPrint.h");
#  - include cycles between the program's files, a header and its source
#    counted as one (Form2.cpp including DisplayFullScreen.h while
#    DisplayFullScreen.cpp includes Form2.h is a cycle), also inside a
#    library.
# Which files make up which library and what each links are read from the
# build (a configure of its own, with cmake --graphviz), not from the
# folders' names.
# Usage: tools/check_includes.sh [SOURCE_ROOT [WORK_DIR]]; prints every fault,
# status 1 if any.
set -euo pipefail

root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
work="${2:-}"
if [ -z "$work" ]; then
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"

if ! cmake -S "$root" -B "$work/build" -G Ninja -DQUORIX_BUILD_TESTS=OFF -DQUORIX_BUILD_BENCH=OFF \
    --graphviz="$work/targets.dot" >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "check_includes: the build does not configure" >&2
    exit 1
fi

faults=0
fault() {
    echo "check_includes: $*" >&2
    faults=$((faults + 1))
}

# The target graph: "node3" [ label = "quorix_common", ... ] and
# "node2" -> "node3", whatever the kind of link.
declare -A name_of=() links=()
while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*\"(node[0-9]+)\"[[:space:]]*\[[[:space:]]*label[[:space:]]*=[[:space:]]*\"([^\"]+)\" ]]; then
        name_of[${BASH_REMATCH[1]}]="${BASH_REMATCH[2]}"
    elif [[ $line =~ ^[[:space:]]*\"(node[0-9]+)\"[[:space:]]*-\>[[:space:]]*\"(node[0-9]+)\" ]]; then
        links[${BASH_REMATCH[1]}]+="${BASH_REMATCH[2]} "
    fi
done <"$work/targets.dot"
declare -A target_links=()
for node in "${!links[@]}"; do
    for next in ${links[$node]}; do
        target_links[${name_of[$node]}]+="${name_of[$next]} "
    done
done

# Every library, its files and the headers it exports, from the lists the
# build writes (build/include/TARGET.sources: its folder, then its files).
declare -A owner=() exported=()
libraries=()
for list in "$work"/build/include/*.sources; do
    [ -e "$list" ] || continue
    target="$(basename "$list" .sources)"
    libraries+=("$target")
    folder=""
    while IFS= read -r entry; do
        if [ -z "$folder" ]; then
            folder="$entry"
            continue
        fi
        case "$entry" in /* | '') continue ;; esac
        case "$entry" in *.h | *.cpp) ;; *) continue ;; esac
        file="${folder#"$root"/}/$entry"
        owner[$file]="$target"
        [[ $entry == *.h ]] && exported["$(basename "$folder")/$entry"]="$file"
    done <"$list"
done
[ ${#owner[@]} -gt 0 ] || { echo "check_includes: the build names no library's files" >&2; exit 1; }

# What a target reaches through its links, itself included.
declare -A reach=()
reach_of() {
    local target="$1" pending seen=" $1 " next
    pending=(${target_links[$target]:-})
    while [ ${#pending[@]} -gt 0 ]; do
        next="${pending[0]}"
        pending=("${pending[@]:1}")
        [[ $seen == *" $next "* ]] && continue
        seen+="$next "
        pending+=(${target_links[$next]:-})
    done
    reach[$target]="$seen"
}

# No library reaches itself through another.
for target in "${libraries[@]}"; do
    for next in ${target_links[$target]:-}; do
        [ -n "${reach[$next]+x}" ] || reach_of "$next"
        if [[ ${reach[$next]} == *" $target "* ]]; then
            fault "$target links $next, which links $target back"
        fi
    done
done

# A file's unit: its path without the extension, and without the per-system
# ending (FileProblems_unix.cpp belongs to FileProblems).
unit_of() {
    local unit="${1%.*}"
    unit="${unit%_unix}"
    unit="${unit%_win}"
    printf '%s' "$unit"
}

includes_of() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\([^">]*\)[">].*/\1/p' "$1"
}

cd "$root"
declare -A edges=()
for file in "${!owner[@]}"; do
    target="${owner[$file]}"
    [ -n "${reach[$target]+x}" ] || reach_of "$target"
    from="$(unit_of "$file")"
    while IFS= read -r included; do
        if [[ $included == *..* ]]; then
            fault "$file includes $included: a header goes by the name its library exports, folder/File.h"
            continue
        fi
        beside="$(dirname "$file")/$included"
        if [ -f "$beside" ] && grep -q "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$included\"" "$file"; then
            resolved="$beside"
            if [ -n "${owner[$resolved]+x}" ] && [[ ${reach[$target]} != *" ${owner[$resolved]} "* ]]; then
                fault "$file includes $included, a header of ${owner[$resolved]}, which $target does not link"
            fi
        elif [ -n "${exported[$included]+x}" ]; then
            resolved="${exported[$included]}"
        else
            continue
        fi
        to="$(unit_of "$resolved")"
        [ "$to" = "$from" ] || edges[$from]+="$to "
    done < <(includes_of "$file")
done

# The tests and the benchmarks too take headers by their exported names, or
# from their own folder and the folders the build gives them.
while IFS= read -r -d '' file; do
    while IFS= read -r included; do
        [[ $included == *..* ]] && fault "${file#./} includes $included: take it from an include folder of the build"
    done < <(includes_of "$file")
done < <(find tests bench tools resources \( -name '*.h' -o -name '*.cpp' \) -print0)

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
echo "check_includes: ${#libraries[@]} libraries of ${#owner[@]} files, no library linked in a circle, no include cycle"
