#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole road with the screen reader of Linux desktops, Orca, as a blind
# user takes it: from the keyboard, each step taken once Orca has said what
# came up. Orca runs with speech, sound and braille off and writes what
# it would say to its debug log, which the test reads: the main window and
# Load, the open dialog and the path typed into it, Convert, the options
# window with the start number, Up and the number after it, OK and the
# closing message, Save list, the save dialog, the list saved, and the list
# pane's menu, announced by its name and then its first item as it opens,
# and closed over the main window, which Orca does not announce again.
#
# Orca runs here as CI runs it, and needs nothing CI lacks: as root (Orca
# does not mind), on the test's own X server, its own accessibility bus, and
# no sound card (speech and sound are off, so neither speech-dispatcher nor
# GStreamer is started). Under a window manager (openbox), as on a desktop:
# under a bare X server Qt makes the main window active again as a menu
# opens, and Orca then announces the frame over the menu's first item. It
# refuses to start while another Orca of the same user runs (it looks with
# pgrep), so where the system lets it, it gets process namespaces of its
# own, where it sees only itself, and tests can run side by side. A chroot
# allows no user namespace, and its root, which is no mount point, no
# /proc of Orca's own: there Orca runs as it is, the only one.
#
# Usage: screen_reader.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup e2e_screen_reader "$@"
for tool in orca openbox; do
    command -v "$tool" >/dev/null || e2e_fail "'$tool' is not installed; run scripts/setup.sh test"
done
e2e_start_display
e2e_start_bus
e2e_start_window_manager

printf 'C:\\Muzyka\\Jeden.mp3\r\nC:\\Muzyka\\Dwa.mp3\r\n' >"$workdir/list.m3u"
printf '2. Jeden\r\n3. Dwa\r\n' >"$workdir/expected.txt"

# ---- Orca ----------------------------------------------------------------------------

prefs=$workdir/orca
mkdir -p "$prefs" || e2e_fail "cannot make $prefs"
cat >"$prefs/user-settings.conf" <<'JSON' || e2e_fail "cannot write Orca's settings"
{
  "general": {"enableSpeech": false, "enableSound": false, "enableBraille": false,
              "enableBrailleMonitor": false, "enableSpeechMonitor": false},
  "profiles": {"default": {"profile": ["Default", "default"], "enableSpeech": false,
                           "enableSound": false, "enableBraille": false}},
  "pronunciations": {},
  "keybindings": {}
}
JSON
# Orca writes its log through a buffer, which a test waiting on a line
# would wait on: these customizations, which Orca runs as it starts, make
# it write a line at a time.
cat >"$prefs/orca-customizations.py" <<'PYTHON' || e2e_fail "cannot write Orca's customizations"
import orca.debug

if orca.debug.debugFile:
    orca.debug.debugFile.flush()
    orca.debug.debugFile = open(orca.debug.debugFile.name, "a", buffering=1, encoding="utf-8")
PYTHON

said=$workdir/orca.log
e2e_start_app
# Orca's own messages in English; the program's names stay Polish.
alone=()
for namespaces in "--user --map-root-user --pid" "--pid"; do
    # shellcheck disable=SC2086 # the options are words without spaces
    if unshare $namespaces --fork --kill-child --mount-proc true 2>/dev/null; then
        read -ra alone <<<"unshare $namespaces --fork --kill-child --mount-proc"
        break
    fi
done
AT_SPI_BUS_ADDRESS=$a11y_bus LANG=C.UTF-8 LANGUAGE='' "${alone[@]}" \
    orca --user-prefs "$prefs" --debug-file "$said" >"$workdir/orca.out" 2>&1 &
e2e_helper_pids+=($!)

# Waits until Orca, after the first SKIP lines of its log, says something
# that matches the extended regular expression: orca_says SKIP REGEX WHAT.
# On a busy machine Orca takes its time, to start above all.
orca_says() {
    e2e_wait_heard "$said" "$1" "SPEECH OUTPUT: '$2'" "'$3' from Orca" 60
    e2e_log "Orca: $3"
}
mark() { mark=$(e2e_heard_count "$said"); }

mark=0
orca_says "$mark" 'Korvatin frame\.' "Korvatin frame"
orca_says "$mark" 'Wczytaj\.\.\. push button\.' "Wczytaj... push button"

# ---- Load ------------------------------------------------------------------------------
# Space presses the focused button; the dialog comes up with its file name
# field focused, and once Orca has said so the path is typed.
mark
e2e_key "$MAIN" space
e2e_wait_window "^$E2E_OPEN_TITLE\$"
dialog=$found_window
orca_says "$mark" "$E2E_OPEN_TITLE dialog\\." "the open dialog"
orca_says "$mark" 'Nazwa pliku: text\.' "its file name field"
in_dialog=$heard_at
e2e_type "$dialog" "$workdir/list.m3u"
e2e_key "$dialog" Return
e2e_wait_gone "$dialog"
# The main window is active again, with the focus where it was. Orca says
# the button again, unless the button was already focused when it took in
# the window's activation: then it holds the button as its focus already and
# says only the window.
e2e_wait_heard "$said" "$in_dialog" \
    "SPEECH OUTPUT: 'Wczytaj\\.\\.\\. push button\\.'|locusOfFocus: \\[push button [|] Wczytaj\\.\\.\\.\\]" \
    "Wczytaj..., back in the main window, from Orca" 60
e2e_log "Orca: Wczytaj..., back in the main window (${heard_line##*- })"

# ---- Convert -------------------------------------------------------------------------
mark
e2e_key "$MAIN" Tab
orca_says "$mark" 'Konwertuj push button\.' "Konwertuj, after Tab"
mark
e2e_key "$MAIN" space
e2e_wait_window '^Opcje konwertowania$'
options=$found_window
orca_says "$mark" 'Opcje konwertowania dialog.*' "the options window"
orca_says "$mark" 'Liczba, od której zacząć odliczanie 1 spin button\.' \
    "the start-number field with its number, 1"
mark
e2e_key "$options" Up
orca_says "$mark" '2' "2, the number after Up"
mark
e2e_key "$options" Tab
orca_says "$mark" 'OK push button\.' "OK push button"
mark
e2e_key "$options" space
e2e_wait_window '^Korvatin$' "$MAIN"
box=$found_window
orca_says "$mark" 'alert Korvatin\.' "the message box"
orca_says "$mark" '>> Skończyłem swoją robotę <<' "its message"
orca_says "$mark" 'OK push button\.' "its OK button"
mark
e2e_key "$box" Return
e2e_wait_gone "$box"
orca_says "$mark" 'Konwertuj push button\.' "Konwertuj push button, back in the main window"

# ---- Save list ---------------------------------------------------------------------
# From Konwertuj past the two panes to "Zapisz  listę...".
mark
e2e_key "$MAIN" Tab
orca_says "$mark" 'Playlista text\.' "the source pane"
mark
e2e_key "$MAIN" Tab
orca_says "$mark" 'Lista utworów text\.' "the list pane"
mark
e2e_key "$MAIN" Tab
orca_says "$mark" 'Zapisz +listę\.\.\. push button\.' "Zapisz  listę... push button"
mark
e2e_key "$MAIN" space
e2e_wait_window "^$E2E_SAVE_TITLE\$"
dialog=$found_window
orca_says "$mark" "$E2E_SAVE_TITLE dialog\\." "the save dialog"
orca_says "$mark" 'Nazwa pliku: text\.' "its file name field"
mark
e2e_key "$dialog" ctrl+a
e2e_type "$dialog" "$workdir/saved.txt"
e2e_key "$dialog" Return
e2e_wait_gone "$dialog"
orca_says "$mark" 'Zapisz +listę\.\.\. push button\.' "Zapisz  listę... push button, back in the main window"
e2e_expect_file "$workdir/saved.txt" "$workdir/expected.txt" "the list saved with Orca running"

# ---- The list pane's menu ------------------------------------------------------------
# Back to the list pane; Shift+F10 opens its menu, which takes the focus,
# named after the pane, and Orca announces it as it opens: the menu by its
# name, then its first item, with no key pressed in it. The main window
# stays active under the menu: Orca says nothing of it while the menu is
# open, and once Escape has closed the menu it announces the pane again.
mark
e2e_key "$MAIN" shift+Tab
orca_says "$mark" 'Lista utworów text\.' "the list pane again"
mark
opened=$mark
e2e_key "$MAIN" shift+F10
e2e_wait_heard "$said" "$mark" 'focus: for \[popup menu \| Lista utworów\]' \
    "the pane's menu taking the focus" 60
orca_says "$mark" 'Lista utworów popup menu\.' "the pane's menu, by its name, as it opens"
menu_said=$heard_at
orca_says "$mark" 'Cofnij.*' "Cofnij, the first item of the pane's menu"
((heard_at > menu_said)) || e2e_fail "Orca said the menu's first item before the menu"
mark
xdo key Escape
orca_says "$mark" 'Lista utworów text\.' "the list pane, once Escape has closed the menu"
frame=$(awk -v from="$opened" -v to="$heard_at" 'NR > from && NR < to && /SPEECH OUTPUT: .Korvatin frame/' "$said")
[[ -z "$frame" ]] || e2e_fail "Orca announced the main window again over its menu: $frame"
e2e_log "no word of the main window while its menu was open"

e2e_pass
