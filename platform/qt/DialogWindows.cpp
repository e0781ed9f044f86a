// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/DialogWindows.h"

#include "platform/qt/TaskBar.h"
#include "platform/qt/Wayland.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

// On Wayland a dialog's own minimise button would hide it where the
// program can never bring it back, while the program waits for its answer:
// it is shown again at once.
int ExecInSight(QDialog &dialog) {
    if (!OnWayland())
        return dialog.exec();
    dialog.winId();
    bool minimised = false;
    QObject::connect(dialog.windowHandle(), &QWindow::windowStateChanged, &dialog,
                     [&dialog, &minimised](Qt::WindowState state) {
                         if (state != Qt::WindowMinimized)
                             return;
                         minimised = true;
                         QMetaObject::invokeMethod(&dialog, &QDialog::hide, Qt::QueuedConnection);
                     });
    int result = QDialog::Rejected;
    do {
        minimised = false;
        result = dialog.exec();
    } while (minimised);
    return result;
}

// Inside the screen's free area, frame and all, and no bigger than it.
void FitOnScreen(QDialog &dialog, const QMargins &frame) {
    const QRect room = dialog.screen()->availableGeometry() - frame;
    QRect client = dialog.geometry();
    client.setSize(client.size().boundedTo(room.size()));
    client.moveLeft(std::clamp(client.left(), room.left(), room.right() + 1 - client.width()));
    client.moveTop(std::clamp(client.top(), room.top(), room.bottom() + 1 - client.height()));
    if (client != dialog.geometry())
        dialog.setGeometry(client);
}

// Fits the dialog to the screen before it is shown, with the frame the
// desktop gave its owner, and again once it is on the screen with its own
// frame, which the desktop tells only then (a dialog that can be resized
// has handles its owner may lack).
class KeptOnScreen : public QObject {
  public:
    KeptOnScreen(QDialog &dialog, const QWidget *owner) : QObject(&dialog), dialog_(dialog) {
        // Only its size: a dialog moved before it is shown is not placed
        // over its owner.
        if (owner) {
            const QRect room =
                dialog.screen()->availableGeometry() - owner->windowHandle()->frameMargins();
            dialog.resize(dialog.size().boundedTo(room.size()));
        }
        dialog.winId();
        dialog.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject *window, QEvent *event) override {
        if (event->type() == QEvent::Expose && dialog_.windowHandle()->isExposed()) {
            window->removeEventFilter(this);
            FitOnScreen(dialog_, dialog_.windowHandle()->frameMargins());
        }
        return false;
    }

  private:
    QDialog &dialog_;
};

} // namespace

// The window that opened a dialog is active again once the dialog closes,
// with the control that had the focus. Left to Qt and the window manager,
// the focus can stay nowhere, and a screen reader then says nothing: where
// the window manager gives the window the focus while the closing dialog
// still blocks it (as a screen reader's questions make likelier), Qt's
// widgets never take the window as active, and asking the window manager
// again changes nothing, since the window has the focus already.
int ExecAndComeBack(QDialog &dialog, QWidget *owner) {
    const QPointer<QWidget> window(owner);
    const QPointer<QWidget> control(owner ? owner->focusWidget() : nullptr);
    const int result = ExecInSight(dialog);
    if (!window || !window->isVisible())
        return result;
    if (control && control->isVisible() && control->isEnabled())
        control->setFocus(Qt::ActiveWindowFocusReason);
    if (QGuiApplication::focusWindow() == window->windowHandle() &&
        QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    else
        window->activateWindow();
    return result;
}

// A dialog belongs to the window that opened it, on X11 as on Wayland: the
// desktop keeps it above that window and with it, and minimising it takes
// that window along. Qt would make a message box transient for the program
// as a whole, which mutter reads as a window of its own, with its own
// task-bar entry, and which openbox would minimise alone.
void BelongToOwner(QDialog &dialog, QWidget *owner) {
    if (!owner)
        return;
    dialog.winId();
    owner->winId();
    dialog.windowHandle()->setTransientParent(owner->windowHandle());
    KeepOffTaskBar(&dialog);
}

void KeepOnScreen(QDialog &dialog, const QWidget *owner) {
    // The dialog owns it.
    new KeptOnScreen(dialog, owner);
}
