// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Keeps a window that belongs to the main one off the task bar and pager,
// so that the program has one entry there. Only an X11 desktop has the
// hint; elsewhere nothing changes. Set before each showing, since the
// window manager forgets it when a window is hidden.
void KeepOffTaskBar(QWidget *window);
