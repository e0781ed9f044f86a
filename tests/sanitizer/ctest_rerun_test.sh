#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks which failed tests ctest_rerun.sh runs a second time, through ctest
# itself: each case is a fake test in a folder of its own that prints the
# case's first output and fails; run again, it prints the second output and
# fails, or passes when there is none.
#
# Usage: ctest_rerun_test.sh /path/to/ctest
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ctest=${1:?usage: $0 /path/to/ctest}
PATH=$(dirname "$ctest"):$PATH
work=$(mktemp -d "${TMPDIR:-/tmp}/ctest_rerun_test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

cat >"$work/fake_test.sh" <<'EOF'
runs=$(($(cat "$1/runs") + 1))
echo "$runs" >"$1/runs"
[[ -f "$1/output$runs" ]] || exit 0
cat "$1/output$runs"
exit 1
EOF

nl=$'\n'
tracer="Tracer caught signal 11: addr=0xeb8 pc=0x7f3a1c2d4e5f sp=0x7f3a0bffe9c0
==3794==LeakSanitizer has encountered a fatal error.
==3794==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==3794==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)"
passed="[==========] 1 test from 1 test suite ran. (8 ms total)
[  PASSED  ] 1 test."
leak="==3794==ERROR: LeakSanitizer: detected memory leaks
Direct leak of 16 byte(s) in 1 object(s) allocated from:
    #0 0x7f3a1c6b8 in operator new(unsigned long)
SUMMARY: AddressSanitizer: 16 byte(s) leaked in 1 allocation(s)."
assertion="/work/main/tests/program/LoadTest.cpp:42: Failure
Expected equality of these values:
[  FAILED  ] Load.KeepsTheOrder (5 ms)"
korvatin_log() { echo "---- korvatin output ----$nl$tracer$nl-------------------------"; }
e2e_exit="e2e_arguments: FAIL: korvatin ended with exit code 1, expected 0$nl$(korvatin_log)"
e2e_window="e2e_start: FAIL: no window matching '^Open\$' within 20 s$nl$(korvatin_log)"

failures=0
# Usage: check CASE RUNS RESULT FIRST-OUTPUT [SECOND-OUTPUT]
check() {
    local case=$1 want_runs=$2 want=$3 dir runs result=passed said=no want_said=no
    ((want_runs == 2)) && want_said=yes
    dir=$(mktemp -d "$work/case.XXXXXX") || exit 1
    echo 0 >"$dir/runs"
    printf '%s\n' "$4" >"$dir/output1"
    [[ -n "${5:-}" ]] && printf '%s\n' "$5" >"$dir/output2"
    # A regular expression's own characters in the name: the rerun must
    # pick the test by its exact name.
    printf 'add_test("Fake/Case.Test+1" "bash" "%s" "%s")\n' "$work/fake_test.sh" "$dir" \
        >"$dir/CTestTestfile.cmake"
    "$here/ctest_rerun.sh" "$dir" >"$dir/log" 2>&1 || result=failed
    grep -q "^ctest_rerun: run again after LeakSanitizer's tracer crashed: Fake/Case.Test+1" \
        "$dir/log" && said=yes
    runs=$(cat "$dir/runs")
    if [[ "$runs $result $said" != "$want_runs $want $want_said" ]]; then
        echo "FAIL: $case: $runs run(s), $result, rerun reported: $said;" \
            "expected $want_runs run(s), $want, rerun reported: $want_said" >&2
        sed 's/^/    /' "$dir/log" >&2
        failures=$((failures + 1))
    fi
}

#     case                                     runs result first output               second output
check "tracer crash alone"                     2    passed "$passed$nl$tracer"
check "tracer crash after an end-to-end check" 2    passed "$e2e_exit"
check "tracer crash with a leak report"        1    failed "$tracer$nl$leak"
check "tracer crash with a failed assertion"   1    failed "$assertion$nl$tracer"
check "tracer crash with an end-to-end fault"  1    failed "$e2e_window"
check "plain failure"                          1    failed "$assertion"
check "tracer crash twice in a row"            2    failed "$passed$nl$tracer"        "$tracer"

((failures == 0)) || exit 1
echo "ctest_rerun_test: all cases as expected"
