# Shared by the Windows tests: Wine with a prefix of its own, quiet.
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/windows/common.sh"
export WINEPREFIX="${WINEPREFIX:-$QUORIX_WINDOWS_BUILD/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# Command lines (data rows with Chinese names) reach Windows programs whole.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}" # no Mono or Gecko prompts

# Skips the test (CTest's skip code) when there is no Qt for Windows here.
require_windows_build() {
    if ! qt_mingw_ready; then
        echo "quorix: no Qt for Windows in $QUORIX_QT_MINGW (tools/windows/build-qt.sh makes it): skipped"
        exit 77
    fi
}

# Makes the Wine prefix once; later runs find it ready.
prepare_wine() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wineserver -w
    fi
}
