// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ScreenDialogs.h"

#include "platform/files/FileNames.h"
#include "platform/qt/ChosenFileName.h"
#include "platform/qt/DialogWindows.h"
#include "platform/qt/PolishFileList.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/Wayland.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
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

// The title and the accepting button's text that a Polish desktop gives
// its own open and save dialogs; Qt's Polish save dialog says "Zachowaj".
void NameAsADesktopDoes(QFileDialog &dialog, bool save) {
    dialog.setWindowTitle(save ? QStringLiteral("Zapisz jako") : QStringLiteral("Otwórz"));
    if (save)
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Zapisz"));
}

class DialogsOnScreen : public DialogHost {
  public:
    void ShowMessageBox(const AnsiString &text, const AnsiString &caption,
                        MessageIcon icon) override {
        QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                        ToScreen(caption), ToScreen(text), QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        QWidget *owner = DialogOwner();
        BelongToOwner(box, owner);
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
        KeepOnScreen(dialog, owner);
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
