// SPDX-License-Identifier: GPL-3.0-or-later

// At home on the desktop: Qt's own texts speak Polish, as the program's
// captions do, whatever the user's locale (the file dialogs and the panes'
// right-click menu), and the windows name the program's menu entry.
#include "ModalAnswer.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TFileDialog.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/PaneWidget.h"
#include "platform/qt/QtTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// As UTF-8, for readable failures.
std::string Text(const QString &text) {
    return text.toStdString();
}

// The actions' texts without the shortcuts that follow a tab.
std::vector<std::string> ActionTexts(const QMenu &menu) {
    std::vector<std::string> texts;
    for (const QAction *action : menu.actions())
        if (!action->isSeparator())
            texts.push_back(Text(action->text().section(QLatin1Char('\t'), 0, 0)));
    return texts;
}

TEST(Desktop, PaneMenuIsPolish) {
    TestApplication app;
    TForm form{nullptr};
    TMemo memo{&form};
    auto *editor = dynamic_cast<PaneWidget *>(memo.ReadyWidget());
    ASSERT_NE(editor, nullptr);
    const std::unique_ptr<QMenu> menu(editor->CreateStandardContextMenu());
    EXPECT_EQ(ActionTexts(*menu),
              (std::vector<std::string>{"&Cofnij", "&Przywróć", "W&ytnij", "S&kopiuj", "&Wklej",
                                        "Usuń", "Zaznacz wszystko"}));
}

struct DialogTexts {
    std::string title;
    std::string lookIn;
    std::string fileName;
    std::string fileType;
    std::vector<std::string> buttons;
};

// Opens the layer's file dialog and notes its texts, then cancels it.
DialogTexts ShownTexts(TFileDialog &dialog) {
    DialogTexts seen;
    AnswerNextModal([&seen](QWidget *modal) {
        auto *shown = qobject_cast<QFileDialog *>(modal);
        if (!shown) {
            modal->close();
            return;
        }
        seen.title = Text(shown->windowTitle());
        for (auto [name, text] :
             {std::pair{"lookInLabel", &seen.lookIn}, std::pair{"fileNameLabel", &seen.fileName},
              std::pair{"fileTypeLabel", &seen.fileType}})
            if (const auto *label = shown->findChild<QLabel *>(name))
                *text = Text(label->text());
        if (const auto *box = shown->findChild<QDialogButtonBox *>("buttonBox"))
            for (const QAbstractButton *button : box->buttons())
                seen.buttons.push_back(Text(button->text()));
        shown->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    return seen;
}

TEST(Desktop, FileDialogsArePolish) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TestApplication app;
    TForm form{nullptr};
    TOpenDialog open{&form};
    TSaveDialog save{&form};
    const struct {
        TFileDialog *dialog;
        std::string title;
        std::string accept;
    } rows[] = {
        {&open, "Otwórz", "&Otwórz"},
        {&save, "Zapisz jako", "&Zapisz"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        const DialogTexts seen = ShownTexts(*row.dialog);
        EXPECT_EQ(seen.title, row.title);
        EXPECT_EQ(seen.lookIn, "Szukaj w:");
        EXPECT_EQ(seen.fileName, "Nazwa &pliku:");
        EXPECT_EQ(seen.fileType, "Pliki rodzaju:");
        EXPECT_EQ(seen.buttons, (std::vector<std::string>{row.accept, "Anuluj"}));
    }
}

// Without a readable catalogue nothing is installed and nothing fails: the
// texts are then Qt's English ones.
TEST(Desktop, MissingCatalogueInstallsNothing) {
    TempFolder empty;
    TempFolder broken;
    broken.Write("qtbase_pl.qm", "not a catalogue");
    for (const TempFolder *folder : {&empty, &broken}) {
        SCOPED_TRACE(folder->Path(""));
        EXPECT_FALSE(InstallPolishQtTexts(QString::fromStdString(folder->Path(""))));
    }
    EXPECT_TRUE(InstallPolishQtTexts(QtTranslationsFolder()));
}

// The desktop matches windows to the menu entry by its file name (the
// Wayland application id), so the name the layer gives must be that of the
// entry that is installed.
TEST(Desktop, WindowsNameTheMenuEntry) {
    TestApplication app;
    const QString entry = QGuiApplication::desktopFileName();
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(KORVATIN_PACKAGING "/") + entry + ".desktop"))
        << Text(entry);
}

} // namespace
