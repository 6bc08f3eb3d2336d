#!/usr/bin/env bash
# Makes the Debian package with `cpack -G DEB` and checks its control fields
# (version, maintainer, homepage, dependencies that dpkg-shlibdeps computed,
# the font as a recommendation), its contents and lintian's verdict. The
# package it leaves in deb/ is the one the clean-system check installs.
set -euo pipefail
source "$1"
work="$out_dir/deb"
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; echo "FAIL: cpack -G DEB failed" >&2; exit 1; }
arch="$(dpkg --print-architecture)"
deb="$work/quorix_${version}_$arch.deb"
[ -f "$deb" ] || { ls "$work" >&2; echo "FAIL: cpack made no $deb" >&2; exit 1; }
echo "package: $deb"

field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -f "$deb" >"$work/control.txt"
cat "$work/control.txt"

[ "$(field Package)" = quorix ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is '$(field Maintainer)', not '$maintainer'"
[ "$(field Homepage)" = "$homepage" ] || fail "Homepage is '$(field Homepage)', not $homepage"

# dpkg-shlibdeps writes each library package with the lowest version whose
# symbols the program uses; a hand-written list would not know them.
depends="$(field Depends)"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libcanberra0; do
    grep -Eq "(^|, )${library//+/\\+} \(>= [^)]+\)" <<<"$depends" || fail "Depends lacks a computed '$library (>= ...)': $depends"
done
grep -Eq "(^|, )qt6-qpa-plugins(,|$)" <<<"$depends" || fail "Depends lacks qt6-qpa-plugins: $depends"
# A Chinese font is needed, not only recommended: without one every caption
# shows as boxes.
grep -Eq "(^|, )fonts-wqy-microhei \| fonts-noto-cjk(,|$)" <<<"$depends" || fail "Depends lacks the CJK font: $depends"
recommends="$(field Recommends)"
# The beep's sound theme and the way to the sound server.
for package in sound-theme-freedesktop libcanberra-pulse; do
    grep -Eq "(^|, )$package(,|$)" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done

# Contents: the installed layout under /usr, owned by root, nothing from the
# build tree or /usr/local.
contents="$(dpkg-deb -c "$deb")"
printf '%s\n' "$contents" >"$work/contents.txt"
for path in "./usr/bin/$executable" "./usr/share/applications/$app_id.desktop" \
    "./usr/share/metainfo/$app_id.metainfo.xml" "./usr/share/icons/hicolor/256x256/apps/$app_id.png" \
    "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" "./usr/share/doc/quorix/copyright"; do
    grep -Eq " $path$" <<<"$contents" || fail "the package lacks $path"
done
! grep -Eq ' \./usr/local/|/build/' <<<"$contents" || fail "the package holds files outside the installed layout"
! awk '{ print $2 }' <<<"$contents" | grep -qv '^root/root$' || fail "the package holds files not owned by root"

# lintian: no errors. The warnings it may leave are listed here, each with
# the reason; any other warning fails too.
#   (none at present)
allowed_warnings=()
suppress=()
[ ${#allowed_warnings[@]} -gt 0 ] && suppress=(--suppress-tags "$(IFS=,; echo "${allowed_warnings[*]}")")
lintian_status=0
lintian --fail-on error,warning --display-info "${suppress[@]}" "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
cat "$work/lintian.txt"
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings (status $lintian_status)"
! grep -q '^E: ' "$work/lintian.txt" || fail "lintian reports errors"

[ "$failures" -eq 0 ] || exit 1
echo "deb: passed"
