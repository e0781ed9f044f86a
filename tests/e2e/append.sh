#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Append: a second playlist converted with "Dopisz do końca istniejącej"
# goes on numbering where the list in the pane ends. The list is then saved
# under the name the save dialog proposes, Listka.txt, in the current folder.
#
# Usage: append.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_append "$@"
e2e_start_display
e2e_start_bus

printf 'C:\\A\\Pierwszy.mp3\r\nC:\\A\\Drugi.mp3\r\nC:\\A\\Trzeci.mp3\r\n' >"$workdir/first.m3u"
printf 'C:\\B\\Czwarty.mp3\r\nC:\\B\\Piaty.mp3\r\n' >"$workdir/second.m3u"
printf '%s\r\n' '1. Pierwszy' '2. Drugi' '3. Trzeci' '4. Czwarty' '5. Piaty' >"$workdir/expected.txt"

e2e_start_app

# The first list, cleared and numbered from the start number the field holds.
e2e_load "$workdir/first.m3u"
e2e_open_options
e2e_convert_ok "$found_window"

# The second one appended.
e2e_load "$workdir/second.m3u"
e2e_open_options
options=$found_window
e2e_click_control "$options" "$E2E_OPTIONS_FORM" RadioButton2 # "Dopisz do końca istniejącej"
e2e_convert_ok "$options"

# The save dialog opens in the current folder with Listka.txt filled in;
# Enter accepts it.
e2e_save_proposed
e2e_expect_file "$workdir/Listka.txt" "$workdir/expected.txt" "appended list in Listka.txt"

e2e_pass
