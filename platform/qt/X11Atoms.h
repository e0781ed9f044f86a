// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>
#include <xcb/xcb.h>

// Small synchronous reads of the X server's atoms and properties, for the
// window manager's hints that Qt does not set.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name);
xcb_window_t RootOf(xcb_connection_t *connection, xcb_window_t window);
xcb_window_t DefaultRoot(xcb_connection_t *connection);
// The property's 32-bit values when it has the type; none otherwise.
std::vector<uint32_t> Cardinals(xcb_connection_t *connection, xcb_window_t window,
                                xcb_atom_t property, xcb_atom_t type);
std::string Utf8Property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property);
