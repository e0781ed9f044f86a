#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A pane's right-click menu as a screen reader finds it on the real display:
# its commands in Polish with their keys, in their usual order, and Escape
# closes it.
#
# Usage: pane_menu.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_pane_menu "$@"
e2e_start_display
e2e_start_bus

printf 'C:\\Muzyka\\Jeden.mp3\r\n' >"$workdir/list.m3u"

e2e_start_app
e2e_load "$workdir/list.m3u"
e2e_a11y_find_app

# Sets menu_items to what a screen reader reads of the menu that the right
# button opens at X Y of the main window: the menu's role, then its items.
# Down moves the focus into the menu, as a user finds their way in it.
menu_items() {
    local reader=$workdir/menu-reader.txt limit
    AT_SPI_BUS_ADDRESS=$a11y_bus /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/menu_reader.py" \
        "$E2E_WINDOW_TIMEOUT" >"$reader" 2>"$workdir/menu-reader.log" &
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    until grep -qx ready "$reader"; do
        e2e_before "$limit" || e2e_fail "the menu reader did not start: $(cat "$workdir/menu-reader.log")"
        sleep 0.05
    done
    # The program has heard of the listener once it answers a later question.
    e2e_settle
    e2e_click "$MAIN" "$1" "$2" 3
    xdo key Down
    wait $! || e2e_fail "no menu reached the screen reader: $(cat "$workdir/menu-reader.log")"
    menu_items=$(<"$reader")
    menu_items=${menu_items#ready$'\n'}
}

# Waits until the menu is gone and the main window is the program's only
# window on the screen again.
menu_closed() {
    local limit
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    until [[ "$(xdo search --onlyvisible --class korvatin)" == "$MAIN" ]]; do
        e2e_before "$limit" || e2e_fail "the menu was still open ${E2E_SHORT_TIMEOUT} s after Escape"
        sleep 0.05
    done
}

# Each item's name as the bridge gives it: the text, a tab, the shortcut.
expected=$'popup menu\nCofnij\tCtrl+Z\nPrzywróć\tCtrl+Shift+Z\nWytnij\tCtrl+X\nSkopiuj\tCtrl+C\nWklej\tCtrl+V\nUsuń\nZaznacz wszystko\tCtrl+A'
for pane in Memo1 Memo2; do
    e2e_control_centre "$E2E_MAIN_FORM" "$pane"
    menu_items $control_centre
    [[ "$menu_items" == "$expected" ]] ||
        e2e_fail "the menu of $pane holds: ${menu_items//$'\n'/ | }"
    e2e_log "$pane: ${menu_items//$'\n'/ | }"
    xdo key Escape
    menu_closed
done

e2e_pass
