#!/usr/bin/env bash
# Builds the fuzz targets in fuzz/ with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, and runs each for a while
# (FUZZ_SECONDS, 60 by default). Every committed corpus input runs first, so a
# fault found once stays found. The exit code is non-zero when a target fails.
#
# Usage: ./fuzz.sh [TARGET...]   (playlist_scan, form_reader, spin_text)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-60}
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    targets=(playlist_scan form_reader spin_text)
fi

"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$build" -DKORVATIN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
    -DBUILD_TESTING=OFF -- "${targets[@]}"

export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
status=0
for target in "${targets[@]}"; do
    # New inputs the run finds go to a folder of the build, not to the
    # committed corpus; a failing input lands in build-fuzz/findings/.
    work="$build/corpus/$target"
    findings="$build/findings"
    mkdir -p "$work" "$findings"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
             -artifact_prefix="$findings/$target-")
    if [[ -f "$root/fuzz/$target.dict" ]]; then
        options+=(-dict="$root/fuzz/$target.dict")
    fi
    echo "fuzz: $target for ${seconds} s"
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
