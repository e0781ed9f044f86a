#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Errors a person can run into, and that the program goes on after them: a
# playlist that does not exist, typed into the open dialog, and a list saved
# into a folder that does not exist. Each shows a message box titled
# Korvatin with the file's name.
#
# Usage: errors.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_errors "$@"
e2e_start_display
e2e_start_bus

printf '#EXTM3U\r\nC:\\Muzyka\\Jeden.mp3\r\nC:\\Muzyka\\Dwa.mp3\r\n' >"$workdir/list.m3u"
printf '%s\r\n' '1. Jeden' '2. Dwa' >"$workdir/expected.txt"

e2e_start_app

# ---- A playlist that is not there ---------------------------------------------------
e2e_load "$workdir/missing.m3u"
e2e_expect_error "Cannot open file $workdir/missing.m3u."
e2e_visible "$MAIN" || e2e_fail "the main window went away after the error"

# ---- The program goes on: a real playlist loads and converts -------------------------
e2e_load "$workdir/list.m3u"
e2e_open_options
e2e_convert_ok "$found_window"

# ---- A folder that is not there ----------------------------------------------------------
e2e_save "$workdir/no-such-folder/list.txt"
e2e_expect_error "Cannot create file $workdir/no-such-folder/list.txt."
[[ -e "$workdir/no-such-folder" ]] && e2e_fail "saving made the missing folder"

# ---- and goes on again: the same list saves where it can ---------------------------------
e2e_save "$workdir/list.txt"
e2e_expect_file "$workdir/list.txt" "$workdir/expected.txt" "list saved after the error"

e2e_pass
