// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// What the window set needs where the program runs on Wayland itself.
bool OnWayland();

// Whether Qt draws the windows' frames: on Wayland, where the compositor
// draws none of its own. A compositor that draws them (KWin) offers them
// through xdg-decoration, and Qt then asks it for them; weston and GNOME's
// mutter offer none.
bool QtDrawsFrames();

// On Wayland a window belongs to another only through its transient
// parent: the compositor keeps it with that window, above it and, where the
// compositor does so, minimised with it and off the task bar. On X11 the
// window manager's hints do that (TaskBar.h) and no parent is set, so the
// main window may still cover the others as it always could there.
// Set before the window is shown: the parent goes to the compositor each
// time the window is mapped.
void TieToOwner(QWidget *window, QWidget *owner);

// The window that a dialog or message box opened now belongs to: the
// program's active window, or else its main window; null when none is shown.
QWidget *DialogOwner();
