#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Korvatin as it starts: the main window centred with its size and of the
# menu entry's window class, the About window at its place and closed with
# Enter, Konwertuj and "Zapisz  listę..." disabled (grey captions, and clicks
# on them open nothing), the open dialog in Polish, and Zamknij.
#
# Usage: start.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Main window: outer 680 x 535, centred on the screen.
readonly MAIN_X=$(((E2E_SCREEN_W - 680) / 2 + E2E_FRAME_SIDE))
readonly MAIN_Y=$(((E2E_SCREEN_H - 535) / 2 + E2E_FRAME_TOP))
# About window: outer 531 x 374 at left 203, top 122, wherever the main one is.
readonly ABOUT_X=$((203 + E2E_FRAME_SIDE)) ABOUT_Y=$((122 + E2E_FRAME_TOP))

e2e_setup e2e_start "$@"
e2e_start_display
e2e_start_bus
e2e_start_app

e2e_expect_geometry "$MAIN" "$MAIN_X" "$MAIN_Y" 672 508 "main window"

# On X the desktop finds the menu entry, and with it the name and icon, for
# a window by its class.
entry=$E2E_SOURCE_ROOT/packaging/org.korvatin.Korvatin.desktop
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
window_class=$(xprop -id "$MAIN" WM_CLASS 2>/dev/null)
[[ -n "$startup_class" && "$window_class" == *", \"$startup_class\"" ]] ||
    e2e_fail "the main window's class ($window_class) is not the menu entry's '$startup_class'"

# ---- Which buttons can be pressed: the captions' colour -----------------------
# Enabled captions are black, disabled ones grey.
for button in "$E2E_LOAD Wczytaj..." "$E2E_ABOUT O Programie..." "$E2E_CLOSE Zamknij"; do
    read -r name label <<<"$button"
    e2e_caption_dark_pixels "$name"
    ((dark_count >= 20)) ||
        e2e_fail "the enabled button '$label' has no black caption ($dark_count dark pixels)"
done
for button in "$E2E_CONVERT Konwertuj" "$E2E_SAVE Zapisz  listę..."; do
    read -r name label <<<"$button"
    e2e_caption_dark_pixels "$name"
    ((dark_count == 0)) ||
        e2e_fail "'$label' should be disabled, but its caption has $dark_count black pixels"
done
e2e_log "Wczytaj..., O Programie... and Zamknij have black captions; Konwertuj and Zapisz grey"

# ---- About ----------------------------------------------------------------------
e2e_press "$MAIN" "$E2E_ABOUT"
e2e_wait_window '^O Programie\.\.\.$'
about=$found_window
e2e_expect_geometry "$about" "$ABOUT_X" "$ABOUT_Y" 523 347 "about window"
e2e_screenshot "$about" screen-about-window
# Its OK button has the focus, so Enter closes it.
e2e_focused_control "O Programie..."
[[ "$focused_control" == OK ]] ||
    e2e_fail "in the About window '$focused_control' has the focus, not OK"
e2e_key "$about" Return
e2e_wait_gone "$about"
e2e_visible "$MAIN" || e2e_fail "the main window went away with the About window"
e2e_log "Enter closed the About window"

# Opened again, it comes back at the same place.
e2e_press "$MAIN" "$E2E_ABOUT"
e2e_wait_window '^O Programie\.\.\.$'
e2e_expect_geometry "$found_window" "$ABOUT_X" "$ABOUT_Y" 523 347 "about window, again"
e2e_key "$found_window" Return
e2e_wait_gone "$found_window"

# ---- Clicks on the disabled buttons open nothing --------------------------------
# The program handles clicks in order: a window that a click on Konwertuj or
# "Zapisz  listę..." opened would be there before the open dialog that
# Wczytaj... opens next; a save dialog, being modal, would keep it away.
e2e_press "$MAIN" "$E2E_CONVERT"
e2e_press "$MAIN" "$E2E_SAVE"
e2e_press "$MAIN" "$E2E_LOAD"
e2e_wait_window "^($E2E_OPEN_TITLE|$E2E_SAVE_TITLE)\$"
dialog=$found_window
[[ "$(xdo getwindowname "$dialog")" == "$E2E_OPEN_TITLE" ]] ||
    e2e_fail "a click on the disabled 'Zapisz  listę...' opened the save dialog"
[[ -z "$(e2e_windows '^Opcje konwertowania$')" ]] ||
    e2e_fail "a click on the disabled Konwertuj opened the options window"
e2e_log "clicks on Konwertuj and Zapisz opened nothing"

# ---- Qt's own texts are Polish ---------------------------------------------------
e2e_expect_dialog_texts "$E2E_OPEN_TITLE" "${E2E_FILE_DIALOG_TEXTS[@]}" "push button|Otwórz"
e2e_log "the open dialog speaks Polish: $E2E_OPEN_TITLE, Szukaj w:, Nazwa pliku:, Anuluj"
e2e_key "$dialog" Escape
e2e_wait_gone "$dialog"

# Cancelling the open dialog leaves the list as it was: nothing to convert.
e2e_caption_dark_pixels "$E2E_CONVERT"
((dark_count == 0)) || e2e_fail "Konwertuj became enabled with no playlist loaded"

e2e_press "$MAIN" "$E2E_CLOSE"
e2e_expect_exit 0
e2e_log "PASS"
