# Shared by build-qt.sh, build.sh and the Windows tests: where things are.
QUORIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QUORIX_QT_VERSION=6.4.2
# Qt for Windows lives outside the checkout, built once per machine.
QUORIX_QT_MINGW="${QUORIX_QT_MINGW:-$HOME/.cache/quorix/qt6-mingw-$QUORIX_QT_VERSION}"
# A prebuilt copy of that Qt, used when it is there and its checksum matches.
QUORIX_QT_MINGW_ARCHIVE="${QUORIX_QT_MINGW_ARCHIVE:-/work/shared/cache/qt6-mingw-$QUORIX_QT_VERSION-x86_64.tar.xz}"
QUORIX_QT_MINGW_ARCHIVE_SHA256=7fde8a4137bbe1de6748ba3a263c931a98c142a004976ea9950673a9dd859434
QUORIX_TOOLCHAIN="$QUORIX_ROOT/tools/windows/mingw-w64-x86_64.cmake"
QUORIX_WINDOWS_BUILD="${QUORIX_WINDOWS_BUILD:-$QUORIX_ROOT/build-windows}"
# Written last into the Qt folder: a half-built or half-unpacked Qt is never taken for a whole one.
QUORIX_QT_MINGW_DONE="$QUORIX_QT_MINGW/.quorix-qt-complete"
# At most this many compile jobs (the machine may be shared).
QUORIX_WINDOWS_JOBS="${QUORIX_WINDOWS_JOBS:-6}"

qt_mingw_ready() {
    [ -f "$QUORIX_QT_MINGW_DONE" ] && [ -x "$QUORIX_QT_MINGW/bin/qt-cmake" ]
}

# Whether Qt for Windows is here or can be unpacked from the prebuilt copy
# in a moment (the Windows tests run then).
qt_mingw_available() {
    qt_mingw_ready && return 0
    [ -f "$QUORIX_QT_MINGW_ARCHIVE" ] &&
        echo "$QUORIX_QT_MINGW_ARCHIVE_SHA256  $QUORIX_QT_MINGW_ARCHIVE" | sha256sum -c --quiet - >/dev/null 2>&1
}
