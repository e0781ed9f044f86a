#!/usr/bin/env bash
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
# cannot be moved aside: the keyboard gets there, as without a mouse. Tab
# goes through the main window's controls until the screen reader names
# that button, and Space presses it.
e2e_focus "$MAIN"
for ((tabs = 0; ; tabs++)); do
    e2e_focused_control Korvatin
    [[ "$focused_control" == "O Programie..." ]] && break
    ((tabs < 12)) || e2e_fail "Tab never got to 'O Programie...' (last: '$focused_control')"
    e2e_key "$MAIN" Tab
done
e2e_key "$MAIN" space
e2e_wait_window '^O Programie\.\.\.$'
e2e_visible "$options" || e2e_fail "the options window closed when About opened"

e2e_press "$MAIN" "$E2E_CLOSE"
e2e_expect_exit 0
e2e_log "Zamknij ended the program with exit code 0 while both windows were open"
e2e_log "PASS"
