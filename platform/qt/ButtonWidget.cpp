// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ButtonWidget.h"

#include "platform/qt/Guarded.h"

#include <QKeyEvent>

// Turns a plain Enter into a click and passes other keys to QPushButton, all within Guarded.
void ButtonWidget::keyPressEvent(QKeyEvent *event) {
    Guarded(this, [&] {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, which this mask drops; otherwise it would not
        // count as unmodified below.
        const Qt::KeyboardModifiers held =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (enter && held == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    });
}
