#!/usr/bin/env bash
# Set-up of the windows tests: builds build-windows/ with tools/windows/build.sh
# (a quick no-op when it is current) and makes the Wine prefix.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_common.sh"
qt_mingw_available || require_windows_build
bash "$QUORIX_ROOT/tools/windows/build.sh"
prepare_wine
