// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ScreenDialogs.h"

#include "platform/files/FileNames.h"
#include "platform/qt/ChosenFileName.h"
#include "platform/qt/PolishFileList.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/Wayland.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <sys/stat.h>

namespace {

bool IsFolder(const AnsiString &name) {
    struct stat status {};
    return ::stat(NativeFileName(name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// "Description|*.ext|..." as Qt's name filters, "Description (*.ext)".
QStringList NameFilters(const AnsiString &filter) {
    const QStringList parts = ToScreen(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts[i];
        const QString &pattern = parts[i + 1];
        filters << (description.contains(QLatin1Char('(') + pattern + QLatin1Char(')'))
                        ? description
                        : description + QLatin1String(" (") + pattern + QLatin1Char(')'));
    }
    return filters;
}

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

// The title and the accepting button's text that a Polish desktop gives
// its own open and save dialogs; Qt's Polish save dialog says "Zachowaj".
void NameAsADesktopDoes(QFileDialog &dialog, bool save) {
    dialog.setWindowTitle(save ? QStringLiteral("Zapisz jako") : QStringLiteral("Otwórz"));
    if (save)
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Zapisz"));
}

// A file dialog belongs to the window that opened it, on X11 as on
// Wayland: the desktop keeps it above that window and with it.
void BelongToOwner(QDialog &dialog, QWidget *owner) {
    if (!owner)
        return;
    dialog.winId();
    owner->winId();
    dialog.windowHandle()->setTransientParent(owner->windowHandle());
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

class DialogsOnScreen : public DialogHost {
  public:
    void ShowMessageBox(const AnsiString &text, const AnsiString &caption,
                        MessageIcon icon) override {
        QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                        ToScreen(caption), ToScreen(text), QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        QWidget *owner = DialogOwner();
        TieToOwner(&box, owner);
        // Centred on the screen once it has its size, whichever window is active.
        QMetaObject::invokeMethod(
            &box,
            [&box] {
                const QRect screen = box.screen()->availableGeometry();
                const QRect frame = box.frameGeometry();
                box.move(screen.center() - QPoint(frame.width() / 2, frame.height() / 2));
            },
            Qt::QueuedConnection);
        ExecAndComeBack(box, owner);
    }

    bool ChooseFile(FileDialogRequest &request) override {
        const bool save = request.kind == FileDialogRequest::Kind::Save;
        QFileDialog dialog;
        // Qt's own dialog on every desktop, whatever theme is installed.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The dialog owns its list's model.
        dialog.setProxyModel(new PolishFileList);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        NameAsADesktopDoes(dialog, save);
        // The typed name of a file that does not exist is accepted, and an
        // existing one is replaced without a question.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(NameFilters(request.Filter));
        QString suffix = ToScreen(request.DefaultExt);
        if (suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        const QFileInfo current(ToScreen(request.FileName));
        Propose(dialog, current);
        dialog.setWindowModality(Qt::ApplicationModal);
        QWidget *owner = DialogOwner();
        BelongToOwner(dialog, owner);
        new KeptOnScreen(dialog, owner);
        if (ExecAndComeBack(dialog, owner) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString choice = dialog.selectedFiles().constFirst();
        lastFolder_ = QFileInfo(choice).absolutePath();
        // The proposed file accepted as it stands keeps its own name, even
        // where the dialog could only show it.
        if (!current.isAbsolute() || choice != current.filePath())
            request.FileName = ChosenFileName(choice);
        return true;
    }

  private:
    // The dialog starts with the name filled in, in the name's own folder
    // when it has one. A bare name starts in the folder of the last file
    // chosen in either dialog, where the system's dialogs, which move the
    // working folder there, would start; before any choice, in the working
    // folder itself.
    //
    // Qt cannot show a folder whose name is not UTF-8, and would start in
    // the working folder instead, where the proposed name is another file.
    // So the dialog starts in the nearest folder above it that it shows,
    // with the way down from there in front of the name, and accepting the
    // proposal still reaches the file in that folder.
    void Propose(QFileDialog &dialog, const QFileInfo &name) const {
        QString folder = name.isAbsolute() ? name.absolutePath() : lastFolder_;
        QString proposed = name.filePath().isEmpty() ? QString() : name.fileName();
        if (!folder.isEmpty() && !QFileInfo(folder).isDir() && IsFolder(ChosenFileName(folder))) {
            QString way;
            for (; !QFileInfo(folder).isDir(); folder = QFileInfo(folder).path())
                way = QFileInfo(folder).fileName() + QLatin1Char('/') + way;
            if (!proposed.isEmpty())
                proposed = way + proposed;
        }
        if (!folder.isEmpty())
            dialog.setDirectory(folder);
        if (!proposed.isEmpty())
            dialog.selectFile(proposed);
    }

    QString lastFolder_;
};

} // namespace

DialogHost &ScreenDialogs() {
    static DialogsOnScreen dialogs;
    return dialogs;
}
