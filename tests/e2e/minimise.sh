#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows as one application under a window manager (openbox): only the
# main window has a task-bar entry; minimising it minimises the About
# window with it, and restoring it brings that back. A hidden window stays
# hidden throughout. States are read from each window's WM_STATE, as the
# window manager keeps it.
#
# Usage: minimise.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_minimise "$@"
command -v openbox >/dev/null || e2e_fail "openbox is not installed"
e2e_start_display
openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    e2e_before "$limit" || e2e_fail "openbox did not start"
    sleep 0.05
done
e2e_start_bus
e2e_start_app

e2e_press "$MAIN" "$E2E_ABOUT"
e2e_wait_window '^O Programie\.\.\.$'
about=$found_window

# WM_STATE: 1 normal, 3 iconic; a window that was never shown has none.
wm_state() {
    xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'
}
wait_state() {
    local wid=$1 want=$2 what=$3 limit
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    until [[ "$(wm_state "$wid")" == "$want" ]]; do
        e2e_before "$limit" || e2e_fail "$what is '$(wm_state "$wid")', not $want"
        sleep 0.05
    done
}
skips_task_bar() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_SKIP_TASKBAR
}

wait_state "$MAIN" Normal "the main window"
wait_state "$about" Normal "the About window"
skips_task_bar "$MAIN" && e2e_fail "the main window is kept off the task bar"
skips_task_bar "$about" || e2e_fail "the About window has a task-bar entry of its own"
e2e_log "one task-bar entry: the main window's"

xdo windowminimize "$MAIN" || e2e_fail "xdotool could not minimise the main window"
wait_state "$MAIN" Iconic "the minimised main window"
wait_state "$about" Iconic "the About window, once the main window is minimised"
e2e_log "minimising the main window minimised the About window"

xdo windowactivate "$MAIN" || e2e_fail "xdotool could not restore the main window"
wait_state "$MAIN" Normal "the restored main window"
wait_state "$about" Normal "the About window, once the main window is restored"
e2e_visible "$about" || e2e_fail "the About window did not come back"
e2e_log "restoring the main window brought the About window back"

# The options window was never shown, and nothing shows it.
[[ -z "$(e2e_windows '^Opcje konwertowania$')" ]] || e2e_fail "the options window appeared"

e2e_pass
