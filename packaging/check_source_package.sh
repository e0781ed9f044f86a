#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source package (debian/) as a packager would, in a copy
# of the source tree: the source package, then the binary packages with
# `dpkg-buildpackage -us -uc -b`, without running the tests (nocheck; the
# suite itself runs in the build this test is part of). Then checks:
# - every build dependency, the tests' included, is installed, so that
#   scripts/setup.sh's sets hold all a full package build needs;
# - lintian, on the source and the binary packages together, finds no error,
#   no warning and no note about hardening;
# - hardening-check finds the distribution's hardening in the program
#   (check_hardening.sh);
# - the package holds what the package target's package holds (both install
#   what `cmake --install` installs), with the same bytes but the program's,
#   and the same control fields: debian/control and the CPack settings in
#   packaging/CMakeLists.txt describe one package.
#
# Usage: check_source_package.sh SOURCE-FOLDER BUILD-FOLDER
set -uo pipefail

source_root=${1:-}
build=${2:-}
name=debian_source_package
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fail() {
    echo "$name: FAIL: $*" >&2
    exit 1
}
[[ -f "$source_root/debian/control" && -f "$build/CPackConfig.cmake" ]] ||
    fail "usage: $0 SOURCE-FOLDER BUILD-FOLDER (a configured build)"
for tool in dpkg-buildpackage dpkg-checkbuilddeps dpkg-source dh dpkg-deb cpack lintian \
    hardening-check; do
    command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is not installed; run scripts/setup.sh test"
done

out=$(mktemp -d "${TMPDIR:-/tmp}/korvatin-source-package.XXXXXX") || fail "cannot make a folder"
trap 'rm -rf "$out"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
tree=$out/korvatin

# The tree as it is, changes not yet committed included, without what git
# ignores (the build folders) and without git's own files.
mkdir "$tree" || fail "cannot make $tree"
if git -C "$source_root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_root" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            if [[ -e "$file" || -L "$file" ]]; then printf '%s\0' "$file"; fi
        done | tar --null -T - -cf -) | tar -C "$tree" -xf - || fail "cannot copy the source tree"
else
    tar -C "$source_root" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf - . |
        tar -C "$tree" -xf - || fail "cannot copy the source tree"
fi

# A full package build, its tests included, must find all it needs.
(cd "$tree" && dpkg-checkbuilddeps) >"$out/builddeps.log" 2>&1 ||
    { cat "$out/builddeps.log" >&2; fail "build dependencies are missing; add them to scripts/setup.sh"; }

# The same environment whoever runs the test: its own build options, and
# none of the caller's flags.
clean_env=(env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u MAKEFLAGS -u DEB_BUILD_MAINT_OPTIONS
    -u DEB_CXXFLAGS_APPEND -u DEB_LDFLAGS_APPEND -u DEB_BUILD_PROFILES -u CMAKE_GENERATOR
    -u CMAKE_BUILD_PARALLEL_LEVEL)
(cd "$tree" && "${clean_env[@]}" dpkg-source --build .) >"$out/source.log" 2>&1 ||
    { cat "$out/source.log" >&2; fail "dpkg-source could not build the source package"; }
(cd "$tree" && "${clean_env[@]}" DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
    DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 ||
    { tail -n 60 "$out/build.log" >&2; fail "dpkg-buildpackage could not build the package"; }
version=$(cd "$tree" && dpkg-parsechangelog -S Version) || fail "cannot read debian/changelog"
arch=$(dpkg --print-architecture)
deb=$out/korvatin_${version}_$arch.deb
debs=("$out"/*.deb)
[[ -f "$deb" ]] || fail "no $(basename "$deb") among: ${debs[*]}"
echo "$name: built$(cd "$out" && printf ' %s' *.dsc *.deb)"

# The source and every binary package together, as an upload is checked.
report=$(lintian --display-info --fail-on error,warning "$out/korvatin_$version.dsc" \
    "$out/korvatin_${version}_$arch.changes" 2>&1)
status=$?
report=$(grep -v '^running with root privileges' <<<"$report")
[[ -n "$report" ]] && echo "$report"
((status == 0)) || fail "lintian finds errors or warnings"
grep -q '^.: [^:]*: hardening-' <<<"$report" && fail "lintian notes hardening missing"

dpkg-deb -x "$deb" "$out/root" || fail "cannot unpack the package"
bash "$here/check_hardening.sh" "$name" "$out/root/usr/bin/korvatin" ||
    fail "the packaged program lacks the distribution's hardening"

# The package target's package, from the build this test belongs to.
cpack --config "$build/CPackConfig.cmake" -B "$out/cpack" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack could not build the package"; }
cpack_deb=$out/cpack/$(basename "$deb")
[[ -f "$cpack_deb" ]] || fail "cpack made no $(basename "$deb")"

# What each holds: every file and link, with its bytes' sum but for the
# program, which each build compiles with its own flags.
holds() {
    local root=$1
    (cd "$root" && find . -mindepth 1 \( -type f -o -type l \) -print | LC_ALL=C sort |
        while IFS= read -r file; do
            if [[ "$file" == ./usr/bin/korvatin || -L "$file" ]]; then
                echo "$file"
            else
                echo "$file $(md5sum <"$file" | cut -d' ' -f1)"
            fi
        done)
}
dpkg-deb -x "$cpack_deb" "$out/cpack-root" || fail "cannot unpack the package target's package"
if ! diff <(holds "$out/cpack-root") <(holds "$out/root") >"$out/holds.diff"; then
    cat "$out/holds.diff" >&2
    fail "the two packages hold different files (< the package target's, > the source package's)"
fi

# The control fields; of the dependencies, the packages, since each build
# finds the versions its own program needs.
fields() {
    local deb=$1 field value
    for field in Package Version Architecture Maintainer Section Priority Recommends Description; do
        value=$(dpkg-deb -f "$deb" "$field")
        echo "$field: $value"
    done
    dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/\([^)]*\)//g; s/[[:space:]]+/ /g; s/^ //; s/ $//' |
        LC_ALL=C sort | sed 's/^/Depends: /'
}
if ! diff <(fields "$cpack_deb") <(fields "$deb") >"$out/fields.diff"; then
    cat "$out/fields.diff" >&2
    fail "the two packages' control fields differ (< the package target's, > the source package's)"
fi

echo "$name: PASS (lintian: no error, no warning, no hardening note; hardening-check;" \
    "the same files and fields as the package target's package)"
