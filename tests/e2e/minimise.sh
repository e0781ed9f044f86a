#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows as one application under a window manager (openbox): the
# main and options windows are centred by the frames it draws, About's
# frame has its corner at the designed place; only the main window has a
# task-bar entry; minimising it minimises the About and options windows
# with it, and restoring it brings them back, with the main window the
# active one; only the options window may be maximised. A hidden window
# stays hidden throughout. States are read from each window's WM_STATE, as
# the window manager keeps it.
#
# Usage: minimise.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_minimise "$@"
e2e_start_display
e2e_start_window_manager
e2e_start_bus
printf 'C:\\Muzyka\\Jeden.mp3\r\n' >"$workdir/list.m3u"
e2e_start_app

e2e_expect_centred "$MAIN" "the main window, centred by openbox's frame"
e2e_press "$MAIN" "$E2E_ABOUT"
e2e_wait_window '^O Programie\.\.\.$'
about=$found_window
e2e_expect_frame_at "$about" 203 122 "the About window, openbox's frame at the designed place"
e2e_maximisable "$MAIN" && e2e_fail "openbox lets the main window be maximised"
e2e_maximisable "$about" && e2e_fail "openbox lets the About window be maximised"

e2e_wait_wm_state "$MAIN" Normal "the main window"
e2e_wait_wm_state "$about" Normal "the About window"
e2e_skips_task_bar "$MAIN" && e2e_fail "the main window is kept off the task bar"
e2e_skips_task_bar "$about" || e2e_fail "the About window has a task-bar entry of its own"
e2e_expect_one_entry "with the About window shown"

xdo windowminimize "$MAIN" || e2e_fail "xdotool could not minimise the main window"
e2e_wait_wm_state "$MAIN" Iconic "the minimised main window"
e2e_wait_wm_state "$about" Iconic "the About window, once the main window is minimised"
e2e_log "minimising the main window minimised the About window"

# As a task bar does: the main window's entry asks for it to be active.
xdo windowactivate "$MAIN" || e2e_fail "xdotool could not restore the main window"
e2e_wait_wm_state "$MAIN" Normal "the restored main window"
e2e_wait_wm_state "$about" Normal "the About window, once the main window is restored"
e2e_visible "$about" || e2e_fail "the About window did not come back"
e2e_settle
e2e_wait_active "$MAIN" "the restored main window"
e2e_log "restoring the main window brought the About window back, the main window active"

# The options window was never shown, and nothing shows it.
[[ -z "$(e2e_windows '^Opcje konwertowania$')" ]] || e2e_fail "the options window appeared"

# ---- With the options window too: the main window comes back active --------------
e2e_load "$workdir/list.m3u"
e2e_open_options
options=$found_window
e2e_expect_centred "$options" "the options window, centred by openbox's frame"
e2e_maximisable "$options" || e2e_fail "openbox does not let the options window be maximised"
e2e_log "only the options window may be maximised"
# Out of the way of the main window's buttons, as a person would drag it.
xdo windowmove "$options" 20 20 || e2e_fail "xdotool could not move the options window"
e2e_wait_wm_state "$options" Normal "the options window"
e2e_skips_task_bar "$options" || e2e_fail "the options window has a task-bar entry of its own"
e2e_expect_one_entry "with the About and options windows shown"

xdo windowminimize "$MAIN" || e2e_fail "xdotool could not minimise the main window"
e2e_wait_wm_state "$options" Iconic "the options window, once the main window is minimised"
e2e_wait_wm_state "$about" Iconic "the About window, once the main window is minimised again"
e2e_expect_one_entry "with the main window minimised, the others with it"
xdo windowactivate "$MAIN" || e2e_fail "xdotool could not restore the main window"
e2e_wait_wm_state "$options" Normal "the options window, once the main window is restored"
e2e_wait_wm_state "$about" Normal "the About window, once the main window is restored again"
e2e_settle
e2e_wait_active "$MAIN" "the restored main window"
# Whatever the window manager did with the windows it mapped again is done
# by the time the program answers once more.
e2e_settle
e2e_active_window
[[ "$active_window" == "$MAIN" ]] ||
    e2e_fail "window $active_window took the focus from the restored main window"
e2e_log "after the restore the main window is the active one"

e2e_pass
