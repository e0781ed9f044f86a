#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages Korvatin needs to build, run and test.
# Packages already present are left alone; when nothing is missing, apt is not called.
set -euo pipefail

packages=(
    build-essential
    cmake
    ninja-build
    qt6-base-dev
    # The layer's one direct X11 call, and pkg-config to find it.
    libxcb1-dev
    pkg-config
    libgtest-dev
    libgmock-dev
    xvfb
    # A small window manager, for the test of minimising and the task bar.
    openbox
    xdotool
    x11-utils
    fonts-liberation
    fonts-dejavu-core
    # Qt's own texts (file dialogs, the panes' menu) in Polish.
    qt6-translations-l10n
    # The desktop's icons: the SVG is written and read back with Qt SVG.
    qt6-svg-dev
    # The end-to-end tests read message boxes through the accessibility
    # tree: their own session bus, the accessibility bus and gdbus.
    dbus-daemon
    at-spi2-core
    libglib2.0-bin
    # A popup menu reaches a screen reader through events only: the
    # end-to-end test listens for them as one does.
    python3-pyatspi
    # Installing and packaging: the menu entry's check, and dpkg-shlibdeps
    # with file for the Debian package's dependencies.
    desktop-file-utils
    dpkg-dev
    file
    # The software centre's entry checked with appstreamcli, and the
    # copyright file read with Debian's own parser of its format.
    appstream
    python3-debian
    # The save tests: files with ACLs and extended attributes.
    acl
    attr
    # The window set on Wayland: Qt's Wayland platform, and the end-to-end
    # tests' compositors. weston runs inside the tests' X server (with
    # weston-debug, which reads its scene); KWin on a virtual screen keeps
    # owned windows with their main window. kwin-wayland recommends the
    # Plasma desktop, some 600 packages that the test does not use: installed
    # without recommendations it needs about 150.
    qt6-wayland
    weston
    kwin-wayland
    # fuzz.sh: clang with libFuzzer and the sanitizers' runtime.
    clang-14
    libclang-rt-14-dev
)

missing=()
for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    if [[ "$status" != "installed" ]]; then
        missing+=("$pkg")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "setup: installing missing packages: ${missing[*]}"

if ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: apt-get not found; install these packages by hand: ${missing[*]}" >&2
    exit 1
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "setup: not root and sudo is not available; install these packages as root: ${missing[*]}" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi

# -qq keeps apt quiet; errors still reach stderr.
apt_opts=(-qq -o DPkg::Lock::Timeout=300 -o Dpkg::Use-Pty=0)
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update
# Recommended packages are installed too (apt's default): they carry the X fonts
# and the Qt platform extras that the display tests rely on.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get "${apt_opts[@]}" install -y "${missing[@]}" >/dev/null

echo "setup: done"
