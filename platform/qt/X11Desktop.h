// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <optional>

class QWidget;

// What the program asks of an X11 window manager beyond Qt's own hints.
// Everywhere else these do nothing and know nothing.

// GNOME's window manager, mutter, keeps a window with its main one only by
// WM_TRANSIENT_FOR: there the owned windows are transient for the main
// window, which hides and shows them with it, besides being kept off the
// task bar.
bool OwnedWindowsAreTransient();
// Sets WM_TRANSIENT_FOR, which Qt gives only to dialogs and such, on a
// window that has its native window; the window manager reads it as the
// window is mapped.
void MakeTransientFor(QWidget *window, QWidget *owner);

// The frame that the window manager draws around the window, asked of it
// before the window is first shown (_NET_REQUEST_FRAME_EXTENTS); nothing
// where no window manager answers, or off X11.
std::optional<QMargins> WindowManagerFrame(QWidget *window);
