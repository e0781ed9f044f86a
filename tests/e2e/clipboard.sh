#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clipboard between Korvatin and another program (xclip) on a real X
# server: what the other program reads is the selection at the moment it
# was copied, in UTF-8 with LF breaks, also after the pane has changed;
# the primary selection is what the mouse selected; a copy pasted into the
# other pane is saved byte for byte as it was loaded; another program's
# text is pasted with CR LF breaks, in Windows-1250, up to a NUL.
#
# Usage: clipboard.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_clipboard "$@"
command -v xclip >/dev/null || e2e_fail "xclip is not installed (scripts/setup.sh test)"
e2e_start_display
e2e_start_bus

# Windows-1250 with Polish letters, the euro sign and a byte of each upper
# half's end; CR LF breaks, as a player writes them. Long enough (some
# 500 KB) that the copy reads the pane's own store instead of a copy.
{
    printf 'C:\\Muzyka\\Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1 \x80 \xff.mp3\r\n'
    for ((i = 0; i < 8000; i++)); do
        printf 'C:\\Muzyka\\Wykonawca %05d\\Utw\xf3r %05d \xbf\xf3\xb3w \x80 \x84.mp3\r\n' "$i" "$i"
    done
} >"$workdir/list.m3u"
printf 'C:\\Inna\\Lista.mp3\r\n' >"$workdir/other.m3u"
iconv -f CP1250 -t UTF-8 "$workdir/list.m3u" | tr -d '\r' >"$workdir/expected-utf8.txt" ||
    e2e_fail "iconv could not convert the playlist"
head -n 1 "$workdir/expected-utf8.txt" >"$workdir/expected-line.txt"

e2e_start_app
e2e_load "$workdir/list.m3u"

# Reads the selection named (clipboard or primary) as another program does,
# in the target given, into FILE.
read_selection() {
    local selection=$1 file=$2 target=${3:-UTF8_STRING}
    timeout 10 xclip -o -selection "$selection" -t "$target" >"$file" 2>"$workdir/xclip.log" ||
        e2e_fail "xclip could not read the $selection selection as $target: $(cat "$workdir/xclip.log")"
}

e2e_control_centre "$E2E_MAIN_FORM" Memo1
read -r source_x source_y <<<"$control_centre"
e2e_control_centre "$E2E_MAIN_FORM" Memo2
read -r list_x list_y <<<"$control_centre"

# Copied, then the pane changed, and then given another text: the other
# program still reads what was copied, in every text target it is offered.
e2e_click "$MAIN" "$source_x" "$source_y"
e2e_key "$MAIN" ctrl+a ctrl+c
e2e_type "$MAIN" x
e2e_load "$workdir/other.m3u"
e2e_settle
timeout 10 xclip -o -selection clipboard -t TARGETS >"$workdir/targets.txt" 2>&1 ||
    e2e_fail "xclip could not read the targets: $(cat "$workdir/targets.txt")"
for target in UTF8_STRING text/plain 'text/plain;charset=utf-8'; do
    grep -qxF "$target" "$workdir/targets.txt" ||
        e2e_fail "the clipboard does not offer $target: $(tr '\n' ' ' <"$workdir/targets.txt")"
    read_selection clipboard "$workdir/read.txt" "$target"
    e2e_expect_file "$workdir/read.txt" "$workdir/expected-utf8.txt" "the copy read as $target"
done

# The mouse's selection is the primary selection: a triple click takes the
# first line with its break.
e2e_load "$workdir/list.m3u"
# A conversion makes a list, which Save needs; pastes replace it below.
e2e_open_options
e2e_convert_ok "$found_window"
e2e_click "$MAIN" "$source_x" "$source_y"
xdo key ctrl+Home || e2e_fail "xdotool could not press ctrl+Home"
e2e_settle
IFS=' ' read -r caret_x caret_y < <(
    e2e_control_box "$E2E_MAIN_FORM" Memo1
    read -r left top _ _ <<<"$control_box"
    echo $((left + 20)) $((top + 10))
)
xdo mousemove --window "$MAIN" "$caret_x" "$caret_y" || e2e_fail "xdotool could not move the pointer"
xdo click --repeat 3 --delay 60 1 || e2e_fail "xdotool could not click"
e2e_settle
read_selection primary "$workdir/primary.txt"
e2e_expect_file "$workdir/primary.txt" "$workdir/expected-line.txt" "the primary selection"

# The pane's own copy pasted into the list pane, then saved: the bytes loaded.
e2e_click "$MAIN" "$source_x" "$source_y"
e2e_key "$MAIN" ctrl+a ctrl+c
e2e_click "$MAIN" "$list_x" "$list_y"
e2e_key "$MAIN" ctrl+a ctrl+v
e2e_settle
e2e_save "$workdir/own.txt"
e2e_expect_file "$workdir/own.txt" "$workdir/list.m3u" "the pane's copy pasted and saved"

# Another program's text: its breaks become CR LF, a NUL ends it.
printf 'jeden\ndwa\r\ntrzy\rcztery \xc5\xbc\000reszta' >"$workdir/other.txt"
printf 'jeden\r\ndwa\r\ntrzy\r\ncztery \xbf' >"$workdir/expected-other.txt"
xclip -quiet -selection clipboard -i "$workdir/other.txt" >"$workdir/xclip-in.log" 2>&1 &
e2e_helper_pids+=($!)
limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
until timeout 5 xclip -o -selection clipboard 2>/dev/null | cmp -s - "$workdir/other.txt"; do
    e2e_before "$limit" || e2e_fail "xclip did not offer its text"
    sleep 0.05
done
e2e_click "$MAIN" "$list_x" "$list_y"
e2e_key "$MAIN" ctrl+a ctrl+v
e2e_settle
e2e_save "$workdir/other-pasted.txt"
e2e_expect_file "$workdir/other-pasted.txt" "$workdir/expected-other.txt" "another program's text pasted"

e2e_pass
