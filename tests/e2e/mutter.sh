#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Korvatin on GNOME's compositor, mutter, headless, started as a GNOME
# session has it: a Wayland desktop with XWayland beside it, where the
# program runs on X11, here in the C locale. The main and options windows
# are centred by the frames that mutter draws, and About's frame has its
# corner at the designed place, also when shown again; only the options
# window may be maximised. The main window is the program's one task-bar
# entry, whatever else is shown. The About and options windows are
# transient for the main window, as mutter keeps a window with another:
# minimising the main window hides them with it, and restoring it brings
# them back, with the main window active. mutter minimises no window kept
# off the task bar, so neither can be minimised on its own and lost. The
# road: Load, Convert and Save list give the list byte for byte, through
# file dialogs titled and worded in Polish, transient for the main window,
# inside the screen.
#
# Usage: mutter.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/compositor.sh"

e2e_setup e2e_mutter "$@"
e2e_start_bus
e2e_start_mutter
# A Polish name, in Windows-1250 bytes both in the playlist and in the list.
printf '%s\r\n' '#EXTM3U' 'C:\Muzyka\Jeden.mp3' '#EXTINF:180,Zażółć gęślą jaźń' \
    'D:\Mp3\Zażółć gęślą jaźń.mp3' | iconv -f UTF-8 -t CP1250 >"$workdir/list.m3u" ||
    e2e_fail "iconv cannot write Windows-1250"
printf '%s\r\n' '7. Jeden' '8. Zażółć gęślą jaźń' | iconv -f UTF-8 -t CP1250 \
    >"$workdir/expected.txt" || e2e_fail "iconv cannot write Windows-1250"

(
    cd "$workdir" || exit 1
    # As a GNOME session starts it: no platform chosen, Wayland beside X11;
    # the locale's language is not Polish, nor its encoding UTF-8.
    exec env -u QT_QPA_PLATFORM -u XDG_CURRENT_DESKTOP -u LC_ALL -u LC_MESSAGES -u LANGUAGE \
        LANG=C XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$E2E_WAYLAND_SOCKET" \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$e2e_exe"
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

# Whether mutter lets the window be minimised.
minimisable() {
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -q _NET_WM_ACTION_MINIMIZE
}

# The file dialog WID titled TITLE, whose accepting button is ACCEPT, with
# the path typed into it: transient for the main window, inside the
# screen, in Polish, and no task-bar entry of its own.
check_file_dialog() {
    local title=$1 accept=$2 dialog=$3
    e2e_expect_file_dialog "$title" "$dialog"
    e2e_expect_dialog_texts "$title" "${E2E_FILE_DIALOG_TEXTS[@]}" "push button|$accept"
    e2e_expect_one_entry "with the dialog '$title' open"
}

e2e_expect_centred "$MAIN" "the main window, centred by its frame"
e2e_expect_one_entry "at the start"
e2e_maximisable "$MAIN" && e2e_fail "mutter lets the main window be maximised"
minimisable "$MAIN" || e2e_fail "mutter does not let the main window be minimised"

e2e_load "$workdir/list.m3u" check_file_dialog "$E2E_OPEN_TITLE" Otwórz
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
e2e_expect_one_entry "with the About and options windows shown"

# ---- Minimised and restored with the main window ----------------------------------------
xdo windowminimize "$MAIN" || e2e_fail "xdotool could not minimise the main window"
wait_shown "$MAIN" Iconic "the minimised main window"
wait_shown "$about" Iconic "the About window, once the main window is minimised"
wait_shown "$options" Iconic "the options window, once the main window is minimised"
e2e_log "minimising the main window hid the About and options windows"
e2e_expect_one_entry "with the main window minimised"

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

# ---- Not minimised on its own ------------------------------------------------------------
# WINDOW (titled TITLE), asked to minimise as a title bar or Super+H asks,
# stays on the screen, and so does the main window. Moving it afterwards
# shows when mutter has had the request: it handles them in order.
not_minimised_alone() {
    local window=$1 title=$2 limit x
    minimisable "$window" && e2e_fail "mutter lets the $title window be minimised on its own"
    xdo windowminimize "$window" || e2e_fail "xdotool could not ask to minimise the $title window"
    xdo windowmove "$window" 700 0 || e2e_fail "xdotool could not move the $title window"
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    until e2e_geometry "$window" && read -r x _ <<<"$geometry" && ((x == 700)); do
        e2e_before "$limit" || e2e_fail "mutter did not move the $title window: $geometry"
        sleep 0.05
    done
    wait_shown "$window" Normal "the $title window, asked to minimise"
    wait_shown "$MAIN" Normal "the main window, once the $title window was asked to minimise"
    e2e_log "mutter keeps the $title window from being minimised on its own"
}
not_minimised_alone "$about" About
not_minimised_alone "$options" options

# ---- The road ------------------------------------------------------------------------------
e2e_press "$MAIN" "$E2E_CONVERT"
e2e_wait_active "$options" "the options window, once Konwertuj is pressed"
e2e_enter_start_number "$options" 7
e2e_convert_ok "$options" e2e_expect_one_entry "with the message box open"
e2e_save "$workdir/lista.txt" check_file_dialog "$E2E_SAVE_TITLE" Zapisz
e2e_expect_file "$workdir/lista.txt" "$workdir/expected.txt" "the list saved on mutter"

e2e_press "$MAIN" "$E2E_CLOSE"
e2e_expect_exit 0
e2e_log "PASS"
