#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts Korvatin.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Korvatin needs a graphical display: run it on a desktop, or start a virtual one, for example: Xvfb :99 & DISPLAY=:99 ./run.sh (Xvfb comes with the package xvfb, which ./test.sh installs)" >&2
    exit 1
fi

# Only what building and running the program needs, not the test set.
"$root/scripts/setup.sh"
# Only the program (and what it embeds), not the tests and tools, so that the
# first start waits for no more than it needs.
"$root/scripts/build.sh" "$root/build" -DKORVATIN_WERROR=ON -- korvatin
exec "$root/build/program/korvatin" "$@"
