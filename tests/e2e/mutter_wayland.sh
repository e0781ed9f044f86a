#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Korvatin on Wayland itself on GNOME's compositor, mutter, which draws no
# frames and offers its programs none (no xdg-decoration): there Qt would
# draw the frames, with a maximise button on every window. The main and
# About windows, which may not be maximised, draw their own title bar
# instead, with minimise and close only, above their client areas.
#
# Usage: mutter_wayland.sh /path/to/korvatin /path/to/grab_window
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/compositor.sh"

e2e_setup e2e_mutter_wayland "$@"
e2e_start_bus
e2e_start_mutter

e2e_launch_on_wayland

# The client area starts below the window's own title bar, as large as the
# frame that Qt draws.
forms=$E2E_SOURCE_ROOT/program
e2e_expect_control_at Korvatin Wczytaj... "$forms/List.form" Button1 \
    "$E2E_QT_FRAME_SIDE" "$E2E_QT_FRAME_TOP"
e2e_a11y_press Korvatin "O Programie..."
e2e_expect_control_at 'O Programie...' OK "$forms/O_Programie.form" Button1 \
    "$E2E_QT_FRAME_SIDE" "$E2E_QT_FRAME_TOP"
e2e_log "the main and About windows draw their own title bar on mutter"

e2e_a11y_press Korvatin Zamknij
e2e_expect_exit 0
e2e_log "PASS"
