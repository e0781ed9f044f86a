#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the Debian package installs and runs on a clean Debian 12:
# makes a minimal Debian 12 root with debootstrap, installs the package there
# with apt and without recommended packages (so only its declared
# dependencies come in), starts Korvatin in that root on a virtual display of
# this machine, waits for its window, takes a picture of it and closes it
# with a click on Zamknij.
#
# Needs root, debootstrap, network access to the Debian mirror, and the
# packages `scripts/setup.sh test` installs. Takes a few minutes; not part of the
# test suite.
#
# Usage: clean_install_check.sh PACKAGE.deb [MIRROR]
set -uo pipefail
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../tests/e2e/lib.sh"

deb=${1:-}
mirror=${2:-http://deb.debian.org/debian}
root=
keep=

fail() {
    echo "clean_install_check: FAIL: $*" >&2
    [[ -n "$root" ]] && keep=1 && echo "clean_install_check: the root is kept in $root" >&2
    exit 1
}
log() { echo "clean_install_check: $*"; }

# shellcheck disable=SC2317  # called through the EXIT trap
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    # The helpers' failures keep their folder, which is in the root.
    [[ -n "$root" && -z "$keep" && -z "$workdir_keep" ]] && rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

[[ -f "$deb" ]] || fail "usage: $0 PACKAGE.deb [MIRROR]"
deb=$(realpath "$deb")
(($(id -u) == 0)) || fail "needs root (debootstrap and chroot)"
for tool in debootstrap chroot Xvfb xdotool xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is not installed"
done

root=$(mktemp -d "${TMPDIR:-/tmp}/korvatin-clean-root.XXXXXX") || fail "cannot make a folder"
# A root file system's top folder is open to all; apt's own user reads it.
chmod 755 "$root"
log "debootstrap into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log" >&2; fail "debootstrap failed"; }
rm -f "$root.debootstrap.log"

# The same suites as an installed Debian 12: the release, its updates and
# security fixes.
cp /etc/resolv.conf "$root/etc/resolv.conf" || fail "cannot copy resolv.conf"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
cp "$deb" "$root/tmp/korvatin.deb" || fail "cannot copy the package"
# dpkg-query's own ${...} fields, not the shell's.
# shellcheck disable=SC2016
before=$(chroot "$root" dpkg-query -W -f='${Package}\n' | wc -l)
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -qq update || fail "apt-get update failed"
chroot "$root" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends /tmp/korvatin.deb >"$root/tmp/install.log" 2>&1 ||
    { tail -n 20 "$root/tmp/install.log" >&2; fail "apt could not install the package"; }
# shellcheck disable=SC2016
after=$(chroot "$root" dpkg-query -W -f='${Package}\n' | wc -l)
log "installed with $((after - before - 1)) dependencies; the package declares:"
# shellcheck disable=SC2016
chroot "$root" dpkg-query -W -f='  Depends: ${Depends}\n' korvatin
# The package's own files, and Qt's Polish texts that its dependencies bring.
for file in /usr/bin/korvatin \
    /usr/share/applications/org.korvatin.Korvatin.desktop \
    /usr/share/metainfo/org.korvatin.Korvatin.metainfo.xml \
    /usr/share/doc/korvatin/copyright \
    /usr/share/doc/korvatin/changelog.gz \
    /usr/share/man/man1/korvatin.1.gz \
    /usr/share/man/pl/man1/korvatin.1.gz \
    /usr/share/icons/hicolor/48x48/apps/korvatin.png \
    /usr/share/icons/hicolor/256x256/apps/korvatin.png \
    /usr/share/icons/hicolor/scalable/apps/korvatin.svg \
    /usr/share/qt6/translations/qtbase_pl.qm; do
    [[ -e "$root$file" ]] || fail "$file is not installed"
done

# The end-to-end tests' helpers start the display and drive the window. The
# X server runs on this machine; its socket is reachable from the root as
# well (abstract socket), so nothing of it goes into the root.
e2e_name=clean_install_check
e2e_grab=${GRAB_WINDOW:-}
workdir=$root/tmp
e2e_start_display

mkdir -m 700 "$root/tmp/runtime"
chroot "$root" env -i DISPLAY="$DISPLAY" HOME=/root XDG_RUNTIME_DIR=/tmp/runtime \
    PATH=/usr/bin:/bin korvatin >"$root/tmp/korvatin.log" 2>&1 &
app_pid=$!
e2e_wait_window '^Korvatin$'
MAIN=$found_window
e2e_geometry "$MAIN"
log "window $MAIN at x y w h = $geometry"
if [[ -n "$e2e_grab" ]]; then
    "$e2e_grab" 0 "${TMPDIR:-/tmp}/korvatin-clean-screen.png" 2>/dev/null &&
        log "picture of the screen: ${TMPDIR:-/tmp}/korvatin-clean-screen.png"
fi
[[ -s "$root/tmp/korvatin.log" ]] && { log "korvatin said:"; cat "$root/tmp/korvatin.log"; }

e2e_press "$MAIN" "$E2E_CLOSE"
e2e_expect_exit 0
log "PASS: installed from the package's own dependencies, started, showed its window, closed"
