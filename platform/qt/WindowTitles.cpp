// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/WindowTitles.h"

#include "platform/qt/X11Atoms.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

xcb_connection_t *X11Connection() {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Latin-1 is WM_NAME's own encoding; a title beyond it goes as UTF-8, which
// the X libraries read back in any locale.
void WriteWmName(xcb_connection_t *connection, const QWidget &window) {
    const QString title = window.windowTitle();
    const bool latin1 =
        std::all_of(title.begin(), title.end(), [](QChar c) { return c.unicode() < 0x100; });
    const QByteArray bytes = latin1 ? title.toLatin1() : title.toUtf8();
    const xcb_atom_t type = latin1 ? xcb_atom_t{XCB_ATOM_STRING} : Atom(connection, "UTF8_STRING");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.internalWinId()), XCB_ATOM_WM_NAME, type,
                        8, static_cast<uint32_t>(bytes.size()), bytes.constData());
    xcb_flush(connection);
}

// Qt writes WM_NAME when it makes the native window and when the title
// changes; a window's show event comes after the first and before the
// window is mapped, its title change after the second.
class TitleWriter : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject *object, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::WindowTitleChange)
            return false;
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget || !widget->isWindow() || !widget->internalWinId())
            return false;
        if (xcb_connection_t *connection = X11Connection())
            WriteWmName(connection, *widget);
        return false;
    }
};

} // namespace

void KeepWindowTitlesReadable() {
    if (!X11Connection())
        return;
    // The application owns it.
    qApp->installEventFilter(new TitleWriter(qApp));
}
