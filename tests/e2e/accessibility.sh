#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The three windows as a screen reader finds them: each window's role and
# name, and every control named as a person would name it, in Polish; the
# hidden field that only carries text for the program is not there at all.
# The start-number field gives its number and its text, and a screen reader
# hears each change of it: from the arrow keys, typing and its buttons.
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
options=$found_window
e2e_a11y_find_app

# ---- The start-number field ----------------------------------------------------------

spin=
for window in $(e2e_a11y_children /org/a11y/atspi/accessible/root); do
    [[ "$(e2e_a11y_name "$window")" == "Opcje konwertowania" ]] || continue
    for control in $(e2e_a11y_children "$window"); do
        [[ "$(e2e_a11y_role "$control")" == "spin box" ]] && spin=$control
    done
done
[[ -n "$spin" ]] || e2e_fail "no spin box in the options window"
interfaces=$(e2e_a11y_call "$spin" org.a11y.atspi.Accessible.GetInterfaces)
for interface in Value Text EditableText; do
    grep -q "'org.a11y.atspi.$interface'" <<<"$interfaces" ||
        e2e_fail "the start-number field has no $interface interface: $interfaces"
done

# Sets spin_value and spin_text to what the field gives a screen reader now.
spin_now() {
    local reply
    reply=$(e2e_a11y_call "$spin" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Value \
        CurrentValue) || e2e_fail "the field's value cannot be read"
    spin_value=$(grep -o -- '-\?[0-9][0-9.e+]*' <<<"$reply" | head -n 1)
    reply=$(e2e_a11y_call "$spin" org.a11y.atspi.Text.GetText -- 0 -1) ||
        e2e_fail "the field's text cannot be read"
    spin_text=$(e2e_gvariant_string "$reply")
}
spin_now
[[ "$spin_value" == 1.0 && "$spin_text" == 1 ]] ||
    e2e_fail "the field shows value '$spin_value', text '$spin_text', not 1"
for bound in MinimumValue:1.0 MaximumValue:2147483647.0 MinimumIncrement:1.0; do
    reply=$(e2e_a11y_call "$spin" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Value \
        "${bound%%:*}")
    [[ "$reply" == "(<${bound#*:}>,)" ]] || e2e_fail "the field's ${bound%%:*} is $reply"
done

events=$workdir/spin-events.txt
e2e_listen "$events" object:property-change:accessible-value object:text-changed
field="spin button[|]Liczba, od której zacząć odliczanie"
# Each step: what is done, then the value a screen reader must hear after it
# and the text change it must hear (a regular expression).
e2e_control_box "$E2E_OPTIONS_FORM" CSpinEdit1
read -r spin_left spin_top spin_width _ <<<"$control_box"
# The up button: the top half of the field's right end.
up_x=$((spin_left + spin_width - 8)) up_y=$((spin_top + 5))
steps=(
    "key Up|2|insert[|].*[|]2$"
    "type 5|25|insert[|].*[|]5$"
    "click|26|insert[|].*[|]26$"
    "key Down|25|insert[|].*[|]25$"
    "key BackSpace|2|delete[|].*[|]5$"
)
for step in "${steps[@]}"; do
    IFS='|' read -r action want text_change <<<"$step"
    seen=$(e2e_heard_count "$events")
    case "$action" in
    key*) e2e_key "$options" "${action#key }" ;;
    type*) e2e_type "$options" "${action#type }" ;;
    click) e2e_click "$options" "$up_x" "$up_y" ;;
    esac
    e2e_wait_heard "$events" "$seen" \
        "^object:property-change:accessible-value[|]${field}[|]${want}\$" "value $want after '$action'"
    e2e_wait_heard "$events" "$seen" "^object:text-changed:$text_change" \
        "text change after '$action'"
    spin_now
    [[ "$spin_value" == "$want.0" && "$spin_text" == "$want" ]] ||
        e2e_fail "after '$action' the field gives value '$spin_value', text '$spin_text'"
    e2e_log "after '$action' a screen reader hears $want"
done

# The options window covers "O Programie...": the keyboard gets there.
e2e_press_with_keyboard "$MAIN" Korvatin "O Programie..."
e2e_wait_window '^O Programie\.\.\.$'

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
