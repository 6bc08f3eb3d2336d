#!/usr/bin/env bash
# The layering between the program's libraries, on copies of the tree with
# one fault put in each: the compiler stops a library that includes a
# header of one it does not link, and tools/check_includes.sh finds what the
# compiler cannot see. The tree as it is passes both.
# Usage: test_layering.sh SOURCE_ROOT WORK_DIR
set -euo pipefail

root="$(cd "$1" && pwd)"
work="$2"
rm -rf "$work"
mkdir -p "$work"

# A case: its name, how it is judged (check: tools/check_includes.sh; or
# the object file of a library to compile, as Ninja names it), the file
# changed, the line put in (at the top of a C++ file, at the end of a
# CMakeLists.txt), and what the check or the compiler must say (nothing
# for a case that must pass).
run_case() {
    local name="$1" judge="$2" file="$3" line="$4" expected="$5" copy="$work/$1"
    mkdir -p "$copy/tree"
    (cd "$root" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$copy/tree"
    if [ -n "$line" ]; then
        case "$file" in
            *CMakeLists.txt) printf '%s\n' "$line" >>"$copy/tree/$file" ;;
            *) sed -i "1i $line" "$copy/tree/$file" ;;
        esac
    fi
    local status=0
    if [ "$judge" = check ]; then
        bash "$root/tools/check_includes.sh" "$copy/tree" "$copy/check" >"$copy/out" 2>&1 || status=$?
    else
        # The object's own compile command, as the build runs it, without
        # first building the libraries it links.
        {
            cmake -S "$copy/tree" -B "$copy/build" -G Ninja -DQUORIX_BUILD_TESTS=OFF -DQUORIX_BUILD_BENCH=OFF &&
                command="$(ninja -C "$copy/build" -t commands -s "$judge")" &&
                [ -n "$command" ] && (cd "$copy/build" && eval "$command")
        } >"$copy/out" 2>&1 || status=$?
    fi
    rm -rf "$copy/tree" "$copy/build"
    if [ -z "$expected" ]; then
        [ $status -eq 0 ] && echo ok >"$copy/result" ||
            { echo "status $status:" && cat "$copy/out"; } >"$copy/result"
    elif [ $status -ne 0 ] && grep -Eq "$expected" "$copy/out"; then
        echo ok >"$copy/result"
    else
        { echo "status $status, not /$expected/:" && cat "$copy/out"; } >"$copy/result"
    fi
}

# The cases run at once, each on a copy of its own.
cases=()
case_of() {
    cases+=("$1")
    run_case "$@" &
}

numbers=src/common/CMakeFiles/quorix_common.dir/Numbers.cpp.o
case_of "the tree as it is, checked" check "" "" ""
case_of "the tree as it is, compiled" $numbers src/common/Numbers.cpp "" ""
case_of "a lower library includes a higher header" $numbers \
    src/common/Numbers.cpp '#include "forms/Form1.h"' 'forms/Form1\.h.*(No such file|not found)'
case_of "a header reached through its own folder" src/storage/CMakeFiles/quorix_storage.dir/Storage.cpp.o \
    src/storage/Storage.cpp '#include "storage/../minutes/PdfJoin.h"' 'storage/\.\./minutes/PdfJoin\.h.*(No such file|not found)'
case_of "the command line takes a seam of the windows" src/app/CMakeFiles/quorix_cli.dir/CommandLine.cpp.o \
    src/app/CommandLine.cpp '#include "platform/Services.h"' 'platform/Services\.h.*(No such file|not found)'
case_of "a climb out of the folder" check src/common/Numbers.cpp '#include "../recovery/Snapshot.h"' \
    'src/common/Numbers\.cpp includes \.\./recovery/Snapshot\.h'
case_of "the other library of the same folder" check src/minutes/Minutes.cpp '#include "MinutesPrint.h"' \
    'src/minutes/Minutes\.cpp includes MinutesPrint\.h, a header of quorix_minutes_print, which quorix_minutes does not link'
case_of "a cycle between two files of one library" check src/forms/DisplayFullScreen.cpp '#include "forms/Form2.h"' \
    'include cycle: src/forms/(Form2 -> src/forms/DisplayFullScreen|DisplayFullScreen -> src/forms/Form2) -> src/forms/(Form2|DisplayFullScreen)'
case_of "libraries linked in a circle" check src/common/CMakeLists.txt \
    'target_link_libraries(quorix_common PRIVATE quorix_storage)' \
    'quorix_(common|record|storage) links quorix_[a-z]+, which links quorix_(common|record|storage) back'
case_of "a test that takes a benchmark's header" check tests/tst_numbers.cpp '#include "../bench/BenchReport.h"' \
    'tests/tst_numbers\.cpp includes \.\./bench/BenchReport\.h'

wait
failures=0
for name in "${cases[@]}"; do
    if [ "$(cat "$work/$name/result" 2>/dev/null)" = ok ]; then
        echo "ok: $name"
    else
        echo "FAILED: $name: $(cat "$work/$name/result" 2>/dev/null || echo 'no result')" >&2
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] || { echo "test_layering: $failures case(s) failed" >&2; exit 1; }
echo "test_layering: every case passed"
