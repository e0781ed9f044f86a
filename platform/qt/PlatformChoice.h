// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// The Qt platforms to try, in order, given what the user chose
// (QT_QPA_PLATFORM) and the displays there are (DISPLAY, WAYLAND_DISPLAY);
// empty leaves Qt's own choice. The user's choice stands. Otherwise an X
// server comes first, XWayland on a Wayland desktop too: there the windows
// keep their places and the window manager keeps them one set, which
// Wayland leaves to each compositor. Wayland itself serves where there is
// no X server, and where the X server cannot be reached.
std::string PreferredPlatforms(const char *chosen, const char *x11Display,
                               const char *waylandDisplay);

// Whether there is a display to show windows on, or a platform chosen that
// needs none.
bool HasDisplay(const char *chosen, const char *x11Display, const char *waylandDisplay);
