#!/usr/bin/env bash
# Retakes the screenshot that the AppStream metainfo shows: runs the
# end-to-end test, which saves the window as a chair sees it, and copies that
# picture into packaging/ for committing.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing "${QUORIX_BUILD_PACKAGES[@]}" "${QUORIX_DISPLAY_PACKAGES[@]}"
build_quorix
ctest --test-dir "$QUORIX_BUILD" -R '^e2e_quorix$' --output-on-failure
# The path below packaging/ that the metainfo's address names.
source "$QUORIX_BUILD/packaging/tests/config.sh"
target="$QUORIX_ROOT/packaging/$screenshot"
mkdir -p "$(dirname "$target")"
# Without ImageMagick's time stamps, so an unchanged window gives the same file.
convert "$QUORIX_BUILD/tests/e2e-output/quorix-window.png" -strip "$target"
echo "quorix: $target updated; commit it with the change that altered the window."
