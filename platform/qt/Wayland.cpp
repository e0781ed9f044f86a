// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/Wayland.h"

#include "platform/qt/FormWidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

// Tells whether Qt runs on Wayland and, only there, ties a window to its owner; DialogOwner looks
// for a visible owner, and the null it may return makes TieToOwner do nothing.
bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void TieToOwner(QWidget *window, QWidget *owner) {
    if (!owner || !OnWayland())
        return;
    // windowHandle() is null until the native window exists; winId() creates it for both widgets.
    window->winId();
    owner->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
}

QWidget *DialogOwner() {
    QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *form = dynamic_cast<FormWidget *>(window);
        if (form && form->isVisible() && form->IsMainWindow)
            return form;
    }
    return nullptr;
}
