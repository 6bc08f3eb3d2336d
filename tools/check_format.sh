#!/usr/bin/env bash
# One formatting for the whole tree: fails, naming the files, when a C++ file
# differs from what .clang-format makes of it (Debian's clang-format). With
# --fix it formats them instead. Every C++ file counts, committed or not yet
# (what .gitignore leaves out, such as the build folders, aside); only the
# generated tables are left as their makers write them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
format="${CLANG_FORMAT:-clang-format}"
fix=0
[ "${1:-}" = --fix ] && fix=1

# Written by tools/cp936 (gen_cp936_tables), and by tst_codepage936's run
# against ICU.
generated=(src/common/CodePage936Tables.cpp tests/data/cp936_digests.inc)
patterns=('*.cpp' '*.cc' '*.cxx' '*.c' '*.h' '*.hh' '*.hpp' '*.inc')

files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard -- "${patterns[@]}"
    else
        local names=() pattern
        for pattern in "${patterns[@]}"; do names+=(-o -name "$pattern"); done
        find . \( -name .git -o -name 'build' -o -name 'build-*' \) -prune -o -type f \( "${names[@]:1}" \) \
            -printf '%P\0'
    fi
}

different=()
checked=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue # deleted, not yet committed
    [[ " ${generated[*]} " == *" $file "* ]] && continue
    checked=$((checked + 1))
    if [ $fix = 1 ]; then
        "$format" --style=file -i "$file"
    elif ! "$format" --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
        different+=("$file")
    fi
done < <(files | sort -zu)
if [ ${#different[@]} -gt 0 ]; then
    echo "quorix: these files differ from .clang-format ($("$format" --version)):" >&2
    printf '  %s\n' "${different[@]}" >&2
    echo "quorix: bash tools/check_format.sh --fix formats them" >&2
    exit 1
fi
[ $fix = 1 ] || echo "quorix: all $checked C++ files follow .clang-format"
