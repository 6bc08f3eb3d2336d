#!/usr/bin/env bash
# The desktop icons as a desktop shows them: every hicolor size is a square
# picture of that size with a transparent background and the sheet in the
# middle, the SVG renders (with librsvg, which desktops use) like the PNGs of
# the same drawing, and the window icon and emblem committed beside their
# source are what that source draws.
set -euo pipefail
source "$1"
draw_tool="$2"
theme="$build_dir/packaging/hicolor"
work="$out_dir/icons"
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Alpha (0..1) and colour of one pixel.
alpha_at() { convert "$1" -format "%[fx:p{$2,$3}.a]" info:; }
colour_at() { convert "$1" -alpha off -format "%[pixel:p{$2,$3}]" info:; }

for size in 16 32 48 64 128 256; do
    png="$theme/${size}x${size}/apps/$app_id.png"
    [ -f "$png" ] || { fail "no $png"; continue; }
    read -r format width height <<<"$(identify -format '%m %w %h\n' "$png" | head -n 1)"
    [ "$format" = PNG ] || fail "$png is $format, not PNG"
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x$height, not ${size}x$size"
    [ "$(identify -format '%A' "$png")" != False ] || fail "$png has no alpha channel"
    # Corners clear; the sheet opaque in the middle of its rules.
    for corner in "0 0" "$((size - 1)) 0" "0 $((size - 1))" "$((size - 1)) $((size - 1))"; do
        # shellcheck disable=SC2086
        [ "$(alpha_at "$png" $corner)" = 0 ] || fail "$png: corner ($corner) is not transparent"
    done
    [ "$(alpha_at "$png" $((size / 2)) $((size * 3 / 4)))" = 1 ] || fail "$png: the sheet is not opaque in the middle"
done

# The sheet is yellow and its rules blue at a size where both are wide.
big="$theme/256x256/apps/$app_id.png"
paper="$(convert "$big" -alpha off -crop 1x1+128+200 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)"
read -r r g b <<<"$paper"
[ "$r" -gt 200 ] && [ "$g" -gt 180 ] && [ "$b" -lt 140 ] || fail "256 px: the sheet at (128,200) is not yellow: $paper"
rule="$(convert "$big" -alpha off -crop 1x1+128+116 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)"
read -r r g b <<<"$rule"
[ "$b" -gt 150 ] && [ "$r" -lt 100 ] || fail "256 px: the first rule at (128,116) is not blue: $rule"

svg="$theme/scalable/apps/$app_id.svg"
if [ -f "$svg" ]; then
    xmllint --noout "$svg" 2>"$work/xmllint.txt" || fail "$svg is not well-formed XML: $(cat "$work/xmllint.txt")"
    # The large sizes share the SVG's layout; the small one is redrawn on a
    # pixel grid and is not compared.
    for size in 48 128 256; do
        rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/svg-$size.png" || { fail "rsvg-convert cannot render $svg"; continue; }
        # Compared over colour and alpha, as 0..1 of the full range.
        # compare exits 1 whenever the pictures differ at all.
        difference="$({ compare -metric RMSE "$theme/${size}x${size}/apps/$app_id.png" "$work/svg-$size.png" null: 2>&1 ||
            true; } | sed -n 's/.*(\(.*\)).*/\1/p')"
        echo "SVG against the ${size} px PNG: RMSE $difference"
        awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.01) }' ||
            fail "the SVG rendered at $size px differs from the PNG (RMSE '$difference')"
    done
else
    fail "no $svg"
fi

# Redrawing the pictures that are committed must give the same bytes.
"$draw_tool" "$work/redrawn" >/dev/null
for picture in quorix.ico quorix-exe.ico emblem.jpg; do
    cmp -s "$work/redrawn/$picture" "$source_dir/resources/$picture" ||
        fail "resources/$picture is not what resources/draw_resources.cpp draws; redraw it (target quorix_resources)"
done
# The window icon keeps its form: one 32 x 32 image in 16 colours.
[ "$(identify -format '%w %h %z\n' "$source_dir/resources/quorix.ico" | head -n 1)" = "32 32 4" ] ||
    fail "the window icon is no longer 32 x 32 with 4 bits a pixel"

[ "$failures" -eq 0 ] || exit 1
echo "icons: passed"
