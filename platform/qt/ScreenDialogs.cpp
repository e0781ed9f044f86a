// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ScreenDialogs.h"

#include "platform/qt/ChosenFileName.h"
#include "platform/qt/ScreenText.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

namespace {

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

class DialogsOnScreen : public DialogHost {
  public:
    void ShowMessageBox(const AnsiString &text, const AnsiString &caption,
                        MessageIcon icon) override {
        QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                        ToScreen(caption), ToScreen(text), QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        // Centred on the screen once it has its size, whichever window is active.
        QMetaObject::invokeMethod(
            &box,
            [&box] {
                const QRect screen = box.screen()->availableGeometry();
                const QRect frame = box.frameGeometry();
                box.move(screen.center() - QPoint(frame.width() / 2, frame.height() / 2));
            },
            Qt::QueuedConnection);
        box.exec();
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
        if (!request.FileName.IsEmpty()) {
            if (current.isAbsolute())
                dialog.setDirectory(current.absolutePath());
            dialog.selectFile(current.fileName());
        }
        dialog.setWindowModality(Qt::ApplicationModal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString choice = dialog.selectedFiles().constFirst();
        // The proposed file accepted as it stands keeps its own name, even
        // where the dialog could only show it.
        if (!current.isAbsolute() || choice != current.filePath())
            request.FileName = ChosenFileName(choice);
        return true;
    }
};

} // namespace

DialogHost &ScreenDialogs() {
    static DialogsOnScreen dialogs;
    return dialogs;
}
