// SPDX-License-Identifier: GPL-3.0-or-later

#include "OpenWindows.h"

#include <QApplication>

// Picks the visible ones out of Qt's list of top-level widgets, while Describe builds its text
// from a window's class name, object name and title.
std::vector<QWidget *> OpenWindows() {
    std::vector<QWidget *> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            open.push_back(widget);
    return open;
}

std::string Describe(const QWidget *window) {
    return std::string(window->metaObject()->className()) + " '" +
           window->objectName().toStdString() + "' titled '" + window->windowTitle().toStdString() +
           "'";
}
