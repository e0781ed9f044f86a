#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Korvatin takes nothing from its command line: started with a playlist's
# name and Qt's own options (which would put it off the screen), it opens
# its usual empty window on this display, centred, and Zamknij ends it.
#
# Usage: arguments.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly MAIN_X=$(((E2E_SCREEN_W - 680) / 2 + E2E_FRAME_SIDE))
readonly MAIN_Y=$(((E2E_SCREEN_H - 535) / 2 + E2E_FRAME_TOP))

e2e_setup e2e_arguments "$@"
e2e_start_display
e2e_start_bus
printf 'C:\\a.mp3\r\n' >"$workdir/ignored.m3u" || e2e_fail "cannot write a playlist"
e2e_start_app -platform offscreen "$workdir/ignored.m3u"

e2e_expect_geometry "$MAIN" "$MAIN_X" "$MAIN_Y" 672 508 "main window"
# Nothing was loaded: Konwertuj stays disabled, its caption grey.
e2e_caption_dark_pixels "$E2E_CONVERT"
((dark_count == 0)) || e2e_fail "Konwertuj is enabled, as if the playlist had been loaded"

e2e_press "$MAIN" "$E2E_CLOSE"
e2e_expect_exit 0
e2e_log "PASS"
