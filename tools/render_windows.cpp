// SPDX-License-Identifier: GPL-3.0-or-later

// Draws each window of the program offscreen and saves it as a PNG, so the
// README can show what the program looks like without a display.
#include "List.h"
#include "O_Programie.h"
#include "Pytanko.h"
#include "platform/TApplication.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

// The window inside a classic frame and caption bar, at its outer size, as
// a desktop would show it.
QImage Framed(TForm *form) {
    // Width and Height give the outer size, so the picture has room for the frame and caption that
    // are painted by hand around the grabbed contents.
    QImage image(form->Width, form->Height, QImage::Format_RGB32);
    image.fill(QColor(212, 208, 200));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawLine(1, 1, image.width() - 2, 1);
    painter.drawLine(1, 1, 1, image.height() - 2);
    painter.setPen(QColor(64, 64, 64));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its given size, so the 1
    // taken off keeps the right and bottom edges inside the image.
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    const QRect caption(TForm::FrameSide, TForm::FrameSide, form->ClientWidth, 18);
    QLinearGradient gradient(caption.topLeft(), caption.topRight());
    gradient.setColorAt(0, QColor(10, 36, 106));
    gradient.setColorAt(1, QColor(166, 202, 240));
    painter.fillRect(caption, gradient);
    QFont font = form->ReadyWidget()->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     form->ReadyWidget()->windowTitle());
    const char *const boxes[] = {"x", "_"}; // close box, then minimise
    for (int i = 0; i < 2; ++i) {
        // Boxes run leftwards from the caption's right end, 18 pixels apart: box 0 covers right-17
        // to right-2 and box 1 right-35 to right-20, leaving two pixels between them.
        const QRect box(caption.right() - 17 - i * 18, caption.top() + 2, 16, 14);
        painter.fillRect(box, QColor(212, 208, 200));
        painter.setPen(QColor(64, 64, 64));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, QString::fromLatin1(boxes[i]));
    }
    painter.drawImage(TForm::FrameSide, TForm::FrameTop, form->ReadyWidget()->grab().toImage());
    return image;
}

// Shows the form and lets Qt handle the pending events before Framed grabs it. The file format
// follows from the suffix of the name, and the folder must already exist, since nothing here
// creates it.
bool Save(TForm *form, const QDir &folder, const char *name) {
    form->Show();
    QApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!Framed(form).save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    // Qt chooses its platform plugin when the application object is constructed, so this has to
    // come first; the 1 replaces a value the caller has set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TApplication application;
    Application = &application;
    Application->Initialize();
    Application->Title = "Korvatin";
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    // The && chain stops at the first failure: later windows are not drawn, but pictures already
    // written stay.
    const bool saved = Save(Form1, folder, "main-window.png") &&
                       Save(Form2, folder, "about-window.png") &&
                       Save(Form3, folder, "options-window.png");
    return saved ? 0 : 1;
}
