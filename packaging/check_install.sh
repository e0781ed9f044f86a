#!/usr/bin/env bash
# Installs the build into a folder of its own and checks what lands where:
# the executable, the menu entry and the icon in each hicolor size, and
# nothing else.
#
# Usage: check_install.sh BUILD-FOLDER
set -uo pipefail

build=${1:-}
fail() {
    echo "install_layout: FAIL: $*" >&2
    exit 1
}
[[ -f "$build/cmake_install.cmake" ]] || fail "usage: $0 BUILD-FOLDER (a configured build)"
command -v file >/dev/null 2>&1 || fail "'file' is not installed; run scripts/setup.sh"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/korvatin-install.XXXXXX") || fail "cannot make a folder"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 ||
    { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

expected="bin/korvatin
share/applications/korvatin.desktop
share/icons/hicolor/16x16/apps/korvatin.png
share/icons/hicolor/32x32/apps/korvatin.png
share/icons/hicolor/48x48/apps/korvatin.png"
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [[ "$installed" != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$installed") >&2
    fail "the installed files differ from the expected ones (< expected, > installed)"
fi

[[ -x "$prefix/bin/korvatin" ]] || fail "bin/korvatin is not executable"
file -b "$prefix/bin/korvatin" | grep -q '^ELF' || fail "bin/korvatin is not an ELF executable"

for size in 16 32 48; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/korvatin.png
    kind=$(file -b "$icon")
    [[ "$kind" == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
        fail "${size}x${size}/apps/korvatin.png is not a $size x $size PNG with alpha: $kind"
done

entry=$prefix/share/applications/korvatin.desktop
for line in "Name=Korvatin" "Exec=korvatin" "Icon=korvatin" "Type=Application" "Terminal=false"; do
    grep -qx "$line" "$entry" || fail "the menu entry lacks the line $line"
done
grep -q '^MimeType=' "$entry" && fail "the menu entry names file types, but the program opens no file given to it"

echo "install_layout: PASS ($(wc -l <<<"$installed") files)"
