#!/usr/bin/env bash
# Builds Qt 6.4.2 qtbase for 64-bit Windows into ~/.cache/quorix/qt6-mingw-6.4.2
# (QUORIX_QT_MINGW overrides), once per machine: a second run does nothing.
# It is built from Debian's own source package of qt6-base with Debian's
# mingw-w64; a prebuilt copy of the same (QUORIX_QT_MINGW_ARCHIVE) is unpacked
# instead when it is there and its checksum matches. Set
# QUORIX_QT_FROM_SOURCE=1 to build from source even then.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if qt_mingw_ready; then
    echo "quorix: Qt $QUORIX_QT_VERSION for Windows is already in $QUORIX_QT_MINGW"
    exit 0
fi

# The host tools (moc, rcc, uic) must be the same Qt version: Debian's.
install_missing g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools \
    binutils-mingw-w64-x86-64 cmake ninja-build qt6-base-dev qt6-base-dev-tools xz-utils
host_version="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)"
case "$host_version" in
    "$QUORIX_QT_VERSION"+*) ;;
    *) echo "quorix: the host tools are Qt $host_version, need $QUORIX_QT_VERSION" >&2; exit 1 ;;
esac

rm -rf "$QUORIX_QT_MINGW"
mkdir -p "$QUORIX_QT_MINGW"

unpack_archive() {
    [ "${QUORIX_QT_FROM_SOURCE:-0}" = 1 ] && return 1
    [ -f "$QUORIX_QT_MINGW_ARCHIVE" ] || return 1
    echo "quorix: checking $QUORIX_QT_MINGW_ARCHIVE"
    if ! echo "$QUORIX_QT_MINGW_ARCHIVE_SHA256  $QUORIX_QT_MINGW_ARCHIVE" | sha256sum -c --quiet - ; then
        echo "quorix: its checksum does not match; building from source instead" >&2
        return 1
    fi
    echo "quorix: unpacking the prebuilt Qt into $QUORIX_QT_MINGW"
    # The archive holds one folder, qt6-mingw/.
    tar -xJf "$QUORIX_QT_MINGW_ARCHIVE" -C "$QUORIX_QT_MINGW" --strip-components=1
}

build_from_source() {
    local work="$QUORIX_QT_MINGW.work"
    rm -rf "$work"
    mkdir -p "$work"
    # apt-get source needs the source index of bookworm's main.
    if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
        echo "quorix: adding Debian's source index for bookworm"
        as_root tee /etc/apt/sources.list.d/quorix-deb-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
        as_root apt-get update -q
    fi
    # apt checks the downloaded files against the signed index.
    (cd "$work" && apt-get source --download-only qt6-base)
    local orig
    orig="$(ls "$work"/qt6-base_"$QUORIX_QT_VERSION"+*.orig.tar.xz 2>/dev/null | head -n 1)"
    if [ -z "$orig" ]; then
        echo "quorix: Debian's qt6-base source is not version $QUORIX_QT_VERSION:" "$(ls "$work")" >&2
        exit 1
    fi
    tar -xJf "$orig" -C "$work"
    mkdir -p "$work/build"
    cd "$work/build"
    # Debian's source lacks 3rdparty/sqlite and wintab.h (hence no SQLite and
    # no tablet events); direct2d must stay on, or the Windows platform plugin
    # and print support do not link.
    "$work/qtbase-everywhere-src-$QUORIX_QT_VERSION/configure" -prefix "$QUORIX_QT_MINGW" -release \
        -xplatform win32-g++ -qt-host-path /usr -nomake tests -nomake examples -no-dbus -no-openssl \
        -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-doubleconversion \
        -no-sql-sqlite -no-sql-odbc \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$QUORIX_TOOLCHAIN" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DFEATURE_tabletevent=OFF
    cmake --build . --parallel "$QUORIX_WINDOWS_JOBS"
    cmake --install .
    cd /
    rm -rf "$work"
}

if ! unpack_archive; then
    echo "quorix: building Qt $QUORIX_QT_VERSION for Windows from source (about 30 minutes with $QUORIX_WINDOWS_JOBS jobs)"
    rm -rf "$QUORIX_QT_MINGW"
    mkdir -p "$QUORIX_QT_MINGW"
    build_from_source
fi
[ -x "$QUORIX_QT_MINGW/bin/qt-cmake" ] || { echo "quorix: no qt-cmake in $QUORIX_QT_MINGW" >&2; exit 1; }
echo "$QUORIX_QT_VERSION" >"$QUORIX_QT_MINGW_DONE"
echo "quorix: Qt $QUORIX_QT_VERSION for Windows is in $QUORIX_QT_MINGW"
