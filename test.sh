#!/usr/bin/env bash
# Sets up, builds and runs every test headless. The exit code is ctest's.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

# Widgets tests draw off screen; the end-to-end test starts its own X server
# and picks its own platform.
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)" || status=$?
exit "$status"
