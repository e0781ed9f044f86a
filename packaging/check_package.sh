#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a configured build with CPack, into a folder
# of its own, and checks it: lintian, Debian's own check of packages, must
# find no error and no warning; the description has no line that Debian
# would read as a control line; the package holds the program, its manual
# pages in English and Polish, its licence terms and its changelog; and its
# program is built with the distribution's hardening: lintian notes none
# missing, and hardening-check finds every protection (check_hardening.sh).
#
# Usage: check_package.sh BUILD-FOLDER
set -uo pipefail

build=${1:-}
fail() {
    echo "debian_package: FAIL: $*" >&2
    exit 1
}
[[ -f "$build/CPackConfig.cmake" ]] || fail "usage: $0 BUILD-FOLDER (a configured build)"
for tool in cpack dpkg-deb dpkg-shlibdeps file lintian hardening-check; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "'$tool' is not installed; run scripts/setup.sh test"
done

out=$(mktemp -d "${TMPDIR:-/tmp}/korvatin-package.XXXXXX") || fail "cannot make a folder"
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$out"/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "debian_package: built $(basename "$deb")"

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for file in ./usr/bin/korvatin ./usr/share/man/man1/korvatin.1.gz \
    ./usr/share/man/pl/man1/korvatin.1.gz ./usr/share/doc/korvatin/copyright \
    ./usr/share/doc/korvatin/changelog.gz; do
    grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done

# Lintian reads the manual pages with man and groff, the changelog with
# Debian's parser, and the binary, the control fields and the file layout.
# Its notes (I:) are shown, and held against the package only when they are
# about hardening.
report=$(lintian --display-info --fail-on error,warning "$deb" 2>&1)
status=$?
[[ -n "$report" ]] && echo "$report"
((status == 0)) || fail "lintian finds errors or warnings in the package"
grep -q '^.: [^:]*: hardening-' <<<"$report" && fail "lintian notes hardening missing in the package"

dpkg-deb -x "$deb" "$out/root" || fail "cannot unpack the package"
bash "$(dirname "${BASH_SOURCE[0]}")/check_hardening.sh" debian_package "$out/root/usr/bin/korvatin" ||
    fail "the packaged program lacks the distribution's hardening"
echo "debian_package: PASS (lintian: no error, no warning, no hardening note; hardening-check)"
