// SPDX-License-Identifier: GPL-3.0-or-later

// The least a Qt Widgets program does to show a window: what start_time
// holds the program's own start against.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(680, 535);
    window.show();
    return application.exec();
}
