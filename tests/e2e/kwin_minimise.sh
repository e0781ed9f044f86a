#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Korvatin on Wayland itself, on KWin, a compositor that keeps the windows
# that belong to another with it. KWin has the About window as belonging to
# the main window (its transient parent). Minimising the main window, as a
# task bar does, minimises the About window with it; a click on the task-bar
# entry brings both back, the main window active. The About window
# minimised on its own stays on the task bar and the window switcher, where
# KWin brings it back from. KWin draws the frames, offered to the program
# through xdg-decoration: the main and About windows draw no title bar of
# their own there, and KWin's frame has no maximise action for them.
#
# Usage: kwin_minimise.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/compositor.sh"

e2e_setup e2e_kwin_minimise "$@"
e2e_start_bus
e2e_start_kwin

e2e_launch_on_wayland
# title|minimised|transient for|active
e2e_wait_kwin_window Korvatin 'false||true' "the main window at the start"

e2e_a11y_press Korvatin "O Programie..."
e2e_wait_kwin_window 'O Programie...' 'false|Korvatin|true' "the About window, once shown"
e2e_kwin_script "for (const w of workspace.clientList())
    if (w.pid == $app_pid) print(w.caption + '|' + w.skipTaskbar + '|' + w.skipSwitcher);"
grep -qxF 'O Programie...|false|false' <<<"$kwin_output" ||
    e2e_fail "the About window is left off the task bar or the switcher:"$'\n'"$kwin_output"
e2e_log "KWin has the About window as the main window's"

# Each window's surface is its client area alone, with its controls at
# their places; KWin's frame stands around it and offers no maximising.
forms=$E2E_SOURCE_ROOT/program
e2e_expect_control_at Korvatin Wczytaj... "$forms/List.form" Button1 0 0
e2e_expect_control_at 'O Programie...' OK "$forms/O_Programie.form" Button1 0 0
e2e_kwin_script "for (const w of workspace.clientList()) {
    if (w.pid != $app_pid) continue;
    const frame = w.frameGeometry, surface = w.bufferGeometry;
    print(w.caption + '|' + surface.width + 'x' + surface.height + '|'
          + (frame.height > surface.height) + '|' + w.maximizable);
}"
for want in 'Korvatin|672x508|true|false' 'O Programie...|523x347|true|false'; do
    grep -qxF "$want" <<<"$kwin_output" ||
        e2e_fail "KWin has not '$want' (title|surface|framed|maximisable) but:"$'\n'"$kwin_output"
done
e2e_log "KWin frames the main and About windows, with no title bar of the program's and no maximising"

e2e_kwin_minimise Korvatin true
e2e_wait_kwin_window Korvatin 'true||false' "the minimised main window"
e2e_wait_kwin_window 'O Programie...' 'true|Korvatin|false' \
    "the About window, once the main window is minimised"
e2e_log "minimising the main window minimised the About window"

e2e_kwin_activate Korvatin
e2e_wait_kwin_window 'O Programie...' 'false|Korvatin|false' \
    "the About window, once the main window is restored"
e2e_wait_kwin_window Korvatin 'false||true' "the restored main window"
e2e_log "restoring the main window brought the About window back, the main window active"

e2e_kwin_minimise 'O Programie...' true
e2e_wait_kwin_window 'O Programie...' 'true|Korvatin|false' "the About window, minimised alone"
e2e_wait_kwin_window Korvatin 'false||true' "the main window, with About minimised alone"
e2e_kwin_activate 'O Programie...'
e2e_wait_kwin_window 'O Programie...' 'false|Korvatin|true' "the About window, brought back"
e2e_log "the About window, minimised alone, came back from KWin's list of windows"

e2e_a11y_press Korvatin Zamknij
e2e_expect_exit 0
e2e_log "PASS"
