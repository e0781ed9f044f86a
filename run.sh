#!/usr/bin/env bash
# Sets up, builds and starts Korvatin.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Korvatin needs a graphical display: run it on a desktop, or start a virtual one, for example: Xvfb :99 & DISPLAY=:99 ./run.sh" >&2
    exit 1
fi

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/build/program/korvatin" "$@"
