// Draws each window of the program offscreen and saves it as a PNG, so the
// README can show what the program looks like without a display.
#include "List.h"
#include "O_Programie.h"
#include "Pytanko.h"
#include "TApplication.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

bool Save(TForm *form, const QDir &folder, const char *name) {
    form->Show();
    QApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!form->Widget()->grab().save(path)) {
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
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    TApplication application;
    Application = &application;
    Application->Initialize();
    Application->Title = "Korvatin";
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
    const bool saved = Save(Form1, folder, "main-window.png") &&
                       Save(Form2, folder, "about-window.png") &&
                       Save(Form3, folder, "options-window.png");
    return saved ? 0 : 1;
}
