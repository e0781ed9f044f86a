#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A pane's right-click menu as a screen reader finds it on the real display:
# its commands in Polish, each named by its text alone with its key as the
# item's key binding, in their usual order, and Escape closes it. Shift+F10
# and the Menu key open it under the caret, wherever the pointer is, and a
# screen reader hears it open: a popup menu named after its pane shows with
# its items and becomes the active window, and then its first item takes the
# focus before any key is pressed; it is no longer active once it closes.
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
# button opens at X Y of the main window (or, given "keys" and keys, the menu
# that those keys open): the menu's role, then its items. Down moves the
# focus into the menu, as a user finds their way in it.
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
    if [[ "$1" == keys ]]; then
        e2e_key "$MAIN" "${@:2}"
    else
        e2e_click "$MAIN" "$1" "$2" 3
    fi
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

# Each item's name is its text alone; its key comes apart, as the item's key
# binding, which the reader writes in brackets.
expected=$'popup menu\nCofnij (Ctrl+Z)\nPrzywróć (Ctrl+Shift+Z)\nWytnij (Ctrl+X)\nSkopiuj (Ctrl+C)\nWklej (Ctrl+V)\nUsuń\nZaznacz wszystko (Ctrl+A)'
for pane in Memo1 Memo2; do
    e2e_control_centre "$E2E_MAIN_FORM" "$pane"
    menu_items $control_centre
    [[ "$menu_items" == "$expected" ]] ||
        e2e_fail "the menu of $pane holds: ${menu_items//$'\n'/ | }"
    e2e_log "$pane: ${menu_items//$'\n'/ | }"
    xdo key Escape
    menu_closed
done

# ---- From the keyboard ---------------------------------------------------------

# Sets menu_place to "X Y", where on the screen the menu that KEYS open
# stands, and closes it again.
menu_place=
menu_at() {
    local limit popup=
    e2e_key "$MAIN" "$@"
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    while [[ -z "$popup" ]]; do
        popup=$(xdo search --onlyvisible --class korvatin | grep -vx "$MAIN" | head -n 1)
        [[ -n "$popup" ]] && break
        e2e_before "$limit" || e2e_fail "$* opened no menu"
        sleep 0.05
    done
    e2e_geometry "$popup"
    read -r x y _ <<<"$geometry"
    menu_place="$x $y"
    xdo key Escape
    menu_closed
}

# The caret goes to the start of the playlist's one line with a click into
# the source pane and Ctrl+Home; the pointer then goes far off, to the
# screen's corner.
e2e_control_box "$E2E_MAIN_FORM" Memo1
read -r pane_left pane_top _ _ <<<"$control_box"
e2e_geometry "$MAIN"
read -r main_x main_y _ <<<"$geometry"
pane_x=$((main_x + pane_left)) pane_y=$((main_y + pane_top))
e2e_click_control "$MAIN" "$E2E_MAIN_FORM" Memo1
e2e_key "$MAIN" ctrl+Home
xdo mousemove 0 0

menu_at shift+F10
read -r start_x start_y <<<"$menu_place"
((start_x >= pane_x && start_x < pane_x + 20 && start_y > pane_y && start_y < pane_y + 40)) ||
    e2e_fail "Shift+F10 opened the menu at $menu_place, not under the caret at the start of the pane at $pane_x $pane_y"
menu_at Menu
[[ "$menu_place" == "$start_x $start_y" ]] ||
    e2e_fail "the Menu key opened the menu at $menu_place, Shift+F10 at $start_x $start_y"
e2e_log "Shift+F10 and the Menu key: the menu under the caret at $menu_place"

# At the line's end the menu moves along with the caret.
e2e_key "$MAIN" End
menu_at shift+F10
read -r end_x end_y <<<"$menu_place"
((end_x > start_x + 50 && end_y == start_y)) ||
    e2e_fail "with the caret at the line's end the menu stood at $menu_place (at its start: $start_x $start_y)"
menu_at Menu
[[ "$menu_place" == "$end_x $end_y" ]] ||
    e2e_fail "the Menu key opened the menu at $menu_place, Shift+F10 at $end_x $end_y"
e2e_log "with the caret at the line's end: the menu at $menu_place"

# What the keyboard opens reaches a screen reader as the right button's menu.
menu_items keys shift+F10
[[ "$menu_items" == "$expected" ]] || e2e_fail "Shift+F10's menu holds: ${menu_items//$'\n'/ | }"
xdo key Escape
menu_closed

# What a screen reader hears as the menu opens, the caret still in the
# source pane: the menu showing and becoming the active window, then its
# first item taking the focus, in that order, so that the menu is announced
# before its item; and the menu no longer active once Escape has closed it.
# The right button's menu becomes the active window too, with no item
# chosen.
events=$workdir/menu-events.txt
e2e_listen "$events" object:state-changed:showing object:state-changed:focused \
    window:activate window:deactivate
items='Cofnij, Przywróć, Wytnij, Skopiuj, Wklej, Usuń, Zaznacz wszystko'
e2e_control_centre "$E2E_MAIN_FORM" Memo1
read -r click_x click_y <<<"$control_centre"
for opener in shift+F10 Menu click; do
    seen=$(e2e_heard_count "$events")
    if [[ "$opener" == click ]]; then
        e2e_click "$MAIN" "$click_x" "$click_y" 3
    else
        e2e_key "$MAIN" "$opener"
    fi
    e2e_wait_heard "$events" "$seen" \
        "^object:state-changed:showing[|]popup menu[|]Playlista[|]1[|]$items\$" \
        "popup menu showing after $opener"
    e2e_wait_heard "$events" "$seen" "^window:activate[|]popup menu[|]Playlista[|]$items\$" \
        "popup menu activated after $opener"
    activated=$heard_at
    e2e_log "$opener: the menu shown and active as it opens"
    if [[ "$opener" != click ]]; then
        e2e_wait_heard "$events" "$seen" "^object:state-changed:focused[|]menu item[|]Cofnij[|]1\$" \
            "first item focused after $opener"
        ((heard_at > activated)) ||
            e2e_fail "after $opener the first item took the focus before the menu was activated"
        e2e_log "$opener: then its first item focused"
    fi
    seen=$(e2e_heard_count "$events")
    xdo key Escape
    menu_closed
    e2e_wait_heard "$events" "$seen" "^window:deactivate[|]" "the menu deactivated after Escape"
done

e2e_pass
