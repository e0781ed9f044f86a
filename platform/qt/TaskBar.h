// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Keeps a window that belongs to the main one off the task bar and pager,
// so that the program has one entry there, or gives it an entry of its own
// while it is minimised on its own, so that the desktop can bring it back.
// Only an X11 desktop has the hint; elsewhere nothing changes, and so on
// mutter, which keeps the window with its main one by its transient hint
// instead (X11Desktop.h). A hidden
// window is given it before each showing, since the window manager forgets
// it when a window is hidden; a shown one asks the window manager.
void SetOnTaskBar(QWidget *window, bool listed);
inline void KeepOffTaskBar(QWidget *window) {
    SetOnTaskBar(window, false);
}
