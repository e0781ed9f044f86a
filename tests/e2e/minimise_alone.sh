#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A window minimised on its own under a window manager (openbox) is never
# out of reach. The About window and the options window, each minimised by
# itself: it gets a task-bar entry of its own while it is minimised; its
# command (O Programie..., Konwertuj) leaves it minimised; the main window
# stays as it was; the task bar's way back, a request to make it active,
# restores it, and it is off the task bar again.
#
# Usage: minimise_alone.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_minimise_alone "$@"
e2e_start_display
e2e_start_window_manager
e2e_start_bus
printf 'C:\\Muzyka\\Jeden.mp3\r\n' >"$workdir/list.m3u"
e2e_start_app
e2e_load "$workdir/list.m3u"

# Minimises WINDOW (titled TITLE) by itself, presses its COMMAND in the
# main window, and brings it back as a task bar would.
minimise_alone() {
    local window=$1 title=$2 command=$3
    e2e_wait_wm_state "$window" Normal "the $title window"
    e2e_skips_task_bar "$window" || e2e_fail "the $title window has a task-bar entry while shown"

    xdo windowminimize "$window" || e2e_fail "xdotool could not minimise the $title window"
    e2e_wait_wm_state "$window" Iconic "the $title window, minimised"
    e2e_wait_task_bar "$window" listed "the minimised $title window"
    e2e_task_bar
    [[ "$task_bar" == "$MAIN $window" || "$task_bar" == "$window $MAIN" ]] ||
        e2e_fail "with the $title window minimised alone the task bar lists $task_bar"
    [[ "$(e2e_wm_state "$MAIN")" == Normal ]] ||
        e2e_fail "the main window went with the $title window"
    e2e_log "the $title window, minimised alone, has a task-bar entry"

    e2e_press "$MAIN" "$command"
    e2e_settle
    [[ "$(e2e_wm_state "$window")" == Iconic ]] ||
        e2e_fail "its command brought the minimised $title window back"
    e2e_skips_task_bar "$window" && e2e_fail "its command took the minimised $title window off the task bar"
    e2e_log "its command leaves the $title window minimised, on the task bar"

    xdo windowactivate "$window" || e2e_fail "xdotool could not activate the $title window"
    e2e_wait_wm_state "$window" Normal "the $title window, brought back"
    e2e_wait_task_bar "$window" skipped "the $title window, brought back,"
    e2e_expect_one_entry "with the $title window back"
    e2e_visible "$window" || e2e_fail "the $title window is not on the screen"
    e2e_log "the task bar brought the $title window back, and it left the task bar"
}

e2e_press "$MAIN" "$E2E_ABOUT"
e2e_wait_window '^O Programie\.\.\.$'
about=$found_window
# Out of the way of the main window's buttons, as a person would drag it.
xdo windowmove "$about" 700 20 || e2e_fail "xdotool could not move the About window"
minimise_alone "$about" "About" "$E2E_ABOUT"

e2e_open_options
options=$found_window
xdo windowmove "$options" 20 20 || e2e_fail "xdotool could not move the options window"
minimise_alone "$options" "options" "$E2E_CONVERT"

e2e_pass
