#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the tests of a sanitizer build with ctest, then once more each test
# that failed only because LeakSanitizer's own tracer crashed at the exit.
#
# Usage: ctest_rerun.sh BUILD-FOLDER [CTEST-OPTION...]
# The exit code is non-zero when a test failed for good, or ctest did.
set -uo pipefail

build=$1
shift
temporary=$build/Testing/Temporary

# LeakSanitizer's check at a process's exit stops its threads from a tracer
# thread, and that tracer itself crashes now and then (about once in a few
# hundred exits): "Tracer caught signal", then "LeakSanitizer has encountered
# a fatal error" and exit code 1. That is a fault of LeakSanitizer, not a
# leak, and no suppression reaches it. So a failed test whose output holds
# both lines and no other sign of failure runs once more, and that second
# run decides: a second crash fails it. Signs of failure are a sanitizer's
# report, a failed GoogleTest assertion and our scripts' "NAME: FAIL:" lines,
# except the end-to-end tests' one for exit code 1 where 0 was expected,
# which is what the crash makes of a clean exit. Any other failure is never
# run again.
tracer_crash_only() {
    awk '
        /Tracer caught signal/ { tracer = 1 }
        /LeakSanitizer has encountered a fatal error/ { fatal = 1 }
        /: FAIL: korvatin ended with exit code 1, expected 0$/ { next }
        /ERROR: [A-Za-z]*Sanitizer|Sanitizer: CHECK failed|runtime error:|SUMMARY: / { other = 1 }
        /\[  FAILED  \]|: Failure$|: FAIL: / { other = 1 }
        END { exit !(tracer && fatal && !other) }
    ' "$1"
}

# The output of the test NAME from the log of ctest's last run.
test_output() {
    awk -v name="$2" '
        inside && /<end of output>$/ { inside = 0; next }
        inside { print; next }
        /^[0-9]+\/[0-9]+ Testing: / {
            sub(/^[0-9]+\/[0-9]+ Testing: /, "")
            current = $0 == name
            next
        }
        # The line of dashes after "Output:" goes too.
        current && $0 == "Output:" { getline; inside = 1 }
    ' "$1"
}

# ctest keeps the list from a run where tests failed through later runs.
rm -f "$temporary/LastTestsFailed.log"
status=0
ctest --test-dir "$build" --output-on-failure "$@" || status=$?
((status == 0)) && exit 0
[[ -s "$temporary/LastTestsFailed.log" ]] || exit "$status"

# Each rerun writes ctest's logs anew, so all are read before the first.
outputs=$(mktemp) || exit 1
trap 'rm -f "$outputs"' EXIT
again=()
status=0
while IFS= read -r line; do
    name=${line#*:}
    test_output "$temporary/LastTest.log" "$name" >"$outputs"
    if tracer_crash_only "$outputs"; then
        again+=("$name")
    else
        status=1
    fi
done <"$temporary/LastTestsFailed.log"

results=()
for name in "${again[@]}"; do
    echo "ctest_rerun: $name failed only because LeakSanitizer's tracer crashed at the" \
        "exit, a fault of LeakSanitizer and not a leak: running it once more"
    # The name, every character taken as it is, is the whole pattern.
    # shellcheck disable=SC2001  # a class of characters, beyond ${//}
    pattern=$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$name")
    if ctest --test-dir "$build" --output-on-failure --no-tests=error -R "^$pattern\$"; then
        results+=("$name (passed the second time)")
    else
        results+=("$name (failed again)")
        status=1
    fi
done
# Last, where it stays in sight.
for result in "${results[@]}"; do
    echo "ctest_rerun: run again after LeakSanitizer's tracer crashed: $result"
done
exit "$status"
