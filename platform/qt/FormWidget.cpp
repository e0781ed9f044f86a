// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/FormWidget.h"

#include "platform/qt/Wayland.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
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
    const bool captionChanged =
        event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange;
    if (DrawsFrame && captionChanged)
        update(0, 0, width(), kDrawnFrame.top());
}

void FormWidget::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    if (!DrawsFrame)
        return;
    QPainter painter(this);
    PaintFrame(painter, *this);
}

// The title bar moves the window, as the compositor does it; its buttons
// act when released over the button they were pressed on.
void FormWidget::mousePressEvent(QMouseEvent *event) {
    const QPoint point = event->position().toPoint();
    if (!DrawsFrame || event->button() != Qt::LeftButton || !InTitleBar(point))
        return QWidget::mousePressEvent(event);
    pressed_ = TitleButtonAt(*this, point);
    if (pressed_ == TitleButton::None && windowHandle())
        windowHandle()->startSystemMove();
}

void FormWidget::mouseReleaseEvent(QMouseEvent *event) {
    const TitleButton pressed = std::exchange(pressed_, TitleButton::None);
    if (!DrawsFrame || event->button() != Qt::LeftButton || pressed == TitleButton::None ||
        TitleButtonAt(*this, event->position().toPoint()) != pressed)
        return QWidget::mouseReleaseEvent(event);
    if (pressed == TitleButton::Minimise)
        showMinimized();
    else
        close();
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
