#!/usr/bin/env bash
# Installs the build into a staging folder as `cmake --install` does for a
# package, and judges the result as a desktop and a software centre would:
# the files land where the freedesktop and Debian layouts want them and
# nothing else is installed, desktop-file-validate and
# `appstreamcli validate --no-net` pass, and the desktop entry, the metainfo
# and the icons name each other correctly.
set -euo pipefail
source "$1"
stage="$out_dir/install/stage"
rm -rf "$out_dir/install"
mkdir -p "$stage"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >"$out_dir/install/install.log"

expected="$(
    {
        echo "usr/bin/$executable"
        echo "usr/share/applications/$app_id.desktop"
        echo "usr/share/metainfo/$app_id.metainfo.xml"
        for size in 16 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"; done
        echo "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
        echo "usr/share/man/man1/$executable.1.gz"
        echo "usr/share/doc/quorix/copyright"
        echo "usr/share/doc/quorix/changelog.gz"
    } | sort
)"
installed="$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | sort)"
if [ "$installed" != "$expected" ]; then
    fail "installed files differ from the expected layout:
$(diff <(echo "$expected") <(echo "$installed") || true)"
fi
[ -x "$stage/usr/bin/$executable" ] || fail "usr/bin/$executable is not executable"

desktop="$stage/usr/share/applications/$app_id.desktop"
metainfo="$stage/usr/share/metainfo/$app_id.metainfo.xml"

# desktop-file-validate prints errors, warnings and hints; none may be left.
if [ -f "$desktop" ]; then
    report="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate failed: $report"
    [ -z "$report" ] || fail "desktop-file-validate reports: $report"
fi
if [ -f "$metainfo" ]; then
    report="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)" ||
        fail "appstreamcli validate --no-net failed: $report"
    echo "appstreamcli: $report"
    # Beyond passing, no errors, warnings or remarks; only the pedantic note
    # that the id has capitals, which the id the desktop knows it by needs.
    ! grep -E '^[EWI]: ' <<<"$report" || fail "appstreamcli has remarks on the metainfo"
    ! grep -E '^P: ' <<<"$report" | grep -v 'cid-contains-uppercase-letter' || fail "appstreamcli has pedantic remarks"
fi

# One key of the desktop entry's main group.
entry() { sed -n '/^\[Desktop Entry\]/,/^\[/p' "$desktop" | sed -n "s/^$1=//p"; }

[ "$(entry Name)" = Quorix ] || fail "Name is '$(entry Name)'"
[ -n "$(entry 'Name\[zh_CN\]')" ] || fail "no Name[zh_CN]"
[ -n "$(entry 'Comment\[zh_CN\]')" ] || fail "no Comment[zh_CN]"
[[ ";$(entry Categories)" == *";Office;"* ]] || fail "Categories '$(entry Categories)' lack Office"
# The Exec line starts the installed program by the name on PATH, with the
# record file to open when there is one.
[ "$(entry Exec)" = "$executable %f" ] || fail "Exec is '$(entry Exec)', not '$executable %f'"
icon="$(entry Icon)"
[ "$icon" = "$app_id" ] || fail "Icon is '$icon', not the application id"
for size in 16x16 32x32 48x48 64x64 128x128 256x256; do
    [ -f "$stage/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "Icon '$icon' has no $size picture"
done
[ -f "$stage/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon '$icon' has no scalable picture"

# The metainfo names this desktop entry, this version and a screenshot the
# repository holds under the path its address gives below the homepage.
xpath() { xmllint --xpath "$1" "$metainfo" 2>/dev/null || true; }
[ "$(xpath 'string(/component/id)')" = "$app_id" ] || fail "metainfo id is not $app_id"
[ "$(xpath 'string(/component/launchable[@type="desktop-id"])')" = "$app_id.desktop" ] ||
    fail "metainfo launchable does not name $app_id.desktop"
[ "$(xpath 'string(/component/url[@type="homepage"])')" = "$homepage" ] || fail "metainfo homepage is not $homepage"
[ "$(xpath 'string(/component/provides/binary)')" = "$executable" ] || fail "metainfo does not provide $executable"
[ "$(xpath 'string(/component/releases/release[1]/@version)')" = "$version" ] ||
    fail "metainfo's latest release is not $version"
[ -n "$(xpath 'string(/component/content_rating/@type)')" ] || fail "metainfo has no content rating"
[ -n "$(xpath 'string(/component/project_license)')" ] || fail "metainfo has no project licence"
shot_url="$(xpath 'string(/component/screenshots/screenshot[@type="default"]/image)')"
[[ "$shot_url" == https://* ]] || fail "screenshot address '$shot_url' is not https"
[[ "$shot_url" == "$homepage"* ]] || fail "screenshot address '$shot_url' is not below the homepage"
shot_file="$source_dir/packaging/${shot_url#"$homepage"}"
if [ -f "$shot_file" ]; then
    [ "$(identify -format '%m' "$shot_file")" = PNG ] || fail "$shot_file is not a PNG"
else
    fail "the screenshot '$shot_url' is not in the repository at $shot_file"
fi

# The Debian changelog's entry is release $version of the same day.
changelog="$(zcat "$stage/usr/share/doc/quorix/changelog.gz")"
[[ "$(head -n 1 <<<"$changelog")" == "quorix ($version) "* ]] || fail "changelog does not begin with release $version"
stamp="$(sed -n 's/^ -- .*>  //p' <<<"$changelog" | head -n 1)"
[ "$(date -u -d "$stamp" +%F 2>/dev/null)" = "$(xpath 'string(/component/releases/release[1]/@date)')" ] ||
    fail "changelog date '$stamp' is not the metainfo's release date"

# The manual page formats without warnings.
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$stage/usr/share/man/man1/$executable.1.gz" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"

[ "$failures" -eq 0 ] || exit 1
echo "install: passed"
