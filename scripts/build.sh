#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures (when needed) and builds Korvatin with CMake and Ninja into build/.
# The executable lands at build/program/korvatin.
#
# Usage: build.sh [FOLDER [CMAKE-OPTION...] [-- TARGET...]]
# Another folder makes another kind of build beside build/, configured the
# first time with the options given (test.sh makes build-asan/ so, fuzz.sh
# build-fuzz/); targets after -- build only those. The project's own
# commands (run.sh, test.sh, fuzz.sh) pass -DKORVATIN_WERROR=ON: warnings
# are errors in the developers' and CI's builds, and only there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${1:-$root/build}"
shift $(( $# > 0 ? 1 : 0 ))
options=()
targets=()
while (( $# > 0 )); do
    if [[ "$1" == "--" ]]; then
        shift
        targets=("$@")
        break
    fi
    options+=("$1")
    shift
done

if [[ -f "$build/CMakeCache.txt" ]]; then
    generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
    if [[ "$generator" != "Ninja" ]]; then
        echo "build: $build was configured with '$generator', not Ninja; remove it and run again" >&2
        exit 1
    fi
fi

# Ninja re-runs CMake by itself when a CMakeLists.txt changes, so configuring
# is only needed when there is no build tree yet, or when one of the
# project's own switches given here (-DKORVATIN_...=VALUE, or
# -DBUILD_TESTING=VALUE) has another value in the tree, as when test.sh asks
# for warnings as errors, or for the tests, in a tree that run.sh made.
configure=
if [[ ! -f "$build/build.ninja" ]]; then
    configure=1
else
    for option in "${options[@]}"; do
        [[ "$option" =~ ^-D(KORVATIN_[A-Z_]+|BUILD_TESTING)(:[A-Z]+)?=(.*)$ ]] || continue
        cached=$(sed -n "s/^${BASH_REMATCH[1]}:[A-Z]*=//p" "$build/CMakeCache.txt")
        [[ "$cached" == "${BASH_REMATCH[3]}" ]] || configure=1
    done
fi
if [[ -n "$configure" ]]; then
    cmake -S "$root" -B "$build" -G Ninja "${options[@]}"
fi

cmake --build "$build" -j"$(nproc)" ${targets[@]+--target "${targets[@]}"}
