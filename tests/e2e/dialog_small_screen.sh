#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a screen too short for the file dialog as Qt sizes it (412 pixels and
# a frame), under a window manager (openbox), the open dialog is made to
# fit: it is inside the screen, frame and all.
#
# Usage: dialog_small_screen.sh /path/to/korvatin /path/to/grab_window
E2E_SCREEN_W=800 E2E_SCREEN_H=400
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_dialog_small_screen "$@"
e2e_start_display
e2e_start_window_manager
e2e_start_bus
e2e_start_app

e2e_press "$MAIN" "$E2E_LOAD"
e2e_wait_window "^$E2E_OPEN_TITLE\$"
dialog=$found_window
e2e_expect_inside_screen "$dialog" "the open dialog"
e2e_log "the open dialog at $geometry, inside the ${E2E_SCREEN_W}x$E2E_SCREEN_H screen"
e2e_key "$dialog" Escape
e2e_wait_gone "$dialog"

e2e_pass
