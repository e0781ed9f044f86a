#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole road, as a person takes it, over several playlists in one run of
# the program: Wczytaj... and the path typed into the open dialog, Konwertuj
# with a start number typed into the options window, OK, the closing message
# box, then "Zapisz  listę..." and a path typed into the save dialog. The saved
# file's bytes are compared with the list the playlist must give.
#
# Usage: road.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_road "$@"
e2e_start_display
e2e_start_bus

# ---- The playlists and the lists they must give ---------------------------------
in=$workdir/playlists
want=$workdir/expected
out=$workdir/saved
mkdir -p "$in" "$want" "$out" || e2e_fail "cannot make folders in $workdir"

# An extended playlist as Winamp writes it, with CR LF line ends; an entry on
# a network share.
printf '%s\r\n' '#EXTM3U' \
    '#EXTINF:215,Kult - Arahja' 'C:\Muzyka\Kult\Arahja.mp3' \
    '#EXTINF:187,Perfect - Autobiografia' 'D:\Mp3\Perfect - Autobiografia.mp3' \
    '#EXTINF:262,Lady Pank - Mniej niz zero' '\\serwer\muzyka\Lady Pank - Mniej niz zero.mp3' \
    >"$in/extended.m3u"
printf '%s\r\n' '7. Arahja' '8. Perfect - Autobiografia' '9. Lady Pank - Mniej niz zero' \
    >"$want/extended.txt"

# Polish names, in Windows-1250 bytes both in the playlist and in the list.
printf '%s\r\n' '#EXTM3U' \
    '#EXTINF:201,Czesław Niemen - Dziwny jest ten świat' \
    'C:\Muzyka\Czesław Niemen - Dziwny jest ten świat.mp3' \
    '#EXTINF:245,Maryla Rodowicz - Małgośka' 'C:\Muzyka\Maryla Rodowicz - Małgośka.mp3' \
    '#EXTINF:180,Zażółć gęślą jaźń' 'C:\Muzyka\Zażółć gęślą jaźń.mp3' \
    '#EXTINF:120,ŻÓŁW ĘŚĄŹŃ' 'C:\Muzyka\ŻÓŁW ĘŚĄŹŃ.mp3' |
    iconv -f UTF-8 -t CP1250 >"$in/polish.m3u" || e2e_fail "iconv cannot write Windows-1250"
printf '%s\r\n' '1. Czesław Niemen - Dziwny jest ten świat' '2. Maryla Rodowicz - Małgośka' \
    '3. Zażółć gęślą jaźń' '4. ŻÓŁW ĘŚĄŹŃ' |
    iconv -f UTF-8 -t CP1250 >"$want/polish.txt" || e2e_fail "iconv cannot write Windows-1250"
# "Małgośka" is M a B3 g o 9C k a there, not UTF-8.
LC_ALL=C grep -q $'Ma\xb3go\x9cka' "$want/polish.txt" ||
    e2e_fail "the expected Polish list is not in Windows-1250"

# A Ctrl-Z (byte 26) ends the text: what follows it is not read.
printf 'C:\\Muzyka\\Przed.mp3\r\nC:\\Muzyka\\Tez przed.mp3\r\n\032C:\\Muzyka\\Po.mp3\r\n' \
    >"$in/ctrl-z.m3u"
printf '%s\r\n' '10. Przed' '11. Tez przed' >"$want/ctrl-z.txt"

# Ten thousand entries.
awk 'BEGIN {
    printf "#EXTM3U\r\n"
    for (i = 1; i <= 10000; i++)
        printf "#EXTINF:%d,Wykonawca %d - Utwor %05d\r\nC:\\Muzyka\\Album %d\\Utwor %05d.mp3\r\n",
            60 + i % 300, i % 70, i, i % 40, i
}' >"$in/large.m3u"
awk 'BEGIN { for (i = 1; i <= 10000; i++) printf "%d. Utwor %05d\r\n", i, i }' \
    >"$want/large.txt"

# ---- Extended playlist, start number typed when the options first open ------------
e2e_start_app
e2e_load "$in/extended.m3u"
e2e_open_options
options=$found_window
# 236 x 216 outer, centred on the screen.
e2e_expect_geometry "$options" $(((E2E_SCREEN_W - 236) / 2 + E2E_FRAME_SIDE)) \
    $(((E2E_SCREEN_H - 216) / 2 + E2E_FRAME_TOP)) 228 189 "options window"
e2e_screenshot "$options" screen-options-window
# On its first showing the start number field has the focus with its text
# selected, so typing replaces it.
e2e_type "$options" 7
e2e_convert_ok "$options"
e2e_save "$out/extended.txt"
e2e_expect_file "$out/extended.txt" "$want/extended.txt" "extended playlist with CR LF"

# ---- Polish names ---------------------------------------------------------------------
e2e_load "$in/polish.m3u"
e2e_open_options
e2e_enter_start_number "$found_window" 1
e2e_convert_ok "$found_window"
e2e_screenshot "$MAIN" screen-main-window
e2e_save "$out/polish.txt"
e2e_expect_file "$out/polish.txt" "$want/polish.txt" "Polish names in Windows-1250"

# ---- Ctrl-Z, saved under a name without an extension -------------------------------
e2e_load "$in/ctrl-z.m3u"
e2e_open_options
e2e_enter_start_number "$found_window" 10
e2e_convert_ok "$found_window"
e2e_save "$out/ctrl-z"
[[ -e "$out/ctrl-z" ]] && e2e_fail "the list was saved without the .txt extension"
e2e_expect_file "$out/ctrl-z.txt" "$want/ctrl-z.txt" "Ctrl-Z in the middle, .txt added"

# ---- Ten thousand entries, saved over a longer file that is there ------------------
head -c 1500000 /dev/zero | tr '\0' 'x' >"$out/large.txt"
e2e_load "$in/large.m3u"
e2e_open_options
e2e_enter_start_number "$found_window" 1
e2e_convert_ok "$found_window"
e2e_save "$out/large.txt"
e2e_expect_file "$out/large.txt" "$want/large.txt" "10,000 entries over an existing file"

e2e_pass
