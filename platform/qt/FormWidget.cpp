// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/FormWidget.h"

#include "platform/qt/Wayland.h"

#include <QCloseEvent>
#include <QWindow>
#include <utility>

void FormWidget::closeEvent(QCloseEvent *event) {
    // The close box, the system menu and Alt+F4 all go through the form's
    // Close, which hides the window or ends the program.
    event->ignore();
    if (OnCloseRequested)
        Guarded(this, OnCloseRequested);
}

void FormWidget::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && OnWindowStateChanged)
        Guarded(this, OnWindowStateChanged);
}

bool FormWidget::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && OnActivated)
        Guarded(this, OnActivated);
    return handled;
}

// On X11 the window manager reports both ways, as window state changes.
void FormWidget::NoteMinimising() {
    if (!OnWayland())
        return;
    connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state == Qt::WindowMinimized)
            minimisedOutOfSight_ = true;
    });
}

bool FormWidget::TakeMinimisedOutOfSight() {
    return std::exchange(minimisedOutOfSight_, false);
}
