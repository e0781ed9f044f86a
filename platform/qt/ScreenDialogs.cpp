// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ScreenDialogs.h"

#include "platform/files/FileNames.h"
#include "platform/qt/ChosenFileName.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/Wayland.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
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

class DialogsOnScreen : public DialogHost {
  public:
    void ShowMessageBox(const AnsiString &text, const AnsiString &caption,
                        MessageIcon icon) override {
        QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                        ToScreen(caption), ToScreen(text), QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        TieToOwner(&box, DialogOwner());
        // Centred on the screen once it has its size, whichever window is active.
        QMetaObject::invokeMethod(
            &box,
            [&box] {
                const QRect screen = box.screen()->availableGeometry();
                const QRect frame = box.frameGeometry();
                box.move(screen.center() - QPoint(frame.width() / 2, frame.height() / 2));
            },
            Qt::QueuedConnection);
        ExecInSight(box);
    }

    bool ChooseFile(FileDialogRequest &request) override {
        const bool save = request.kind == FileDialogRequest::Kind::Save;
        QFileDialog dialog;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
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
        TieToOwner(&dialog, DialogOwner());
        if (ExecInSight(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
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
