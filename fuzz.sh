#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets in fuzz/ with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, and runs each of them. Every
# committed corpus input runs first, so a fault found once stays found. The
# exit code is non-zero when a target fails.
#
# By default each target makes a fixed number of runs (about a minute each on
# two cores) from a fixed seed, FUZZ_SEED (1), and a fresh work corpus, so
# every run, CI's included, tries much the same inputs: a fault is found in the
# search for it, not by chance in somebody's unrelated change. (Timers in the
# window code steer the search a little apart from run to run.)
# FUZZ_SECONDS=N instead runs each target for N seconds from a new seed,
# keeping what it finds in build-fuzz/corpus/, to look further than that.
#
# Usage: ./fuzz.sh [TARGET...]
#   (playlist_scan_unit, playlist_scan, form_reader, spin_text, pane_document)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-}
# The scan's rules are searched without windows, many times faster; the run
# through the real windows checks that they show what it does.
declare -A runs=([playlist_scan_unit]=300000 [playlist_scan]=25000 [form_reader]=300000
                 [spin_text]=800000 [pane_document]=150000)
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    targets=(playlist_scan_unit playlist_scan form_reader spin_text pane_document)
fi

"$root/scripts/setup.sh" fuzz
"$root/scripts/build.sh" "$build" -DKORVATIN_FUZZ=ON -DKORVATIN_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++-14 -DBUILD_TESTING=OFF -- "${targets[@]}"

export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
status=0
for target in "${targets[@]}"; do
    # New inputs the run finds go to a folder of the build, not to the
    # committed corpus; a failing input lands in build-fuzz/findings/.
    work="$build/corpus/$target"
    findings="$build/findings"
    options=(-timeout=10 -rss_limit_mb=4096 -print_final_stats=1
             -artifact_prefix="$findings/$target-")
    if [[ -n "$seconds" ]]; then
        options+=(-max_total_time="$seconds" -seed=0)
        what="for $seconds s"
    else
        rm -rf "$work"
        options+=(-runs="${runs[$target]}" -seed="${FUZZ_SEED:-1}")
        what="for ${runs[$target]} runs from seed ${FUZZ_SEED:-1}"
    fi
    mkdir -p "$work" "$findings"
    if [[ -f "$root/fuzz/$target.dict" ]]; then
        options+=(-dict="$root/fuzz/$target.dict")
    fi
    echo "fuzz: $target $what"
    if ! "$build/fuzz/$target" "${options[@]}" "$work" "$root/fuzz/corpus/$target" \
        >"$build/$target.log" 2>&1; then
        status=1
        echo "fuzz: $target FAILED; the input is in $findings (see $build/$target.log):" >&2
        # The report, and the input itself in Base64 for a machine that is gone.
        grep -E -m1 -A25 'FAULT|ERROR|runtime error|deadly signal|timeout' "$build/$target.log" >&2 || true
        grep -E '^(Base64|artifact_prefix)' "$build/$target.log" >&2 || true
        echo "fuzz: once fixed, add the input to fuzz/corpus/$target/ as a regression case" >&2
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$build/$target.log" |
            sed "s/^/fuzz: $target: /"
    fi
done
exit "$status"
