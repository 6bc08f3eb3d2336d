#!/usr/bin/env bash
# The Windows build's tests under Wine (CTest label windows), where Qt for
# Windows is cached on this machine; otherwise says they were skipped.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if ! qt_mingw_available; then
    echo "quorix: windows tests SKIPPED: no Qt for Windows in $QUORIX_QT_MINGW nor its prebuilt copy" \
        "$QUORIX_QT_MINGW_ARCHIVE (bash tools/windows/build-qt.sh builds it, about 30 minutes)"
    exit 0
fi
install_missing "${QUORIX_WINDOWS_PACKAGES[@]}" "${QUORIX_DISPLAY_PACKAGES[@]}"
jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6
ctest --test-dir "$QUORIX_BUILD" --output-on-failure --parallel "$jobs" -L windows
