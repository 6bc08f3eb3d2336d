#!/usr/bin/env bash
# Installs what is missing, builds Quorix and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing "${QUORIX_BUILD_PACKAGES[@]}" "${QUORIX_DISPLAY_PACKAGES[@]}" "${QUORIX_WAYLAND_PACKAGES[@]}"
install_missing "${QUORIX_PACKAGING_PACKAGES[@]}"
# A formatting difference fails the run before anything is built.
bash "$QUORIX_ROOT/tools/check_format.sh"
build_quorix
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
ctest --test-dir "$QUORIX_BUILD" --output-on-failure --parallel "$jobs" -LE windows
# The Windows build under Wine, where Qt for Windows is cached here.
bash "$QUORIX_ROOT/tools/windows/test.sh"
