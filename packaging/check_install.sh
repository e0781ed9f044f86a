#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a folder of its own and checks what lands where:
# the executable, the menu entry, the icon in each hicolor size and as an
# SVG, the software centre's entry, the manual page in English and Polish,
# the licence terms and the changelog, and nothing else.
# The installed tree then has to pass AppStream's check as a software centre
# reads it: the entry, its menu entry and icons together.
#
# Usage: check_install.sh BUILD-FOLDER APP-ID
set -uo pipefail

build=${1:-}
app_id=${2:-}
source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fail() {
    echo "install_layout: FAIL: $*" >&2
    exit 1
}
[[ -f "$build/cmake_install.cmake" && -n "$app_id" ]] ||
    fail "usage: $0 BUILD-FOLDER (a configured build) APP-ID"
for tool in file appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is not installed; run scripts/setup.sh test"
done
# Debian's own reader of its copyright format, with the system's Python.
/usr/bin/python3 -c 'import debian.copyright' 2>/dev/null ||
    fail "python3-debian is not installed; run scripts/setup.sh test"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/korvatin-install.XXXXXX") || fail "cannot make a folder"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 ||
    { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "cmake --install failed"; }
rm -f "$prefix.log"

sizes="16 24 32 48 64 128 256"
expected="bin/korvatin
share/applications/$app_id.desktop
share/doc/korvatin/changelog.gz
share/doc/korvatin/copyright
share/man/man1/korvatin.1.gz
share/man/pl/man1/korvatin.1.gz
$(for size in $sizes; do echo "share/icons/hicolor/${size}x${size}/apps/korvatin.png"; done)
share/icons/hicolor/scalable/apps/korvatin.svg
share/metainfo/$app_id.metainfo.xml"
expected=$(LC_ALL=C sort <<<"$expected")
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [[ "$installed" != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$installed") >&2
    fail "the installed files differ from the expected ones (< expected, > installed)"
fi

[[ -x "$prefix/bin/korvatin" ]] || fail "bin/korvatin is not executable"
file -b "$prefix/bin/korvatin" | grep -q '^ELF' || fail "bin/korvatin is not an ELF executable"

for size in $sizes; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/korvatin.png
    kind=$(file -b "$icon")
    [[ "$kind" == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
        fail "${size}x${size}/apps/korvatin.png is not a $size x $size PNG with alpha: $kind"
done
kind=$(file -b "$prefix/share/icons/hicolor/scalable/apps/korvatin.svg")
[[ "$kind" == "SVG Scalable Vector Graphics image"* ]] ||
    fail "scalable/apps/korvatin.svg is not an SVG picture: $kind"

entry=$prefix/share/applications/$app_id.desktop
for line in "Name=Korvatin" "Exec=korvatin" "Icon=korvatin" "Type=Application" "Terminal=false"; do
    grep -qx "$line" "$entry" || fail "the menu entry lacks the line $line"
done
grep -q '^MimeType=' "$entry" && fail "the menu entry names file types, but the program opens no file given to it"

# The software centre's entry: its id, and the installed tree as a whole
# (the menu entry it launches must be there). Offline: the screenshots'
# addresses are not fetched.
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
report=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) ||
    { echo "$report" >&2; fail "appstreamcli finds faults in the installed tree"; }

# The licence terms in Debian's machine-readable format: every Files
# paragraph names files of the source tree, and every licence it names has
# its text.
report=$(/usr/bin/python3 - "$prefix/share/doc/korvatin/copyright" "$source_root" 2>&1 <<'PYTHON'
import glob, os, sys
from debian.copyright import Copyright

with open(sys.argv[1], encoding="utf-8") as f:
    terms = Copyright(f, strict=True)
texts = {p.license.synopsis for p in terms.all_license_paragraphs() if p.license.text}
for files in terms.all_files_paragraphs():
    if not files.copyright:
        sys.exit(f"{files.files}: no Copyright field")
    if not files.license.text and files.license.synopsis not in texts:
        sys.exit(f"{files.files}: no text for the licence {files.license.synopsis}")
    for pattern in files.files:
        if not glob.glob(os.path.join(sys.argv[2], pattern)):
            sys.exit(f"the pattern {pattern} names no file of the source tree")
PYTHON
) || fail "the copyright file: $report"

echo "install_layout: PASS ($(wc -l <<<"$installed") files)"
