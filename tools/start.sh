#!/usr/bin/env bash
# Installs what is missing, builds Quorix and starts it. Without a display it
# runs the program on a virtual one and saves a screenshot of its window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing "${QUORIX_BUILD_PACKAGES[@]}"
if [ -z "${DISPLAY:-}" ]; then
    install_missing "${QUORIX_DISPLAY_PACKAGES[@]}"
fi
build_quorix

program="$QUORIX_BUILD/src/quorix"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

echo "quorix: no display here; running the program on a virtual display instead."
trap stop_virtual_display EXIT
start_virtual_display
"$program" &
program_pid=$!
window="$(timeout 30 xdotool search --sync --name '^Quorix Quorix1\.20$' | head -n 1)"
sleep 2
mkdir -p "$QUORIX_BUILD/screenshots"
shot="$QUORIX_BUILD/screenshots/quorix.png"
import -window root "$shot"
echo "quorix: the window (id $window) as it looks on the virtual display: $shot"
kill "$program_pid" 2>/dev/null || true
