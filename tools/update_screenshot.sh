#!/usr/bin/env bash
# Retakes the screenshot that the AppStream metainfo shows, and the README's
# of the roster window and of the projector view: runs the end-to-end tests, which save the windows as a
# chair sees them, and copies those pictures into packaging/ for committing.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing "${QUORIX_BUILD_PACKAGES[@]}" "${QUORIX_DISPLAY_PACKAGES[@]}"
build_quorix
ctest --test-dir "$QUORIX_BUILD" -R '^e2e_(quorix|roster|speakers)$' --output-on-failure
# The path below packaging/ that the metainfo's address names.
source "$QUORIX_BUILD/packaging/tests/config.sh"
target="$QUORIX_ROOT/packaging/$screenshot"
mkdir -p "$(dirname "$target")"
# Without ImageMagick's time stamps, so an unchanged window gives the same file.
convert "$QUORIX_BUILD/tests/e2e-output/quorix-window.png" -strip "$target"
convert "$QUORIX_BUILD/tests/e2e-roster-output/roster-screen.png" -strip "$QUORIX_ROOT/packaging/screenshots/roster-window.png"
convert "$QUORIX_BUILD/tests/e2e-speakers-output/projector-view.png" -strip "$QUORIX_ROOT/packaging/screenshots/projector-view.png"
echo "quorix: $target, packaging/screenshots/roster-window.png and projector-view.png updated; commit them with the change that altered the window."
