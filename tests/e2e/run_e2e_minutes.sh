#!/usr/bin/env bash
# The minutes end to end, on a virtual display: loads a record file through
# the open dialog, exports it with 文件 → 导出PDF by the menu's access keys
# (taking the name it offers beside the record) and reads the PDF back, then opens the print
# preview with Ctrl+P, takes a screenshot of it and closes it; loads the next
# day's record and exports it (the dialog offers its own name, and no other
# file changes); loads another editor's UTF-8 file of accented names, which
# show and print as written; the window stays usable and closes as always.
set -euo pipefail

program="$1"
data="$2"
out="$3"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

open_display
use_own_home
cp "$data/record-gbk.txt" "$out/session.txt"
start_quorix

wait_file() { poll_until 60 has_bytes "$1"; }

activate "$window"

open_with_dialog "$out/session.txt"

# 文件 → 导出PDF by the access keys: Alt+F, then E.
activate "$window"
xdotool key --clearmodifiers alt+f
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/file-menu.png"
echo "screenshot of the file menu: $out/file-menu.png"
xdotool key e
activate "$(wait_window '导出PDF')"
sleep 0.8 # painted for the picture, not waited on
import -window root "$out/export-dialog.png"
echo "screenshot of the export dialog: $out/export-dialog.png"
# It offers a name beside the record file, after it: session.pdf.
xdotool key Return
window_gone '导出PDF' || fail "the export dialog did not close"
pdf="$out/session.pdf"
wait_file "$pdf" || fail "no PDF $pdf after exporting"
# Written to its end: Poppler reads it whole.
pdf_whole() { pdfinfo "$1" >/dev/null; }
poll_until 30 pdf_whole "$pdf" || fail "the PDF $pdf is not whole"
text="$(pdftotext -raw -enc UTF-8 "$pdf" - | tr -s ' ')"
for needle in "模拟联合国 会议记录" "主发言名单" "中国代表发言：代码页936" "03-05-2014 15:30:00" "第 1 页，共 1 页"; do
    grep -qF "$needle" <<<"$text" || fail "'$needle' not in the exported PDF: $text"
done
pdftoppm -r 60 -png -f 1 -l 1 "$pdf" "$out/exported-page"

# Ctrl+P: Qt's print preview with the same pages.
activate "$window"
xdotool key --clearmodifiers ctrl+p
preview="$(wait_window '打印预览')"
activate "$preview"
sleep 1.5 # painted for the picture, not waited on
import -window root "$out/print-preview.png"
echo "screenshot of the print preview: $out/print-preview.png"
xdotool key Escape
window_gone '打印预览' || fail "Esc did not close the print preview"

# The next day's record: the export offers the minutes of the record now
# loaded, never the day before's, and every file stays as it was.
printf '"Day two speakers"\r\n"\r\n\r\n03-06-2014  09:00:00\r\nDay two record"\r\n' >"$out/day2.txt"
sums() { md5sum "$out/session.txt" "$out/session.pdf" "$out/day2.txt"; }
before="$(sums)"
activate "$window"
open_with_dialog "$out/day2.txt"
activate "$window"
choose_from_menu alt+f e
activate "$(wait_window '导出PDF')"
xdotool key Return
window_gone '导出PDF' || fail "the export dialog did not close for day two"
wait_file "$out/day2.pdf" || fail "the export for day two offered another name than day2.pdf: $(ls "$out")"
poll_until 30 pdf_whole "$out/day2.pdf" || fail "the PDF day2.pdf is not whole"
grep -qF "Day two record" <<<"$(pdftotext -raw -enc UTF-8 "$out/day2.pdf" -)" || fail "day2.pdf does not hold day two"
[ "$(sums)" = "$before" ] || fail "exporting day two changed another file: $before / $(sums)"

# Another editor's UTF-8 file of member states' names with accents, which
# code page 936 reads too ("C么te d'Ivoire"): 加载记录 shows the names as
# written and says it took UTF-8, and the minutes print them so.
printf '"Côte d'"'"'Ivoire\r\nTürkiye\r\nSão Tomé and Príncipe\r\n"\r\n"\r\n\r\n03-07-2014  10:00:00\r\nCuraçao observes; Mr. Müller reads the agenda."\r\n' \
    >"$out/accents.txt"
activate "$window"
xdotool key --clearmodifiers ctrl+o
activate "$(wait_window '打开文件')"
enter_path '打开文件' "$out/accents.txt"
activate "$(wait_window '警告！')"
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/encoding-warning.png"
echo "screenshot of the word on the encoding taken: $out/encoding-warning.png"
xdotool key Return
window_gone '警告！' || fail "the word on the encoding taken did not close"
activate "$window"
sleep 0.5 # painted for the picture, not waited on
import -window root "$out/accents-loaded.png"
echo "screenshot of the names loaded: $out/accents-loaded.png"
list="$(copy_all)"
[ "$list" = "$(printf "Côte d'Ivoire\nTürkiye\nSão Tomé and Príncipe")" ] || fail "the names did not load as written: '$list'"
choose_from_menu alt+f e
activate "$(wait_window '导出PDF')"
xdotool key Return
window_gone '导出PDF' || fail "the export dialog did not close for the accented names"
wait_file "$out/accents.pdf" || fail "no PDF accents.pdf after exporting: $(ls "$out")"
poll_until 30 pdf_whole "$out/accents.pdf" || fail "the PDF accents.pdf is not whole"
text="$(pdftotext -raw -enc UTF-8 "$out/accents.pdf" - | tr -s ' ')"
for needle in "Côte d'Ivoire" "Türkiye" "São Tomé and Príncipe" "Curaçao observes; Mr. Müller reads the agenda."; do
    grep -qF "$needle" <<<"$text" || fail "'$needle' not in the minutes of the accented names: $text"
done

# The window goes on as before: the load changed the record, so closing
# asks; No ends the program.
close_without_saving
echo "e2e minutes: passed"
