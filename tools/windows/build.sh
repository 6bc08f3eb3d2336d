#!/usr/bin/env bash
# Cross-compiles Quorix for 64-bit Windows: quorix.exe and the test programs
# in build-windows/ (QUORIX_WINDOWS_BUILD overrides), the portable folder
# build-windows/dist/, build-windows/quorix-<version>-windows-x64.zip and the
# installer build-windows/quorix-<version>-setup.exe. Qt for Windows comes
# from tools/windows/build-qt.sh (built or unpacked once per machine).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing cmake ninja-build "${QUORIX_WINDOWS_PACKAGES[@]}"
bash "$QUORIX_ROOT/tools/windows/build-qt.sh"

build="$QUORIX_WINDOWS_BUILD"
if [ ! -f "$build/CMakeCache.txt" ]; then
    "$QUORIX_QT_MINGW/bin/qt-cmake" -S "$QUORIX_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$QUORIX_TOOLCHAIN" -DQUORIX_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel "$QUORIX_WINDOWS_JOBS"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
dist="$build/dist"
rm -rf "$dist"
mkdir -p "$dist/plugins/platforms" "$dist/plugins/styles" "$dist/plugins/imageformats" "$dist/translations"
cp "$build/src/quorix.exe" "$build/src/quorix.com" "$dist/"

# The plugins: the platform and the style, and the image formats of the
# pictures compiled into the program (PNG is built into Qt itself); those
# of the tests' own pictures stay out.
cp "$QUORIX_QT_MINGW/plugins/platforms/qwindows.dll" "$dist/plugins/platforms/"
cp "$QUORIX_QT_MINGW/plugins/styles/qwindowsvistastyle.dll" "$dist/plugins/styles/"
for extension in $(sed -n 's/.*<file[^>]*>[^<]*\.\([A-Za-z0-9]*\)<\/file>.*/\1/p' "$QUORIX_ROOT"/resources/resources.qrc |
    tr 'A-Z' 'a-z' | sort -u); do
    case "$extension" in
        png) ;;
        jpg | jpeg) cp "$QUORIX_QT_MINGW/plugins/imageformats/qjpeg.dll" "$dist/plugins/imageformats/" ;;
        *)
            plugin="$QUORIX_QT_MINGW/plugins/imageformats/q$extension.dll"
            [ -f "$plugin" ] || { echo "quorix: no image format plugin for .$extension pictures" >&2; exit 1; }
            cp "$plugin" "$dist/plugins/imageformats/"
            ;;
    esac
done
# Qt's own texts in Simplified Chinese: Debian's, made for the same Qt version.
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$dist/translations/"
cat >"$dist/qt.conf" <<'CONF'
[Paths]
Prefix = .
Plugins = plugins
Translations = translations
CONF

# Every DLL the program and its plugins import, and what those import in
# turn, taken from Qt's and MinGW's folders; what is found in neither is the
# system's own (KERNEL32, USER32...).
dll_folders=("$QUORIX_QT_MINGW/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
    /usr/x86_64-w64-mingw32/lib /usr/x86_64-w64-mingw32/bin)
find_dll() {
    local folder
    for folder in "${dll_folders[@]}"; do
        [ -d "$folder" ] || continue
        find "$folder" -maxdepth 1 -iname "$1" -print -quit
    done | head -n 1
}
deploy_imports() {
    local target="$1"
    shift
    local queue=("$@") seen=" " file name found
    while [ ${#queue[@]} -gt 0 ]; do
        file="${queue[0]}"
        queue=("${queue[@]:1}")
        while read -r name; do
            case "$seen" in *" ${name,,} "*) continue ;; esac
            seen+="${name,,} "
            found="$(find_dll "$name")"
            [ -n "$found" ] || continue
            if [ ! -f "$target/$(basename "$found")" ]; then
                cp "$found" "$target/"
            fi
            queue+=("$target/$(basename "$found")")
        done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
    done
}
deploy_imports "$dist" "$dist/quorix.exe" "$dist/quorix.com" "$dist"/plugins/*/*.dll
# Without their symbol tables the files take less than half the room.
find "$dist" \( -iname '*.dll' -o -iname '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
echo "quorix: $dist holds $(find "$dist" -type f | wc -l) files:" $(cd "$dist" && ls *.dll)

# The test programs run from the build folder with the same DLLs beside them.
mapfile -t test_programs < <(find "$build/tests" -maxdepth 1 -name 'tst_*.exe')
if [ ${#test_programs[@]} -gt 0 ]; then
    # The package's own plugins and translations, so that a plugin missing
    # from the package fails the tests, and beside them only the platform
    # the tests run on and the JPEG reader of the committed emblem the
    # picture test compares with, which the package does not carry.
    rm -rf "$build/tests/plugins" "$build/tests/translations"
    cp -r "$dist/plugins" "$dist/translations" "$build/tests/"
    cp "$QUORIX_QT_MINGW/plugins/platforms/qoffscreen.dll" "$build/tests/plugins/platforms/"
    cp "$QUORIX_QT_MINGW/plugins/imageformats/qjpeg.dll" "$build/tests/plugins/imageformats/"
    deploy_imports "$build/tests" "${test_programs[@]}" "$build/tests"/plugins/*/*.dll
    printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$build/tests/qt.conf"
fi

# The portable zip: the folder Quorix-<version>/ as it is.
zip_file="$build/quorix-$version-windows-x64.zip"
rm -rf "$build/zip" "$zip_file"
mkdir -p "$build/zip"
cp -r "$dist" "$build/zip/Quorix-$version"
(cd "$build/zip" && zip -q -r -X "$zip_file" "Quorix-$version")
rm -rf "$build/zip"
echo "quorix: made $zip_file"

# The installer: per user, no administrator rights. Its uninstaller removes
# the files it installed by name, then their folders when they are empty.
(cd "$dist" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g; s|^|    Delete "$INSTDIR\\|; s|$|"|' \
    >"$build/uninstall-files.nsh"
(cd "$dist" && find . -mindepth 1 -type d | sort -r) | sed 's|^\./||; s|/|\\|g; s|^|    RMDir "$INSTDIR\\|; s|$|"|' \
    >"$build/uninstall-folders.nsh"
# What "Apps and features" shows as the size, in KiB.
estimated_size="$(du -s --apparent-size --block-size=1K "$dist" | cut -f1)"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DDIST="$dist" -DOUTFILE="$build/quorix-$version-setup.exe" \
    -DICON="$QUORIX_ROOT/resources/quorix-exe.ico" -DESTIMATED_SIZE="$estimated_size" \
    "$QUORIX_ROOT/packaging/windows/quorix.nsi"
echo "quorix: made $build/quorix-$version-setup.exe"
