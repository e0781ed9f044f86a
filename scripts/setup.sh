#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages of the sets named, always with the first:
#
#   (none)   what building and running the program needs (./run.sh)
#   package  and what building the Debian package needs
#   test     and what the tests need, the package's included (./test.sh)
#   fuzz     and clang with libFuzzer (./fuzz.sh)
#
# Usage: setup.sh [package] [test] [fuzz]
# Packages already present are left alone; when nothing is missing, apt is not called.
set -euo pipefail

# Building and running the program.
program_set=(
    build-essential
    cmake
    ninja-build
    qt6-base-dev
    # The layer's one direct X11 call, and pkg-config to find it.
    libxcb1-dev
    pkg-config
    # The Wayland client library: whether the compositor draws frames.
    libwayland-dev
    # The font the captions are laid out for, and the fallback the look
    # names after it.
    fonts-liberation
    fonts-dejavu-core
    # Qt's own texts (file dialogs, the panes' menu) in Polish.
    qt6-translations-l10n
    # The desktop's icons, part of every build: the SVG is written and read
    # back with Qt SVG.
    qt6-svg-dev
)

# Building the Debian package: dpkg-shlibdeps (dpkg-dev), with file, finds
# its dependencies; debhelper builds it from the source package (debian/)
# with dpkg-buildpackage. The tests of a full package build are the test
# set's.
package_set=(
    dpkg-dev
    file
    debhelper
)

# The tests.
test_set=(
    libgtest-dev
    libgmock-dev
    xvfb
    # A small window manager, for the test of minimising and the task bar.
    openbox
    xdotool
    x11-utils
    # Another program on the clipboard, for the clipboard's end-to-end test.
    xclip
    # The end-to-end tests read message boxes through the accessibility
    # tree: their own session bus, the accessibility bus and gdbus.
    dbus-daemon
    at-spi2-core
    libglib2.0-bin
    # A popup menu reaches a screen reader through events only: the
    # end-to-end test listens for them as one does.
    python3-pyatspi
    # The menu entry's check.
    desktop-file-utils
    # The software centre's entry checked with appstreamcli, and the
    # copyright file read with Debian's own parser of its format.
    appstream
    python3-debian
    # Debian's check of the package.
    lintian
    # The save tests: files with ACLs and extended attributes, and the file
    # systems users keep lists on, each made and mounted by the test: btrfs
    # and xfs through loop devices, NTFS, exFAT and FAT32 through FUSE.
    acl
    attr
    btrfs-progs
    xfsprogs
    ntfs-3g
    exfatprogs
    exfat-fuse
    dosfstools
    fusefat
    # Qt's GTK theme, which a GNOME desktop loads where it is installed (a
    # recommendation of Qt's GUI library): the dialogs' test shows that the
    # program keeps its own dialogs there.
    qt6-gtk-platformtheme
    # The window set on Wayland: Qt's Wayland platform, and weston, run
    # inside the tests' X server (with weston-debug, which reads its scene).
    qt6-wayland
    weston
    # GNOME's compositor, headless with XWayland, for the window set there.
    mutter
)

# Taken without the packages they recommend: KWin, on a virtual screen,
# keeps owned windows with their main window, and frames them with the
# Plasma desktop's own frames (Breeze); it recommends the Plasma desktop,
# some 600 packages that the test does not use. devscripts brings
# hardening-check, which the package tests run on the program; of its
# recommendations, the tests need none. Orca, the screen reader, follows the
# road with speech off; it recommends the braille display's X client.
test_set_bare=(
    kwin-wayland
    kwin-style-breeze
    devscripts
    orca
)

# fuzz.sh: clang with libFuzzer and the sanitizers' runtime.
fuzz_set=(
    clang-14
    libclang-rt-14-dev
)

packages=("${program_set[@]}")
bare_packages=()
for set in "$@"; do
    case "$set" in
    package) packages+=("${package_set[@]}") ;;
    test)
        packages+=("${package_set[@]}" "${test_set[@]}")
        bare_packages+=("${test_set_bare[@]}")
        ;;
    fuzz) packages+=("${fuzz_set[@]}") ;;
    *)
        echo "setup: no set '$set'; usage: $0 [package] [test] [fuzz]" >&2
        exit 2
        ;;
    esac
done

# The packages of a list that are not installed yet.
not_installed() {
    local pkg status
    for pkg in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
        if [[ "$status" != "installed" ]]; then
            echo "$pkg"
        fi
    done | sort -u
}

# Package names hold no blanks, so the list splits into them.
# shellcheck disable=SC2207
missing=($(not_installed "${packages[@]}"))
# shellcheck disable=SC2207
missing_bare=($(not_installed ${bare_packages[@]+"${bare_packages[@]}"}))

all_missing=(${missing[@]+"${missing[@]}"} ${missing_bare[@]+"${missing_bare[@]}"})
if [[ ${#all_missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "setup: installing missing packages: ${all_missing[*]}"

if ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: apt-get not found; install these packages by hand: ${all_missing[*]}" >&2
    exit 1
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "setup: not root and sudo is not available; install these packages as root: ${all_missing[*]}" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi

# -qq keeps apt quiet; errors still reach stderr.
apt_opts=(-qq -o DPkg::Lock::Timeout=300 -o Dpkg::Use-Pty=0)
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update
# Recommended packages are installed too (apt's default): they carry the X fonts
# and the Qt platform extras that the display tests rely on.
if [[ ${#missing[@]} -gt 0 ]]; then
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get "${apt_opts[@]}" install -y "${missing[@]}" >/dev/null
fi
if [[ ${#missing_bare[@]} -gt 0 ]]; then
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get "${apt_opts[@]}" install -y --no-install-recommends "${missing_bare[@]}" >/dev/null
fi

echo "setup: done"
