// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/X11Desktop.h"

#include "platform/qt/X11Atoms.h"

#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Learns which window manager runs, ties a window to its owner and measures the frame around a
// window, all over the connection that Qt already holds. Each public function begins by fetching
// that connection and gives up at once where there is none. The name and the frame both depend on
// the check window found through the root window. The name is settled once for the whole run,
// while the frame is asked for at each call, which may block for about half a second.
xcb_connection_t *X11Connection() {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window that a window manager names itself on (EWMH), or none.
xcb_window_t WindowManagerCheck(xcb_connection_t *connection, xcb_window_t root) {
    const std::vector<uint32_t> check =
        Cardinals(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    return check.empty() ? xcb_window_t{XCB_WINDOW_NONE} : check.front();
}

std::string WindowManagerName(xcb_connection_t *connection) {
    const xcb_window_t check = WindowManagerCheck(connection, DefaultRoot(connection));
    if (check == XCB_WINDOW_NONE)
        return {};
    return Utf8Property(connection, check, Atom(connection, "_NET_WM_NAME"));
}

} // namespace

bool OwnedWindowsAreTransient() {
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return false;
    // Asked once: the window manager of a session does not change under it.
    static const bool mutter = [connection] {
        // With no check window or no name this is empty and matches neither, and that answer is
        // kept too. A call made without a connection returns earlier and settles nothing.
        const std::string name = WindowManagerName(connection);
        return name == "GNOME Shell" || name.starts_with("Mutter");
    }();
    return mutter;
}

void MakeTransientFor(QWidget *window, QWidget *owner) {
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    const auto owner_id = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &owner_id);
    xcb_flush(connection);
}

std::optional<QMargins> WindowManagerFrame(QWidget *window) {
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = DefaultRoot(connection);
    // With nobody to answer, the loop below would only wait out its whole time.
    if (WindowManagerCheck(connection, root) == XCB_WINDOW_NONE)
        return std::nullopt;
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    // Sent to the root with these masks, the request reaches the window manager, which listens
    // there for redirected requests.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(connection);
    // The answer is a property on the window; a window manager that does
    // not give it soon is taken to draw the standard frame.
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 500ms;
    for (;;) {
        // The property lists left, right, top, bottom, but QMargins takes left, top, right,
        // bottom, hence the order 0, 2, 1, 3: values 1, 1, 30, 2 give a top of 30. Any other count
        // means no answer yet.
        const std::vector<uint32_t> frame = Cardinals(connection, id, extents, XCB_ATOM_CARDINAL);
        if (frame.size() == 4)
            return QMargins(static_cast<int>(frame[0]), static_cast<int>(frame[2]),
                            static_cast<int>(frame[1]), static_cast<int>(frame[3]));
        // Checked after the read, so the property is read at least once, and once more after the
        // last sleep.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
}
