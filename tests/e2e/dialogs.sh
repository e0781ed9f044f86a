#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The file dialogs and message boxes on a GNOME desktop with Qt's GTK theme
# installed (qt6-gtk-platformtheme), under a window manager (openbox), on a
# small screen, with a screen reader following the focus:
# - both file dialogs are Qt's own, titled as a Polish desktop titles its
#   own, transient for the main window and inside the screen, also when
#   QT_QPA_PLATFORMTHEME names the GTK theme;
# - with a dialog or a message box open, the task bar lists the main window
#   alone;
# - the program is one application on the accessibility bus;
# - after each dialog and message box the main window is active again, with
#   the control that opened it focused, as the bus says and the screen
#   reader hears;
# - the run leaves no file in the home and configuration folders.
#
# Usage: dialogs.sh /path/to/korvatin /path/to/grab_window
E2E_SCREEN_W=800 E2E_SCREEN_H=600
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_dialogs "$@"
compgen -G "/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so" >/dev/null ||
    e2e_fail "Qt's GTK theme is not installed; run scripts/setup.sh test"
e2e_start_display
e2e_start_window_manager
e2e_start_bus

printf 'C:\\Muzyka\\Jeden.mp3\r\n' >"$workdir/list.m3u"
printf '1. Jeden\r\n' >"$workdir/expected.txt"
reader=$workdir/focus-reader.txt

# The screen reader, for the whole of one run of the program.
start_reader() {
    local limit
    AT_SPI_BUS_ADDRESS=$a11y_bus /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/focus_reader.py" \
        120 >"$reader" 2>"$workdir/focus-reader.log" &
    e2e_helper_pids+=($!)
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    until grep -qx ready "$reader"; do
        e2e_before "$limit" || e2e_fail "the screen reader did not start: $(cat "$workdir/focus-reader.log")"
        sleep 0.05
    done
}

# The applications on the accessibility bus, by name, one a line.
accessible_applications() {
    e2e_a11y_applications | cut -d' ' -f2-
}

expect_one_application() {
    local apps
    apps=$(accessible_applications)
    [[ "$apps" == korvatin ]] ||
        e2e_fail "$1: the accessibility bus lists the applications '${apps//$'\n'/, }', not korvatin alone"
}

# The file dialog WID, titled TITLE: transient for the main window, inside
# the screen, the only window besides the main one and kept off the task
# bar, and the program still one application on the bus.
check_file_dialog() {
    local title=$1 dialog=$2
    e2e_expect_file_dialog "$title" "$dialog"
    e2e_expect_one_entry "with the dialog '$title' open"
    expect_one_application "with the dialog '$title' open"
}

# After a dialog or a message box: the main window is active, the control
# NAME has the focus, and the screen reader heard it get there after line
# MARK of what it heard.
expect_back_at() {
    local name=$1 mark=$2 what=$3 limit
    e2e_settle
    e2e_wait_active "$MAIN" "the main window after $what"
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    until e2e_focused_control Korvatin && [[ "$focused_control" == "$name" ]]; do
        e2e_before "$limit" ||
            e2e_fail "after $what the focus is on '$focused_control', not '$name'"
        sleep 0.05
    done
    until tail -n +"$((mark + 1))" "$reader" | grep -qxF "focus|push button|$name"; do
        e2e_before "$limit" ||
            e2e_fail "after $what the screen reader did not hear the focus reach '$name': $(tail -n +"$((mark + 1))" "$reader" | tr '\n' ' ')"
        sleep 0.05
    done
    e2e_log "after $what the main window is active with '$name' focused"
}

heard() { wc -l <"$reader"; }

# Checks the dialog WID, titled TITLE, with the path typed into it, and
# sets mark to what the screen reader had heard just before it is accepted.
mark=
check_and_mark() {
    check_file_dialog "$1" "$2"
    mark=$(heard)
}
mark_heard() { mark=$(heard); }

# Closes the message box that is on the screen with Enter; sets mark.
answer_message_box() {
    local box
    e2e_wait_window '^Korvatin$' "$MAIN"
    box=$found_window
    e2e_message_text Korvatin
    e2e_log "message box: $message_text"
    e2e_expect_one_entry "with the message box open"
    mark=$(heard)
    e2e_key "$box" Return
    e2e_wait_gone "$box"
}

one_run() {
    e2e_log "---- $1"
    a11y_app=
    start_reader
    e2e_start_app
    expect_one_application "at the start"

    e2e_load "$workdir/list.m3u" check_and_mark "$E2E_OPEN_TITLE"
    expect_back_at "Wczytaj..." "$mark" "the open dialog"

    e2e_open_options
    e2e_click_control "$found_window" "$E2E_OPTIONS_FORM" Button1
    answer_message_box
    expect_back_at "Konwertuj" "$mark" "the message box at the end of the conversion"

    e2e_save "$workdir/list.txt" check_and_mark "$E2E_SAVE_TITLE"
    expect_back_at "Zapisz  listę..." "$mark" "the save dialog"
    e2e_expect_file "$workdir/list.txt" "$workdir/expected.txt" "the saved list"

    # An error, in a message box that comes right after the open dialog.
    e2e_press "$MAIN" "$E2E_LOAD"
    e2e_choose_file "$E2E_OPEN_TITLE" "$workdir/missing.m3u" mark_heard
    answer_message_box
    expect_back_at "Wczytaj..." "$mark" "the error message box"

    e2e_press "$MAIN" "$E2E_CLOSE"
    e2e_expect_exit 0
    kill "${e2e_helper_pids[-1]}" 2>/dev/null
    wait "${e2e_helper_pids[-1]}" 2>/dev/null

    local left
    left=$(find "$HOME" "$XDG_CONFIG_HOME" -mindepth 1)
    [[ -z "$left" ]] || e2e_fail "the run left files behind: ${left//$'\n'/ }"
    e2e_log "no file left in the home and configuration folders"
    rm -f "$workdir/list.txt"
}

export XDG_CURRENT_DESKTOP=GNOME
one_run "GNOME, with the GTK theme installed"
QT_QPA_PLATFORMTHEME=gtk3 one_run "GNOME, with the GTK theme named"

# Each run ended with the program, as e2e_pass would find it running.
e2e_log PASS
