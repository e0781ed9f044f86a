// SPDX-License-Identifier: GPL-3.0-or-later

// The file dialogs as the user meets them: Qt's own dialog, a name typed
// into its file-name field, Enter.
#include "List.h"
#include "ModalAnswer.h"
#include "O_Programie.h"
#include "Pytanko.h"
#include "Qt.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "platform/files/FileNames.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class RealFileDialog : public ::testing::Test {
  protected:
    RealFileDialog() {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        app->CreateForm(Form1);
        app->CreateForm(Form2);
        app->CreateForm(Form3);
    }
    ~RealFileDialog() override { app->DestroyForms(); }

    // Types the name into the next file dialog and presses Enter; notes
    // what the dialog offered.
    void TypeIntoNextDialog(const std::string &name, std::function<void()> then = {}) {
        AnswerNextModal([this, name, then](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            offered = dialog->nameFilters();
            proposed = dialog->selectedFiles().value(0);
            startedIn = dialog->directory().absolutePath().toStdString();
            auto *field = dialog->findChild<QLineEdit *>("fileNameEdit");
            ASSERT_NE(field, nullptr);
            // Typed as a person types: into the focused field, which
            // drops the file the dialog had selected. An empty name accepts
            // what the dialog proposes.
            QApplication::setActiveWindow(dialog);
            field->setFocus();
            if (!name.empty())
                field->setText(QString::fromStdString(name));
            QTest::keyClick(field, Qt::Key_Return);
            if (then)
                then();
        });
    }

    ProgramApplication app;
    TempFolder folder;
    QStringList offered;
    QString proposed;
    std::string startedIn;
};

TEST_F(RealFileDialog, LoadTakesATypedPath) {
    const std::string path = folder.Write("Lista.m3u", "C:\\a.mp3\r\n");
    TypeIntoNextDialog(path);
    Form1->Button1->Click();
    EXPECT_EQ(offered, QStringList{"Winamp Play List (*.m3u)"});
    EXPECT_EQ(Form1->OpenDialog1->FileName, AnsiString(path));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("C:\\a.mp3\r\n"));
    EXPECT_TRUE(Form1->Button2->Enabled);
}

TEST_F(RealFileDialog, SaveProposesListkaAddsTheExtensionAndReplacesWithoutAsking) {
    folder.Write("moja.txt", "old content");
    Form1->Memo2->Lines->Text = "1. a\r\n";
    Form1->Button3->Enabled = true;
    TypeIntoNextDialog(folder.Path("moja"));
    Form1->Button3->Click();
    EXPECT_EQ(offered, QStringList{"Plik tekstowy (*.txt)"});
    EXPECT_TRUE(proposed.endsWith("/Listka.txt")) << proposed.toStdString();
    EXPECT_EQ(Form1->SaveDialog1->FileName, AnsiString(folder.Path("moja.txt")));
    EXPECT_EQ(TempFolder::Read(folder.Path("moja.txt")), "1. a\r\n");
}

// A bare name is saved where the playlist was chosen: the save dialog starts
// in the folder of the last file chosen in either dialog.
TEST_F(RealFileDialog, SaveStartsWhereThePlaylistWasChosen) {
    const std::string elsewhere = folder.Path("Playlisty");
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    const std::string playlist = TempFolder::WriteAt(elsewhere + "/a.m3u", "C:\\a.mp3\r\n");
    TypeIntoNextDialog(playlist);
    Form1->Button1->Click();
    ASSERT_EQ(Form1->OpenDialog1->FileName, AnsiString(playlist));

    Form1->Memo2->Lines->Text = "1. a\r\n";
    Form1->Button3->Enabled = true;
    TypeIntoNextDialog("lista");
    Form1->Button3->Click();
    EXPECT_EQ(startedIn, elsewhere);
    EXPECT_EQ(TempFolder::Read(elsewhere + "/lista.txt"), "1. a\r\n");
    EXPECT_EQ(Form1->SaveDialog1->FileName, AnsiString(elsewhere + "/lista.txt"));

    // Each dialog then opens where its own file is.
    TypeIntoNextDialog("");
    Form1->Button1->Click();
    EXPECT_EQ(startedIn, elsewhere);
}

// Each name as the dialog shows it, and the file it must reach: letters
// outside Windows-1250, in a folder's name too, and bytes that are not
// UTF-8, which a dialog shows as U+FFFD.
TEST_F(RealFileDialog, NamesReachExactlyTheirFiles) {
    const struct {
        const char *what;
        std::string folder;
        std::string name;
    } rows[] = {
        {"Cyrillic", "Москва", "Москва"},
        {"CJK", "音楽", "音楽"},
        {"emoji", "🎵", "🎵"},
        {"Latin-1 letters", "Piñata à la carte", "Piñata à la carte"},
        // Qt's dialog cannot open a folder whose name is not UTF-8.
        {"not UTF-8", "Listy", "caf\xE9 \xFF"},
        {"Polish", "Zażółć gęślą jaźń", "Zażółć gęślą jaźń"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string inside = folder.Path(row.folder);
        ASSERT_EQ(::mkdir(inside.c_str(), 0755), 0);
        const std::string playlist =
            TempFolder::WriteAt(inside + "/" + row.name + ".m3u", "C:\\a.mp3\r\n");
        // Neighbours that a name made of "?" would reach.
        folder.Write("??.m3u", "wrong");
        TypeIntoNextDialog(QString::fromUtf8(playlist).toStdString());
        Form1->Button1->Click();
        EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("C:\\a.mp3\r\n"));
        EXPECT_TRUE(Form1->Button2->Enabled);

        // An earlier list under the same name, which the save replaces.
        TempFolder::WriteAt(inside + "/" + row.name + ".txt", "old");
        Form1->Memo2->Lines->Text = "1. a\r\n";
        Form1->Button3->Enabled = true;
        TypeIntoNextDialog(QString::fromUtf8(inside + "/" + row.name).toStdString());
        Form1->Button3->Click();
        EXPECT_EQ(TempFolder::Read(inside + "/" + row.name + ".txt"), "1. a\r\n");
        // Saved again under the name the dialog proposes.
        Form1->Memo2->Lines->Text = "1. b\r\n";
        TypeIntoNextDialog("");
        Form1->Button3->Click();
        EXPECT_EQ(TempFolder::Read(inside + "/" + row.name + ".txt"), "1. b\r\n");
        EXPECT_EQ(TempFolder::NamesIn(inside),
                  (std::vector<std::string>{row.name + ".m3u", row.name + ".txt"}));
    }
}

TEST_F(RealFileDialog, OpenAcceptsTheNameOfAFileThatDoesNotExist) {
    const std::string missing = folder.Path("Пропавший 🎵.m3u");
    QString reported;
    TypeIntoNextDialog(missing, [&reported] {
        AnswerNextModal([&reported](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr);
            reported = box->text();
            box->button(QMessageBox::Ok)->click();
        });
    });
    Form1->Button1->Click();
    EXPECT_EQ(NativeFileName(Form1->OpenDialog1->FileName), missing);
    EXPECT_EQ(reported, QString::fromStdString("Cannot open file " + missing + "."));
}

} // namespace
