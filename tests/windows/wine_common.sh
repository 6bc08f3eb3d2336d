# Shared by the Windows tests: Wine with a prefix of its own, quiet.
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/windows/common.sh"
export WINEPREFIX="${WINEPREFIX:-$QUORIX_WINDOWS_BUILD/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# Command lines (data rows with Chinese names) reach Windows programs whole.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}" # no Mono or Gecko prompts

# Ends the test as failed, saying why (the end-to-end helpers, where a test
# takes them, add a screenshot).
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The file of the Windows build that $1 names, a pattern under
# build-windows/ (the version stands in some names); fails the test where
# tools/windows/build.sh has not made it.
built_file() {
    local file
    file="$(ls "$QUORIX_WINDOWS_BUILD"/$1 2>/dev/null | head -n 1)"
    [ -f "$file" ] || { echo "quorix: no $1 in $QUORIX_WINDOWS_BUILD: run tools/windows/build.sh" >&2; return 1; }
    echo "$file"
}

# Skips the test (CTest's skip code) when there is no Qt for Windows here.
require_windows_build() {
    if ! qt_mingw_ready; then
        echo "quorix: no Qt for Windows in $QUORIX_QT_MINGW (tools/windows/build-qt.sh makes it): skipped"
        exit 77
    fi
}

# The fonts a Chinese Windows has in C:\windows\Fonts, as near as Debian's
# come: a Song face (SimSun there; Noto Serif CJK SC, the program's choice
# after SimSun and NSimSun, here), a sans face (Microsoft YaHei there,
# WenQuanYi Micro Hei here) and a Latin one. A new Wine prefix has none.
QUORIX_WINE_FONTS=(/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc
    /usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

# The start of a test of the Windows build that drives it as the
# end-to-end tests do: skipped without Qt for Windows, its output folder $1
# made anew (none for an empty $1), and the end-to-end tests' waits and
# window helpers, every wait polling through poll_until.
start_windows_test() {
    require_windows_build
    out="$1"
    source "$(dirname "${BASH_SOURCE[0]}")/../e2e/e2e_common.sh"
}

# The Unix path of a Windows path or variable (%LOCALAPPDATA%) in the
# prefix. cmd.exe answers in the prefix's code page, 936 in a Chinese one,
# of which ASCII is a part.
unix_path() {
    winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r')" 2>/dev/null
}

# Makes the Wine prefix once; later runs find it ready.
prepare_wine() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wineserver -w
    fi
    local fonts="$WINEPREFIX/drive_c/windows/Fonts" font
    mkdir -p "$fonts"
    for font in "${QUORIX_WINE_FONTS[@]}"; do
        [ -f "$font" ] || { echo "quorix: $font is missing (tools/common.sh's packages install it)" >&2; exit 1; }
        ln -sf "$font" "$fonts/"
    done
    # Qt's offscreen platform on Windows reads fonts from one folder, Qt's
    # own lib/fonts unless QT_QPA_FONTDIR says otherwise; on Windows that is
    # the system's font folder. Wine hands Windows programs no QT_* variable
    # of the Unix environment (measured), but it does give them the user's
    # environment from the registry.
    if ! grep -q '^"QT_QPA_FONTDIR"=' "$WINEPREFIX/user.reg" 2>/dev/null; then
        wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d 'C:\windows\Fonts' /f >/dev/null 2>&1
        wineserver -w
    fi
}

# A Chinese Windows as the chairs have it: code page 936 (Wine takes it from
# the locale) and a user named 张三, for a prefix made after this call. The
# locale is made in FOLDER/locale, so the machine needs none installed.
use_chinese_windows() {
    local folder="$1"
    if [ ! -f "$folder/locale/zh_CN.UTF-8/LC_CTYPE" ]; then
        mkdir -p "$folder/locale"
        localedef -i zh_CN -f UTF-8 "$folder/locale/zh_CN.UTF-8" >/dev/null 2>&1 ||
            [ -f "$folder/locale/zh_CN.UTF-8/LC_CTYPE" ] || { echo "quorix: localedef made no zh_CN.UTF-8" >&2; exit 1; }
    fi
    export LOCPATH="$folder/locale" USER=张三
    # This shell itself keeps its own locale (it read LOCPATH at its start).
    { export LC_ALL=zh_CN.UTF-8; } 2>/dev/null
}
