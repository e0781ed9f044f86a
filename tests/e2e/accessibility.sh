#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The three windows as a screen reader finds them: each window's role and
# name, and every control named as a person would name it, in Polish; the
# hidden field that only carries text for the program is not there at all.
#
# Usage: accessibility.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_accessibility "$@"
e2e_start_display
e2e_start_bus

printf 'C:\\Muzyka\\Jeden.mp3\r\n' >"$workdir/list.m3u"

e2e_start_app
e2e_load "$workdir/list.m3u"
e2e_open_options
# The options window covers "O Programie...": the keyboard gets there.
e2e_press_with_keyboard "$MAIN" Korvatin "O Programie..."
e2e_wait_window '^O Programie\.\.\.$'
e2e_a11y_find_app

# "role|name" of a window and of every control in it, groups included; the
# role as the toolkit's bridge names it (a "spin box" is AT-SPI's spin button).
describe_tree() {
    local object=$1 child
    printf '%s|%s\n' "$(e2e_a11y_role "$object")" "$(e2e_a11y_name "$object")"
    for child in $(e2e_a11y_children "$object"); do
        describe_tree "$child"
    done
}

tree=
for window in $(e2e_a11y_children /org/a11y/atspi/accessible/root); do
    tree+=$(describe_tree "$window")$'\n'
done
printf '%s' "$tree" >"$workdir/tree.txt"

expected=(
    "frame|Korvatin"
    "dialog|Opcje konwertowania"
    "dialog|O Programie..."
    "push button|Wczytaj..."
    "push button|Konwertuj"
    "push button|Zapisz  listę..."
    "push button|O Programie..."
    "push button|Zamknij"
    "text|Playlista"
    "text|Lista utworów"
    "progress bar|Postęp konwersji"
    "label|Wpisz liczbę od której mam zacząć odlicznie : "
    "spin box|Liczba, od której zacząć odliczanie"
    "radio button|Wyczyść listę"
    "radio button|Dopisz do końca istniejącej"
    "push button|Anuluj"
    "graphic|Nazwa Programu : Korvatin"
    "graphic|Wersja : 1.0"
    "graphic|Autor : Zespół Korvatin"
    "graphic|Logo Produktu"
    "graphic|Logo Firmy"
    "label|Program jest darmowy (freeware)."
)
for line in "${expected[@]}"; do
    grep -qxF -- "$line" <<<"$tree" ||
        e2e_fail "the accessibility tree has no '$line' (tree in $workdir/tree.txt)"
done
# Every control has a name; the hidden staging field would be a nameless text.
if grep -qE '^(text|push button|spin box|progress bar|graphic|radio button|label)\|$' <<<"$tree"; then
    e2e_fail "a control without a name: $(grep -E '\|$' <<<"$tree" | head -3)"
fi
e2e_log "${#expected[@]} windows and controls found with their roles and names"

e2e_pass
