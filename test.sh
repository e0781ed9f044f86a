#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test headless, then builds and runs them
# all again with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/. The exit code is non-zero when either run fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

"$root/scripts/setup.sh" test
# Our own builds hold the code to no warnings at all. The tests are asked
# for, as a tree that run.sh made before GoogleTest was there has none.
"$root/scripts/build.sh" "$root/build" -DKORVATIN_WERROR=ON -DBUILD_TESTING=ON

# Widgets tests draw off screen; the end-to-end test starts its own X server
# and picks its own platform.
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)" || status=$?

# The sanitizers' run: the first report ends the test it came from and fails
# it. LeakSanitizer passes over only the system libraries' leaks listed in
# tests/sanitizer/lsan.supp. A test that only LeakSanitizer's own tracer
# crash failed runs once more (tests/sanitizer/ctest_rerun.sh says when).
# The sanitizers' watch on dynamic thread-local storage is off: with this
# glibc it takes a block of a library loaded later for one of an older
# layout, and the leak check then reads from a wild address and dies.
"$root/scripts/build.sh" "$root/build-asan" -DKORVATIN_SANITIZE=ON -DKORVATIN_WERROR=ON \
    -DBUILD_TESTING=ON
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
bash "$root/tests/sanitizer/ctest_rerun.sh" "$root/build-asan" -j"$(nproc)" || status=$?
exit "$status"
