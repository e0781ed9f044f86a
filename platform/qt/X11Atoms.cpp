// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/X11Atoms.h"

#include <cstdlib>
#include <cstring>

namespace {

// The reply to a property of at most 1024 values of any type.
xcb_get_property_reply_t *Property(xcb_connection_t *connection, xcb_window_t window,
                                   xcb_atom_t property) {
    // The limit counts 32-bit units, so an 8-bit text may bring up to 4096 bytes. As the type is
    // left open here, callers check what came back.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    return xcb_get_property_reply(connection, cookie, nullptr);
}

} // namespace

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// the request itself fails. Each call waits for the server.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_window_t RootOf(xcb_connection_t *connection, xcb_window_t window) {
    xcb_query_tree_reply_t *reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return root;
}

// Read from the setup data that the connection already holds, so the server is not asked and
// nothing is freed. It is the first screen's root.
xcb_window_t DefaultRoot(xcb_connection_t *connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::vector<uint32_t> Cardinals(xcb_connection_t *connection, xcb_window_t window,
                                xcb_atom_t property, xcb_atom_t type) {
    xcb_get_property_reply_t *reply = Property(connection, window, property);
    std::vector<uint32_t> values;
    // A property that is not set replies with format 0, and so gives an empty list, as a failed
    // request does.
    if (reply && reply->format == 32 && reply->type == type) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The length is in bytes: 16 of them make four values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

std::string Utf8Property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t *reply = Property(connection, window, property);
    std::string text;
    // Any type with 8-bit units is taken. The text is copied by its length, before the reply that
    // holds it is freed.
    if (reply && reply->format == 8) {
        const auto *data = static_cast<const char *>(xcb_get_property_value(reply));
        text.assign(data, static_cast<size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return text;
}
