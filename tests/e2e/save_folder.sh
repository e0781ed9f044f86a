#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the file dialogs start, under a window manager (openbox), with only
# a file name typed, as a person saves "beside" a playlist. The first Open
# starts in the working folder; after a Load from another folder the save
# dialog starts there, so the list lands beside the playlist; a later Open
# starts where its own playlist is.
#
# Usage: save_folder.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_save_folder "$@"
e2e_start_display
e2e_start_window_manager
e2e_start_bus

# The program runs in $workdir; the second and third playlists are elsewhere.
elsewhere=$workdir/playlisty
mkdir -p "$elsewhere" || e2e_fail "cannot make $elsewhere"
printf 'C:\\A\\Pierwsza.mp3\r\n' >"$workdir/pierwsza.m3u"
printf 'C:\\B\\Druga.mp3\r\n' >"$elsewhere/druga.m3u"
printf 'C:\\C\\Trzecia.mp3\r\n' >"$elsewhere/trzecia.m3u"
printf '1. Druga\r\n' >"$workdir/expected-druga.txt"
printf '1. Trzecia\r\n' >"$workdir/expected-trzecia.txt"

e2e_start_app

# Only a name: the first Open finds it in the working folder.
e2e_load pierwsza.m3u
e2e_open_options
e2e_convert_ok "$found_window"
e2e_log "the first Open started in the working folder"

# A Load from another folder, then a list saved under a bare name.
e2e_load "$elsewhere/druga.m3u"
e2e_open_options
e2e_convert_ok "$found_window"
e2e_save lista
[[ -e "$workdir/lista.txt" ]] && e2e_fail "the list was saved in the working folder"
e2e_expect_file "$elsewhere/lista.txt" "$workdir/expected-druga.txt" "the list beside the playlist"

# Open again starts where its playlist is: a bare name is found there.
e2e_load trzecia.m3u
e2e_open_options
e2e_convert_ok "$found_window"
# The save dialog proposes the list it saved last, where it is.
e2e_save_proposed
e2e_expect_file "$elsewhere/lista.txt" "$workdir/expected-trzecia.txt" \
    "the list saved again under the proposed name"

e2e_pass
