#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Korvatin on Wayland itself, on weston: the road Load, Convert, Save as a
# person takes it, the list saved under a bare name landing beside the
# playlist, and About. From the program's protocol log, every window and
# dialog but the main one names the main window as its transient parent.
# A window minimised by its own title-bar button, which weston gives no way
# back from: About comes back with O Programie..., and a file dialog, which
# the program waits on, comes back at once. Started with no platform chosen,
# where there is an X server beside the compositor, it runs on that.
#
# Usage: wayland.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/compositor.sh"

e2e_setup e2e_wayland "$@"
e2e_start_display
e2e_start_weston
e2e_start_bus

# The playlist sits in a folder of its own, away from the working folder.
in=$workdir/playlisty
mkdir -p "$in" || e2e_fail "cannot make $in"
printf '%s\r\n' '#EXTM3U' '#EXTINF:215,Kult - Arahja' 'C:\Muzyka\Kult\Arahja.mp3' \
    '#EXTINF:187,Perfect - Autobiografia' 'D:\Mp3\Perfect - Autobiografia.mp3' >"$in/lista.m3u"
printf '%s\r\n' '7. Arahja' '8. Perfect - Autobiografia' >"$workdir/expected.txt"

e2e_start_wayland_app

# Types into the file dialog titled TITLE, which has the focus, and accepts.
choose_file() {
    local title=$1 name=$2 dialog
    e2e_wait_wayland_window "$title"
    dialog=$surface
    e2e_wayland_key ctrl+a
    e2e_wayland_type "$name"
    e2e_wayland_key Return
    e2e_wait_wayland_gone "$dialog" "the dialog '$title'"
}

# The title-bar buttons stand at the right, above the client area; their
# middles, counted from its right edge: Qt's frame has minimise, maximise
# and close at 60, 37 and 14 pixels; the frame that the program draws for
# a window that may not be maximised has minimise and close at 37 and 14.
readonly QT_MINIMISE=60 OWN_MINIMISE=37
minimise_button() {
    local from_right=$1 left top width
    read -r left top width _ <<<"$client_area"
    e2e_click_screen $((left + width - from_right)) $((top - 15)) \
        $((E2E_QT_FRAME_SIDE + width - from_right)) $((E2E_QT_FRAME_TOP - 15))
}

# Sets dark_count to the dark pixels of the square where Qt's frame draws
# its minimise button, the third from the right, in the window whose client
# area is client_area.
third_button_dark_pixels() {
    local left top width
    read -r left top width _ <<<"$client_area"
    e2e_dark_pixels "$weston_window" $((left - weston_x + width - QT_MINIMISE - 9)) \
        $((top - weston_y - 24)) 18 18
}

# ---- Load, Convert, Save ------------------------------------------------------------
e2e_wayland_click_control Korvatin "$E2E_MAIN_FORM" "$E2E_LOAD"
choose_file "$E2E_OPEN_TITLE" "$in/lista.m3u"

e2e_wayland_click_control Korvatin "$E2E_MAIN_FORM" "$E2E_CONVERT"
e2e_wait_wayland_window 'Opcje konwertowania'
options=$surface
# The options window may be maximised: Qt's frame, with its three buttons.
third_button_dark_pixels
((dark_count > 0)) || e2e_fail "the options window's title bar has no third button"
# On its first showing the start number is selected, so typing replaces it.
e2e_wayland_type 7
e2e_wayland_click_control 'Opcje konwertowania' "$E2E_OPTIONS_FORM" Button1
e2e_wait_wayland_window Korvatin "$MAIN"
box=$surface
e2e_message_text Korvatin
[[ "$message_text" == ">> Skończyłem swoją robotę <<" ]] ||
    e2e_fail "the conversion ended with the message '$message_text'"
e2e_wayland_key Return
e2e_wait_wayland_gone "$box" "the message box"
e2e_wayland_shown "$options" && e2e_fail "the options window is still shown after the conversion"

# Only a name: the list goes where the playlist was chosen.
e2e_wayland_click_control Korvatin "$E2E_MAIN_FORM" "$E2E_SAVE"
choose_file "$E2E_SAVE_TITLE" lista
e2e_settle
[[ -e "$workdir/lista.txt" ]] && e2e_fail "the list was saved in the working folder"
e2e_expect_file "$in/lista.txt" "$workdir/expected.txt" "the list saved beside the playlist"

# ---- About, minimised by its own button ------------------------------------------------
e2e_wayland_click_control Korvatin "$E2E_MAIN_FORM" "$E2E_ABOUT"
e2e_wait_wayland_window 'O Programie...'
about=$surface
third_button_dark_pixels
((dark_count == 0)) || e2e_fail "About's title bar has a third button ($dark_count dark pixels)"
e2e_wait_wayland_window Korvatin
third_button_dark_pixels
((dark_count == 0)) || e2e_fail "the main window's title bar has a third button ($dark_count dark pixels)"
e2e_log "the main and About windows have no maximise button, only minimise and close"
e2e_wait_wayland_window 'O Programie...'
minimise_button "$OWN_MINIMISE"
e2e_wait_wayland_gone "$about" "the minimised About window"
e2e_wayland_click_control Korvatin "$E2E_MAIN_FORM" "$E2E_ABOUT"
e2e_wait_wayland_window 'O Programie...'
e2e_log "About, minimised by its own button, came back with O Programie..."
e2e_wayland_key Return
e2e_wait_wayland_gone "$surface" "the About window after OK"

# ---- A file dialog minimised by its own button -----------------------------------------
# How many times the program has put up a window titled TITLE.
windows_titled() {
    e2e_toplevels_and_parents | grep -cF -- "|$1|"
}

e2e_wayland_click_control Korvatin "$E2E_MAIN_FORM" "$E2E_LOAD"
e2e_wait_wayland_window "$E2E_OPEN_TITLE"
shown=$(windows_titled "$E2E_OPEN_TITLE")
minimise_button "$QT_MINIMISE"
# It may be back before weston's scene is read: the protocol log says that
# it was put up once more.
limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
until (($(windows_titled "$E2E_OPEN_TITLE") > shown)); do
    e2e_before "$limit" || e2e_fail "the minimised open dialog was not put up again"
    sleep 0.1
done
e2e_wait_wayland_window "$E2E_OPEN_TITLE"
e2e_log "the open dialog, minimised by its own button, came back at once"
e2e_wayland_key Escape
e2e_wait_wayland_gone "$surface" "the cancelled open dialog"

# ---- Every window but the main one names the main one as its parent ---------------------
toplevels=$(e2e_toplevels_and_parents)
e2e_log "windows and their parents (number|title|parent):"$'\n'"$toplevels"
want_titles=("Korvatin" "$E2E_OPEN_TITLE" "Opcje konwertowania" "Korvatin" "$E2E_SAVE_TITLE"
    "O Programie...")
for title in "${want_titles[@]}"; do
    grep -qF -- "|$title|" <<<"$toplevels" || e2e_fail "the log shows no window titled '$title'"
done
while IFS='|' read -r number title parent; do
    if ((number == 1)); then
        [[ "$title" == Korvatin && -z "$parent" ]] ||
            e2e_fail "the first window is '$title' with parent '$parent', not the main window"
    else
        [[ "$parent" == 1 ]] || e2e_fail "window $number, '$title', has no transient parent"
    fi
done <<<"$toplevels"
e2e_log "every window and dialog has the main window as its transient parent"

e2e_wayland_click_control Korvatin "$E2E_MAIN_FORM" "$E2E_CLOSE"
e2e_expect_exit 0

# ---- With an X server beside the compositor, and no platform chosen: X11 --------------
(
    cd "$workdir" || exit 1
    # As in a Wayland session, where Qt by itself would take Wayland.
    exec env -u QT_QPA_PLATFORM -u XDG_CURRENT_DESKTOP XDG_SESSION_TYPE=wayland \
        WAYLAND_DISPLAY="$E2E_WAYLAND_SOCKET" "$e2e_exe"
) >"$workdir/korvatin.log" 2>&1 &
app_pid=$!
e2e_wait_window '^Korvatin$'
MAIN=$found_window
[[ -z "$(e2e_wayland_windows)" ]] || e2e_fail "the program opened a window on Wayland too"
e2e_log "with no platform chosen the program runs on the X server"
e2e_press "$MAIN" "$E2E_CLOSE"
e2e_expect_exit 0
e2e_log "PASS"
