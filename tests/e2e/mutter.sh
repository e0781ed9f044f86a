#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Korvatin on GNOME's compositor, mutter, headless, started as a GNOME
# session has it: a Wayland desktop with XWayland beside it, where the
# program runs on X11. The main and options windows are centred by the
# frames that mutter draws, and About's frame has its corner at the
# designed place, also when shown again; only the options window may be maximised. The About and
# options windows are transient for the main window, as mutter keeps a
# window with another: minimising the main window hides them with it, and
# restoring it brings them back, with the main window active. Each, minimised on its own, stays minimised when its
# command is pressed, the main window staying as it was, and comes back as
# the desktop brings a window back (a request to make it active).
#
# Usage: mutter.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/compositor.sh"

e2e_setup e2e_mutter "$@"
e2e_start_bus
e2e_start_mutter
printf 'C:\\Muzyka\\Jeden.mp3\r\n' >"$workdir/list.m3u"

(
    cd "$workdir" || exit 1
    # As a GNOME session starts it: no platform chosen, Wayland beside X11.
    exec env -u QT_QPA_PLATFORM -u XDG_CURRENT_DESKTOP XDG_SESSION_TYPE=wayland \
        WAYLAND_DISPLAY="$E2E_WAYLAND_SOCKET" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$e2e_exe"
) >"$workdir/korvatin.log" 2>&1 &
app_pid=$!
e2e_wait_window '^Korvatin$'
MAIN=$found_window
e2e_log "main window $MAIN, on XWayland"

expect_owned() {
    local wid=$1 what=$2
    [[ "$(e2e_transient_for "$wid")" == "$MAIN" ]] ||
        e2e_fail "the $what window is not transient for the main window"
}

# Waits until mutter has the window shown (Normal) or hidden (Iconic).
wait_shown() {
    local wid=$1 want=$2 what=$3 limit
    e2e_wait_wm_state "$wid" "$want" "$what"
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while :; do
        if e2e_hidden "$wid"; then
            [[ "$want" == Iconic ]] && return 0
        else
            [[ "$want" == Normal ]] && return 0
        fi
        e2e_before "$limit" || e2e_fail "$what: WM_STATE $want, but mutter has it otherwise"
        sleep 0.05
    done
}

e2e_expect_centred "$MAIN" "the main window, centred by its frame"
e2e_skips_task_bar "$MAIN" && e2e_fail "the main window is kept off the task bar"
e2e_maximisable "$MAIN" && e2e_fail "mutter lets the main window be maximised"

e2e_load "$workdir/list.m3u"
e2e_open_options
options=$found_window
e2e_expect_centred "$options" "the options window, centred by its frame"
expect_owned "$options" options
e2e_maximisable "$options" || e2e_fail "mutter does not let the options window be maximised"
# Out of the way of the main window's buttons, as a person would drag it.
xdo windowmove "$options" 20 20 || e2e_fail "xdotool could not move the options window"

e2e_press "$MAIN" "$E2E_ABOUT"
e2e_wait_window '^O Programie\.\.\.$'
about=$found_window
e2e_expect_frame_at "$about" 203 122 "the About window, its frame at the designed place"
# mutter leaves a hidden window's client area where its frame was.
e2e_click_control "$about" "$E2E_SOURCE_ROOT/program/O_Programie.form" Button1
e2e_wait_wm_state "$about" Withdrawn "the About window after OK"
e2e_press "$MAIN" "$E2E_ABOUT"
e2e_wait_wm_state "$about" Normal "the About window, shown again"
e2e_expect_frame_at "$about" 203 122 "the About window, shown again where it was"
expect_owned "$about" About
e2e_maximisable "$about" && e2e_fail "mutter lets the About window be maximised"
xdo windowmove "$about" 740 0 || e2e_fail "xdotool could not move the About window"
e2e_log "the About and options windows are transient for the main window"

# ---- Minimised and restored with the main window ----------------------------------------
xdo windowminimize "$MAIN" || e2e_fail "xdotool could not minimise the main window"
wait_shown "$MAIN" Iconic "the minimised main window"
wait_shown "$about" Iconic "the About window, once the main window is minimised"
wait_shown "$options" Iconic "the options window, once the main window is minimised"
e2e_log "minimising the main window hid the About and options windows"

# As the dash does: the main window's entry asks for it to be active.
xdo windowactivate "$MAIN" || e2e_fail "xdotool could not restore the main window"
wait_shown "$MAIN" Normal "the restored main window"
wait_shown "$about" Normal "the About window, once the main window is restored"
wait_shown "$options" Normal "the options window, once the main window is restored"
e2e_settle
e2e_wait_active "$MAIN" "the restored main window"
e2e_settle
e2e_active_window
[[ "$active_window" == "$MAIN" ]] ||
    e2e_fail "window $active_window took the focus from the restored main window"
e2e_log "restoring the main window brought them back, the main window active"

# ---- Minimised on its own --------------------------------------------------------------
# Minimises WINDOW (titled TITLE) by itself, presses its COMMAND in the
# main window, and brings it back.
minimise_alone() {
    local window=$1 title=$2 command=$3
    xdo windowminimize "$window" || e2e_fail "xdotool could not minimise the $title window"
    wait_shown "$window" Iconic "the $title window, minimised alone"
    e2e_settle
    if [[ "$(e2e_wm_state "$MAIN")" != Normal ]] || e2e_hidden "$MAIN"; then
        e2e_fail "the main window went with the $title window"
    fi
    e2e_skips_task_bar "$window" && e2e_fail "the minimised $title window is off the task bar"

    e2e_press "$MAIN" "$command"
    e2e_settle
    [[ "$(e2e_wm_state "$window")" == Iconic ]] ||
        e2e_fail "its command brought the minimised $title window back"

    xdo windowactivate "$window" || e2e_fail "xdotool could not activate the $title window"
    wait_shown "$window" Normal "the $title window, brought back"
    e2e_wait_active "$window" "the $title window, brought back"
    e2e_log "the $title window, minimised alone, stayed so on its command and came back"
}
minimise_alone "$about" About "$E2E_ABOUT"
minimise_alone "$options" options "$E2E_CONVERT"

e2e_press "$MAIN" "$E2E_CLOSE"
e2e_expect_exit 0
e2e_log "PASS"
