// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/TaskBar.h"

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Lists a window on the X11 task bar and pager or takes it off both, by way of _NET_WM_STATE.
// SetOnTaskBar is the entry and chooses by visibility: a hidden window has its property read,
// edited and written back, while a visible one has the change sent as a message to the root
// window. Both paths look up the atoms on each call and wait for the server's answers. A reply
// that fails is not reported but becomes a none atom, an empty list or a none window.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

std::vector<xcb_atom_t> States(xcb_connection_t *connection, xcb_window_t window,
                               xcb_atom_t property) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<xcb_atom_t> states;
    // A property the window does not have comes back as a reply with format 0 and no type, so this
    // test covers a missing list as well as a wrong one.
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        // The length is in bytes and an atom takes four: 12 bytes make 3 atoms. The copy must be
        // made before the reply is freed, as the data lies inside it.
        states.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return states;
}

xcb_window_t RootOf(xcb_connection_t *connection, xcb_window_t window) {
    xcb_query_tree_reply_t *reply =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return root;
}

struct TaskBarStates {
    xcb_atom_t property;
    std::array<xcb_atom_t, 2> skips;
};

TaskBarStates Atoms(xcb_connection_t *connection) {
    return {Atom(connection, "_NET_WM_STATE"),
            {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
             Atom(connection, "_NET_WM_STATE_SKIP_PAGER")}};
}

// The window manager reads _NET_WM_STATE when the window is mapped; Qt
// keeps hints it does not know of when it sets its own there.
void WriteBeforeShowing(xcb_connection_t *connection, xcb_window_t id, bool listed) {
    const TaskBarStates atoms = Atoms(connection);
    std::vector<xcb_atom_t> states = States(connection, id, atoms.property);
    // Erasing first keeps a repeated call from listing a hint twice, and other states stay as they
    // were. When unlisted, {A, taskbar} becomes {A, taskbar, pager}; when listed, it becomes {A}.
    for (const xcb_atom_t skip : atoms.skips) {
        std::erase(states, skip);
        if (!listed)
            states.push_back(skip);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms.property, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
}

// Once the window manager has the window, the property is its own: a
// change goes to it as a request on the root window.
void AskWindowManager(xcb_connection_t *connection, xcb_window_t id, bool listed) {
    const TaskBarStates atoms = Atoms(connection);
    constexpr uint32_t kRemove = 0, kAdd = 1, kFromApplication = 1;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = atoms.property;
    request.data.data32[0] = listed ? kRemove : kAdd;
    // One message has room for two states, so both hints change together.
    request.data.data32[1] = atoms.skips[0];
    request.data.data32[2] = atoms.skips[1];
    request.data.data32[3] = kFromApplication;
    xcb_send_event(connection, 0, RootOf(connection, id),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
}

} // namespace

void SetOnTaskBar(QWidget *window, bool listed) {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    // winId() creates the native window if there is none yet, so a window never shown can already
    // take the property.
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (window->isVisible())
        AskWindowManager(connection, id, listed);
    else
        WriteBeforeShowing(connection, id, listed);
    // Neither path ends in a request that waits for a reply, so the last one could otherwise stay
    // in xcb's output buffer.
    xcb_flush(connection);
}
