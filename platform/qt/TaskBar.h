// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Keeps a window that belongs to another off the task bar and pager, so
// that the program has one entry there, or gives it an entry of its own
// while it is minimised on its own, so that the desktop can bring it back.
// Only an X11 desktop has the hint; elsewhere nothing changes. mutter
// refuses to minimise a window kept off the task bar, so there an owned
// window, minimised only with its main one, is never listed (X11Desktop.h).
// A hidden window is given it before each showing, since the window manager
// forgets it when a window is hidden; a shown one asks the window manager.
void SetOnTaskBar(QWidget *window, bool listed);
inline void KeepOffTaskBar(QWidget *window) {
    SetOnTaskBar(window, false);
}
