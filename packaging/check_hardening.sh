#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks executables for the distribution's hardening with hardening-check
# (devscripts): every protection that dpkg-buildflags gives with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all must be found in each of them.
# What this Debian's dpkg-buildflags has no feature for (on Debian 12:
# stack clash protection and control flow integrity) is shown, not held
# against them; a newer Debian that offers it is checked for it.
#
# Usage: check_hardening.sh NAME ELF...   (NAME: the test's name, for messages)
set -uo pipefail

name=${1:-}
shift $(($# > 0 ? 1 : 0))
fail() {
    echo "$name: FAIL: $*" >&2
    exit 1
}
[[ -n "$name" && $# -gt 0 ]] || fail "usage: $0 NAME ELF..."
for tool in hardening-check dpkg-buildflags; do
    command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is not installed; run scripts/setup.sh test"
done

# The features this Debian's hardening=+all turns on, by dpkg's names.
offered=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --query-features hardening |
    awk '/^Feature:/ { feature = $2 } /^Enabled: yes/ { print feature }')
grep -qx fortify <<<"$offered" || fail "dpkg-buildflags offers no hardening features: $offered"
is_offered() { grep -qx "$1" <<<"$offered"; }

# hardening-check's lines, by the feature of dpkg-buildflags that gives each.
feature_of() {
    case "$1" in
    "Position Independent Executable") echo pie ;;
    "Stack protected") echo stackprotector ;;
    "Fortify Source functions") echo fortify ;;
    "Read-only relocations") echo relro ;;
    "Immediate binding") echo bindnow ;;
    "Stack clash protection") echo stackclash ;;
    # dpkg's "branch" is -fcf-protection on amd64.
    "Control flow integrity") echo branch ;;
    *) echo "" ;;
    esac
}

skip=()
is_offered branch || skip+=(--nocfprotection)

status=0
for elf in "$@"; do
    [[ -f "$elf" ]] || fail "$elf does not exist"
    report=$(hardening-check "${skip[@]}" "$elf" 2>&1)
    checked=$?
    echo "$report"
    ((checked == 0)) || { echo "$name: hardening-check finds a protection missing in $elf" >&2 && status=1; }
    # Each line of a feature that is offered must say yes; a line that
    # no feature is known for must too, so that a new check is not missed.
    while IFS= read -r line; do
        [[ "$line" =~ ^\ ([^:]+):\ (.*)$ ]] || continue
        what=${BASH_REMATCH[1]}
        answer=${BASH_REMATCH[2]}
        feature=$(feature_of "$what")
        [[ "$answer" == yes* ]] && continue
        if [[ -z "$feature" ]] || is_offered "$feature"; then
            echo "$name: $elf: $what: $answer" >&2
            status=1
        fi
    done <<<"$report"
done
((status == 0)) || fail "not every protection of the distribution's hardening is in: $*"
echo "$name: hardening: $(tr '\n' ' ' <<<"$offered")found in $# file(s)"
