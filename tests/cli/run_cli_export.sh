#!/usr/bin/env bash
# The command line as a script or a secretary uses it, with no display:
# quorix --help, --version and --export-pdf RECORD.txt OUT.pdf on record files
# in every encoding the loader reads, and its failures with their statuses
# and messages. Usage: run_cli_export.sh QUORIX DATA_DIR OUTPUT_DIR
set -uo pipefail

program="$1"
data="$2"
out="$3"
rm -rf "$out"
mkdir -p "$out"
# No display and no platform chosen: the export needs neither.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs the program; sets status, stdout and stderr.
run() {
    "$program" "$@" >"$out/stdout" 2>"$out/stderr"
    status=$?
    stdout="$(cat "$out/stdout")"
    stderr="$(cat "$out/stderr")"
}

expect_status() {
    local want="$1" what="$2"
    [ "$status" -eq "$want" ] || fail "$what: status $status, expected $want (stderr: $stderr)"
}

expect_in() {
    local haystack="$1" needle="$2" what="$3"
    grep -qF -- "$needle" <<<"$haystack" || fail "$what: no '$needle' in: $haystack"
}

pdf_text() {
    pdftotext -raw -enc UTF-8 "$1" - | tr -s ' '
}

# --help and --version.
run --help
expect_status 0 "--help"
expect_in "$stdout" "--export-pdf" "--help"
expect_in "$stdout" "--version" "--help"
expect_in "$stdout" "RECORD.txt" "--help"
# Started by its full path, the usage still names the program.
[ "$(head -n 1 <<<"$stdout")" = "用法：quorix [选项] RECORD.txt OUT.pdf" ] ||
    fail "--help: the usage line is '$(head -n 1 <<<"$stdout")'"
# The exit statuses, each with its meaning.
for status in "退出状态" "0  完成" "2  参数有误" "3  无法读取记录文件" "4  无法写入 PDF 文件"; do
    expect_in "$stdout" "$status" "--help"
done
run --version
expect_status 0 "--version"
expect_in "$stdout" "quorix 1.20" "--version"

# Every encoding the loader reads, emoji and other scripts included.
declare -A marker=(
    [record-gbk.txt]="代码页936"
    [record-utf8-bom.txt]="UTF-8 带签名"
    [record-utf8.txt]="UTF-8 无签名，另一个编辑器保存的。"
    [record-utf16le.txt]="UTF-16"
    [record-emoji.txt]="表情"
)
for fixture in "${!marker[@]}"; do
    pdf="$out/${fixture%.txt}.pdf"
    run --export-pdf "$data/$fixture" "$pdf"
    expect_status 0 "$fixture"
    [ -s "$pdf" ] || { fail "$fixture: no PDF"; continue; }
    text="$(pdf_text "$pdf")"
    for needle in "模拟联合国 会议记录" "03-05-2014 14:03:07 至 03-05-2014 15:30:00" "主发言名单" "中国" "法国" \
        "03-05-2014 14:03:07" "中国代表发言：${marker[$fixture]}" "03-05-2014 15:30:00" "法国代表发言，表决通过。" \
        "第 1 页，共 1 页"; do
        expect_in "$text" "$needle" "$fixture"
    done
    pdffonts "$pdf" | awk 'NR > 2 && $(NF-4) != "yes" { bad = 1 } END { exit bad }' ||
        fail "$fixture: a font is not embedded: $(pdffonts "$pdf")"
done
expect_in "$(pdf_text "$out/record-emoji.pdf")" "Ελληνικά русский" "record-emoji.txt"

# A record with entries says nothing more; one without exports all the same
# and says so.
run --export-pdf "$data/record-gbk.txt" "$out/entries.pdf"
expect_status 0 "a record with entries"
! grep -qF "没有任何条目" <<<"$stderr" || fail "a record with entries: said '$stderr'"
printf '"<\xb7\xa2\xd1\xd4\xc3\xfb\xb5\xa5>\r\n"\r\n"<\xbb\xe1\xd2\xe9\xbc\xc7\xc2\xbc>\r\n"\r\n' >"$out/no-entries.txt"
run --export-pdf "$out/no-entries.txt" "$out/no-entries.pdf"
expect_status 0 "a record without entries"
expect_in "$stderr" "没有任何条目" "a record without entries"
expect_in "$stderr" "$out/no-entries.txt" "a record without entries"
[ -s "$out/no-entries.pdf" ] || fail "a record without entries: no PDF"
expect_in "$(pdf_text "$out/no-entries.pdf")" "模拟联合国 会议记录" "a record without entries"
rm -f "$out/no-entries.txt" "$out/no-entries.pdf" "$out/entries.pdf"

# Qt's own arguments still work beside ours.
run -platform offscreen --export-pdf "$data/record-gbk.txt" "$out/platform.pdf"
expect_status 0 "-platform offscreen"
[ -s "$out/platform.pdf" ] || fail "-platform offscreen: no PDF"

# An older PDF in the way is replaced only by a whole PDF.
printf '%%PDF-1.4 old' >"$out/replaced.pdf"
run --export-pdf "$data/record-gbk.txt" "$out/replaced.pdf"
expect_status 0 "replacing a PDF"
head -c 5 "$out/replaced.pdf" | grep -q '%PDF-' || fail "replacing a PDF: not a PDF"
[ "$(head -c 12 "$out/replaced.pdf")" != "%PDF-1.4 old" ] || fail "replacing a PDF: not replaced"

# Any other file in the way stays as it was: status 4.
printf 'notes' >"$out/notes.pdf"
run --export-pdf "$data/record-gbk.txt" "$out/notes.pdf"
expect_status 4 "over a file that is no PDF"
expect_in "$stderr" "不是 PDF 文件" "over a file that is no PDF"
[ "$(cat "$out/notes.pdf")" = "notes" ] || fail "over a file that is no PDF: it changed"
rm "$out/notes.pdf"

# The names the wrong way round destroy nothing: the PDF is no record.
cp "$data/record-gbk.txt" "$out/会议记录.txt"
cp "$out/replaced.pdf" "$out/会议纪要.pdf"
run --export-pdf "$out/会议纪要.pdf" "$out/会议记录.txt"
expect_status 3 "swapped names"
expect_in "$stderr" "这是一个 PDF 文件，不是会议记录文件" "swapped names"
cmp -s "$out/会议记录.txt" "$data/record-gbk.txt" || fail "swapped names: the record changed"
cmp -s "$out/会议纪要.pdf" "$out/replaced.pdf" || fail "swapped names: the PDF changed"
# Nor do random bytes given as the record.
head -c 300000 /dev/urandom >"$out/noise.txt"
run --export-pdf "$out/noise.txt" "$out/noise.pdf"
expect_status 3 "random bytes as the record"
[ ! -e "$out/noise.pdf" ] || fail "random bytes as the record: a PDF was written"
rm "$out/会议记录.txt" "$out/会议纪要.pdf" "$out/noise.txt"

# Records that cannot be read: status 3, the file named with the reason.
for case in "missing.txt|文件不存在" "empty.txt|文件是空的" "one-field.txt|没有会议记录" ".|文件夹"; do
    name="${case%%|*}"
    reason="${case#*|}"
    rm -f "$out/failed.pdf"
    run --export-pdf "$data/$name" "$out/failed.pdf"
    expect_status 3 "record $name"
    expect_in "$stderr" "$data/$name" "record $name"
    expect_in "$stderr" "$reason" "record $name"
    [ ! -e "$out/failed.pdf" ] || fail "record $name: a PDF was written"
done

# A record cut in its speakers list is told in the window's words.
printf '"abc' >"$out/cut.txt"
run --export-pdf "$out/cut.txt" "$out/failed.pdf"
expect_status 3 "record cut.txt"
expect_in "$stderr" "发言名单缺少结束的英文双引号（\"）：文件在发言名单中间就结束了" "record cut.txt"
[ ! -e "$out/failed.pdf" ] || fail "record cut.txt: a PDF was written"
rm "$out/cut.txt"

# PDFs that cannot be written: status 4, the file named with the reason,
# nothing left in the folder.
mkdir -p "$out/folder.pdf" "$out/locked"
before="$(ls -A "$out")"
for case in "$out/folder.pdf|文件夹" "$out/nowhere/out.pdf|文件夹不存在"; do
    target="${case%%|*}"
    reason="${case#*|}"
    run --export-pdf "$data/record-gbk.txt" "$target"
    expect_status 4 "PDF $target"
    expect_in "$stderr" "$target" "PDF $target"
    expect_in "$stderr" "$reason" "PDF $target"
done
# Under a file-size limit the PDF cannot be written whole: status 4 with the
# system's real cause, and no cut file.
(ulimit -f 8 && exec "$program" --export-pdf "$data/record-gbk.txt" "$out/limited.pdf") >"$out/stdout" 2>"$out/stderr"
status=$?
stderr="$(cat "$out/stderr")"
expect_status 4 "PDF under ulimit -f 8"
expect_in "$stderr" "文件太大：超出了系统允许的文件大小上限" "PDF under ulimit -f 8"
[ ! -e "$out/limited.pdf" ] || fail "PDF under ulimit -f 8: a cut PDF was left ($(stat -c %s "$out/limited.pdf") bytes)"
# Never the record itself, by whatever name.
cp "$data/record-gbk.txt" "$out/record.txt"
run --export-pdf "$out/record.txt" "$out/./record.txt"
expect_status 4 "PDF over its record"
expect_in "$stderr" "会议记录文件本身" "PDF over its record"
cmp -s "$out/record.txt" "$data/record-gbk.txt" || fail "PDF over its record: the record changed"
rm "$out/record.txt"
run --export-pdf "$data/record-gbk.txt" /dev/null
expect_status 4 "PDF /dev/null"
expect_in "$stderr" "不是普通的文件" "PDF /dev/null"
[ "$(ls -A "$out" | grep -v '^std')" = "$(grep -v '^std' <<<"$before")" ] || fail "a failed export left files: $(ls -A "$out")"

# Another editor's UTF-8 file of member states' names with accents, which
# code page 936 reads too ("C么te d'Ivoire"): the PDF prints the names as
# written, and the secretariat is told which encoding was taken.
printf '"Côte d'"'"'Ivoire\r\nTürkiye\r\nSão Tomé and Príncipe\r\n"\r\n"\r\n\r\n03-05-2014  14:03:07\r\nCuraçao observes; Mr. Müller reads the agenda."\r\n' \
    >"$out/accents.txt"
run --export-pdf "$out/accents.txt" "$out/accents.pdf"
expect_status 0 "accented names in UTF-8"
text="$(pdf_text "$out/accents.pdf")"
for needle in "Côte d'Ivoire" "Türkiye" "São Tomé and Príncipe" "Curaçao observes; Mr. Müller reads the agenda."; do
    expect_in "$text" "$needle" "accented names in UTF-8"
done
expect_in "$stderr" "已按 UTF-8 读入" "accented names in UTF-8"
rm -f "$out/accents.txt" "$out/accents.pdf"

# Wrong arguments: status 2 and a hint at --help, no window.
# (One file name alone is a record for the window to open.)
for arguments in "--export-pdf" "--export-pdf $data/record-gbk.txt" \
    "--export-pdf $data/record-gbk.txt $out/a.pdf $out/b.pdf" "--no-such-option" \
    "$data/record-gbk.txt $data/record-gbk.txt"; do
    # shellcheck disable=SC2086
    run $arguments
    expect_status 2 "arguments '$arguments'"
    expect_in "$stderr" "quorix --help" "arguments '$arguments'"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "command line: all checks passed"
