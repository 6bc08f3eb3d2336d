#!/usr/bin/env bash
# Installs the package on a clean Debian 12 as a user would, starts the
# program from its desktop entry and removes it again:
#   - a minimal Debian 12 (debootstrap --variant=minbase, with the updates
#     and security archives an installed system has) in this build tree,
#     entered with chroot;
#   - `apt-get install ./quorix_<version>_<arch>.deb` there, which must pull
#     in everything the program needs, the recommended CJK font included;
#   - the desktop entry's Exec line run as written inside the chroot, on a
#     virtual display of the host; the window must open and close again;
#   - `apt-get purge quorix` and `apt-get autoremove --purge`, after which no
#     file of the package is left and the same packages are installed as
#     before.
# The clean system is made once per build tree and copied for each run; the
# downloaded packages are kept beside it, so only the first run fetches.
# It needs root (or sudo without a password) and Debian's archive; without
# root it reports itself skipped (77).
set -euo pipefail
config="$1"
source "$config"
work="$out_dir/clean-install"

skip() {
    echo "SKIPPED: $*"
    exit 77
}
if [ -n "${QUORIX_SKIP_CLEAN_INSTALL:-}" ]; then
    skip "QUORIX_SKIP_CLEAN_INSTALL is set"
fi
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        exec sudo -n bash "$0" "$@"
    fi
    skip "building a clean Debian 12 system needs root or sudo without a password"
fi

# The end-to-end tests' helpers (tools/common.sh with them): every wait on
# the program's window polls through poll_until. Without `out` it keeps no
# run folder; the fail below replaces its own.
source "$source_dir/tests/e2e/e2e_common.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "== $*"; }

for tool in debootstrap chroot mount umount xdotool xprop import; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (bash tools/test.sh installs it)"
done
deb="$(ls "$out_dir/deb/quorix_${version}_$(dpkg --print-architecture).deb" 2>/dev/null || true)"
[ -f "$deb" ] || fail "no package in $out_dir/deb (the packaging_deb test makes it)"

suite=bookworm
mirror="${QUORIX_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
security_mirror="${QUORIX_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"
base="$work/base"
root="$work/root"
archives="$work/archives"
mkdir -p "$work" "$archives"

# Removes a folder only when nothing is mounted inside it, and never crosses
# into another file system.
safe_remove() {
    local path="$1"
    [ -e "$path" ] || return 0
    local mounted
    while mounted="$(awk -v p="$path/" 'index($2 "/", p) == 1 { print $2 }' /proc/mounts | sort -r | head -n 1)" &&
        [ -n "$mounted" ]; do
        umount "$mounted" || umount -l "$mounted" || fail "cannot unmount $mounted"
    done
    rm -rf --one-file-system "$path"
}

in_root() {
    chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

program_pid=
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    stop_virtual_display
    if [ -d "$root/proc" ] && mountpoint -q "$root/proc"; then umount "$root/proc" || umount -l "$root/proc" || true; fi
}
trap cleanup EXIT

if [ ! -f "$base/.complete" ]; then
    step "making a clean Debian 12 ($suite, minbase) in $base"
    safe_remove "$base"
    debootstrap --variant=minbase "$suite" "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap failed (log: $work/debootstrap.log)"; }
    cat >"$base/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security_mirror $suite-security main
EOF
    # Services that the packages' scripts would start have no place in a chroot.
    printf '#!/bin/sh\nexit 101\n' >"$base/usr/sbin/policy-rc.d"
    chmod 755 "$base/usr/sbin/policy-rc.d"
    touch "$base/.complete"
fi

step "copying the clean system to $root"
safe_remove "$root"
cp -a "$base" "$root"
rm -f "$root/.complete"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# apt checks every kept package against the archive's index before using it.
find "$archives" -maxdepth 1 -name '*.deb' -exec cp -t "$root/var/cache/apt/archives/" {} +
# Some maintainer scripts read /proc; where a container forbids mounting it,
# the installation goes on without.
mount -t proc proc "$root/proc" || echo "note: cannot mount /proc in the clean system; going on without it"

in_root apt-get update -q >"$work/update.log" 2>&1 || { cat "$work/update.log" >&2; fail "apt-get update failed"; }
installed_packages() { in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
installed_packages >"$work/packages-before.txt"

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/root/"
in_root sh -c "cd /root && apt-get install -y ./quorix_*.deb" >"$work/install.log" 2>&1 ||
    { tail -n 30 "$work/install.log" >&2; fail "apt-get install ./quorix_*.deb failed (log: $work/install.log)"; }
find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -nt "$archives/" {} +
echo "$(grep -c '^Setting up' "$work/install.log") packages set up"

[ "$(in_root dpkg-query -W -f='${Status}' quorix)" = "install ok installed" ] || fail "quorix is not installed"
in_root dpkg -L quorix >"$work/package-files.txt"
# The font it depends on came with it, so the captions have glyphs.
{ in_root dpkg-query -W -f='${Status}\n' fonts-wqy-microhei fonts-noto-cjk 2>/dev/null || true; } |
    grep -q '^install ok installed$' ||
    fail "no CJK font package was installed with the package"
[ -n "$(in_root fc-list :lang=zh-cn family)" ] || fail "the installed system has no font for Chinese"

step "starting the program from its desktop entry"
desktop="$root/usr/share/applications/$app_id.desktop"
[ -f "$desktop" ] || fail "the package installed no $desktop"
exec_line="$(sed -n '/^\[Desktop Entry\]/,/^\[/p' "$desktop" | sed -n 's/^Exec=//p' | head -n 1)"
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
# Field codes stand for files or URLs to open; a launcher with nothing to
# open drops them.
command="$(sed -E 's/ ?%[fFuUdDnNickvm]//g' <<<"$exec_line")"
echo "Exec=$exec_line"
start_virtual_display
mkdir -p -m 700 "$root/run/user/0"
chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" XDG_RUNTIME_DIR=/run/user/0 sh -c "$command" >"$work/program.log" 2>&1 &
program_pid=$!

window="$(poll_until 60 first_window --onlyvisible --name '^Quorix Quorix')" ||
    { cat "$work/program.log" >&2; fail "no Quorix window appeared"; }
# The window belongs to the program installed in the chroot.
window_pid="$(poll_until 30 xdotool getwindowpid "$window")" || fail "the window names no process"
[ "$(readlink "/proc/$window_pid/root")" = "$root" ] || fail "the window's process does not run in the clean system"
[ "$(readlink "/proc/$window_pid/exe")" = "$root/usr/bin/$executable" ] ||
    fail "the window's process is $(readlink "/proc/$window_pid/exe"), not the installed /usr/bin/$executable"
# Docks match the window to its desktop entry by this class.
startup_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
wm_class_of() { xprop -id "$1" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"/\1/p'; }
has_wm_class() { [ "$(wm_class_of "$1")" = "$2" ]; }
poll_until 30 has_wm_class "$window" "$startup_class" ||
    fail "WM_CLASS '$(wm_class_of "$window" 2>/dev/null)' is not the desktop entry's StartupWMClass '$startup_class'"
# The program sets its icon after the window shows.
has_icon_32() { xprop -id "$1" _NET_WM_ICON | grep -q 'Icon (32 x 32)'; }
poll_until 30 has_icon_32 "$window" || fail "the window shows no 32 x 32 icon"
# The window manager has framed it before the screenshot.
is_framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; }
poll_until 30 is_framed "$window" || fail "the window manager did not frame the window"
import -window root "$work/installed.png"
echo "screenshot: $work/installed.png"

try_activate "$window" || fail "the Quorix window did not take the keyboard"
xdotool key --clearmodifiers ctrl+x
poll_until 30 ended "$program_pid" || fail "the program did not end on 退出程序 (Ctrl+X)"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "the program ended with status $status"; }

step "apt-get purge quorix; apt-get autoremove --purge"
in_root apt-get purge -y quorix >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "apt-get purge quorix failed"; }
status="$(in_root dpkg-query -W -f='${Status}' quorix 2>/dev/null || true)"
[ -z "$status" ] || [[ "$status" == *" not-installed" ]] || fail "after purging, quorix is '$status'"
while read -r path; do
    if [ -f "$root$path" ] || [ -L "$root$path" ]; then fail "purging left $path"; fi
done <"$work/package-files.txt"
rm -f "$root"/root/quorix_*.deb
left="$(find "$root" -xdev -iname '*quorix*' | sed "s|^$root||")"
[ -z "$left" ] || fail "purging left: $left"
in_root apt-get autoremove --purge -y >>"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "apt-get autoremove failed"; }
installed_packages >"$work/packages-after.txt"
diff -u "$work/packages-before.txt" "$work/packages-after.txt" >&2 ||
    fail "the installed packages differ from those before installing quorix"

cleanup
trap - EXIT
safe_remove "$root"
echo "clean install: passed"
