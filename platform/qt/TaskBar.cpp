// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/TaskBar.h"

#include "platform/qt/X11Atoms.h"
#include "platform/qt/X11Desktop.h"

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <vector>

namespace {

std::vector<xcb_atom_t> States(xcb_connection_t *connection, xcb_window_t window,
                               xcb_atom_t property) {
    return Cardinals(connection, window, property, XCB_ATOM_ATOM);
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
    // mutter minimises no window kept off the task bar, so there none is
    // ever minimised on its own, and none needs an entry to come back by.
    if (listed && OwnedWindowsAreTransient())
        return;
    xcb_connection_t *connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (window->isVisible())
        AskWindowManager(connection, id, listed);
    else
        WriteBeforeShowing(connection, id, listed);
    xcb_flush(connection);
}
