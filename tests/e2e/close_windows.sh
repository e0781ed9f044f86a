#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Zamknij ends the program with exit code 0 while its other windows, the
# options window and the About window, are open.
#
# Usage: close_windows.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_close_windows "$@"
e2e_start_display
e2e_start_bus

printf 'C:\\Muzyka\\Jeden.mp3\r\n' >"$workdir/list.m3u"

e2e_start_app
e2e_load "$workdir/list.m3u"
e2e_open_options
options=$found_window

# The options window covers "O Programie...", and with no window manager it
# cannot be moved aside: the keyboard gets there, as without a mouse.
e2e_press_with_keyboard "$MAIN" Korvatin "O Programie..."
e2e_wait_window '^O Programie\.\.\.$'
e2e_visible "$options" || e2e_fail "the options window closed when About opened"

e2e_press "$MAIN" "$E2E_CLOSE"
e2e_expect_exit 0
e2e_log "Zamknij ended the program with exit code 0 while both windows were open"
e2e_log "PASS"
