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
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {

// Every text that a file dialog shows or gives a screen reader, by where it
// is: its title, labels, buttons, tips, the names a screen reader reads,
// the file-type list, the table's headers, the menus' entries, and the
// table's row of the file NAME and of the folder FOLDER (kind, size, date).
// The dialog must list both.
std::map<std::string, QString> TextsOf(QFileDialog *dialog, const QString &name,
                                       const QString &folder) {
    std::map<std::string, QString> texts;
    const auto note = [&texts](const std::string &where, const QString &text) {
        if (!text.isEmpty())
            texts[where] = text;
    };
    note("title", dialog->windowTitle());
    for (auto *widget : dialog->findChildren<QWidget *>()) {
        const std::string where = widget->objectName().toStdString();
        if (where.empty() || where.starts_with("qt_"))
            continue;
        note(where + " tip", widget->toolTip());
        note(where + " accessible name", widget->accessibleName());
        note(where + " accessible description", widget->accessibleDescription());
        if (auto *label = qobject_cast<QLabel *>(widget))
            note(where, label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            note(where, button->text());
    }
    for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>("buttonBox")->buttons())
        note("button " +
                 std::to_string(
                     dialog->findChild<QDialogButtonBox *>("buttonBox")->buttonRole(button)),
             button->text());
    const auto *places = dialog->findChild<QAbstractItemView *>("sidebar");
    note("first place", places->model()->index(0, 0).data().toString());
    const auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
    for (int i = 0; types && i < types->count(); ++i)
        note("file type " + std::to_string(i), types->itemText(i));
    std::map<std::string, int> seen;
    for (auto *action : dialog->findChildren<QAction *>()) {
        const std::string where = action->objectName().toStdString();
        note("action " + where + " " + std::to_string(seen[where]++), action->text());
    }
    auto *view = dialog->findChild<QAbstractItemView *>("treeView");
    const QAbstractItemModel *model = view->model();
    for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
        note("header " + std::to_string(column),
             model->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QString entry = model->index(row, 0, view->rootIndex()).data().toString();
        if (entry != name && entry != folder)
            continue;
        const std::string what = entry == name ? "file" : "folder";
        for (int column = 1; column < model->columnCount(view->rootIndex()); ++column)
            note(what + " column " + std::to_string(column),
                 model->index(row, column, view->rootIndex()).data().toString());
    }
    return texts;
}

// Leaves Qt's texts in English while it lives.
class QtTextsInEnglish {
  public:
    QtTextsInEnglish() : translators_(qApp->findChildren<QTranslator *>()) {
        for (QTranslator *translator : translators_)
            QCoreApplication::removeTranslator(translator);
    }
    ~QtTextsInEnglish() {
        for (QTranslator *translator : translators_)
            QCoreApplication::installTranslator(translator);
    }
    QtTextsInEnglish(const QtTextsInEnglish &) = delete;
    QtTextsInEnglish &operator=(const QtTextsInEnglish &) = delete;

  private:
    QList<QTranslator *> translators_;
};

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

    // Picks each name in turn from the next file dialog's list as a person
    // does with the keyboard, moving to it and pressing Enter: folders are
    // opened, and a file is chosen.
    void PickInNextDialog(const std::vector<std::string> &names) {
        AnswerNextModal([this, names](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            startedIn = dialog->directory().absolutePath().toStdString();
            QAbstractItemView *view = ShownEntries(dialog);
            ASSERT_NE(view, nullptr);
            QApplication::setActiveWindow(dialog);
            for (const std::string &name : names) {
                const QModelIndex entry = WaitForEntry(view, QString::fromStdString(name));
                if (!entry.isValid()) {
                    dialog->reject();
                    FAIL() << name << " is not listed";
                }
                view->scrollTo(entry);
                view->setFocus();
                view->setCurrentIndex(entry);
                QTest::keyClick(view, Qt::Key_Return);
            }
        });
    }

    // What the next file dialog lists, once it lists `count` entries; it is
    // then closed.
    void ListNextDialog(int count) {
        AnswerNextModal([this, count](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            QAbstractItemView *view = ShownEntries(dialog);
            ASSERT_NE(view, nullptr);
            for (int waited = 0; waited < 10000 && Entries(view).size() < count; waited += 10)
                QTest::qWait(10);
            listed = Entries(view);
            dialog->reject();
        });
    }

    // The dialog's list, or its table of details, whichever it shows.
    static QAbstractItemView *ShownEntries(QFileDialog *dialog) {
        for (const char *name : {"listView", "treeView"}) {
            auto *view = dialog->findChild<QAbstractItemView *>(name);
            if (view && view->isVisible())
                return view;
        }
        return nullptr;
    }

    static QStringList Entries(QAbstractItemView *view) {
        QStringList entries;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            entries << view->model()->index(row, 0, view->rootIndex()).data().toString();
        entries.sort();
        return entries;
    }

    // The list is filled from another thread: an entry shows once it is read.
    static QModelIndex WaitForEntry(QAbstractItemView *view, const QString &name) {
        for (int waited = 0; waited < 10000; waited += 10) {
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex entry = view->model()->index(row, 0, view->rootIndex());
                if (entry.data().toString() == name)
                    return entry;
            }
            QTest::qWait(10);
        }
        return {};
    }

    ProgramApplication app;
    TempFolder folder;
    QStringList listed;
    QStringList offered;
    QString proposed;
    std::string startedIn;
};

// Every text of the open dialog is Polish, whatever the locale: each differs
// from the one Qt's own dialog shows with its texts left in English, and the
// table's sizes and dates are written as in Poland.
TEST_F(RealFileDialog, EveryTextOfTheDialogIsPolish) {
    folder.Write("Lista.m3u", "C:\\a.mp3\r\n");
    ASSERT_EQ(::mkdir(folder.Path("Katalog").c_str(), 0755), 0);
    const QString start = QString::fromStdString(folder.Path(""));
    Form1->OpenDialog1->FileName = AnsiString(folder.Path("Lista.m3u"));
    std::map<std::string, QString> polish;
    AnswerNextModal([&polish](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        QAbstractItemView *view = ShownEntries(dialog);
        ASSERT_TRUE(WaitForEntry(view, "Lista.m3u").isValid());
        ASSERT_TRUE(WaitForEntry(view, "Katalog").isValid());
        polish = TextsOf(dialog, "Lista.m3u", "Katalog");
        dialog->reject();
    });
    Form1->Button1->Click();

    std::map<std::string, QString> english;
    {
        const QtTextsInEnglish inEnglish;
        QFileDialog plain(nullptr, QString(), start, "Winamp Play List (*.m3u)");
        plain.setOption(QFileDialog::DontUseNativeDialog);
        plain.show();
        QAbstractItemView *view = ShownEntries(&plain);
        ASSERT_TRUE(WaitForEntry(view, "Lista.m3u").isValid());
        ASSERT_TRUE(WaitForEntry(view, "Katalog").isValid());
        english = TextsOf(&plain, "Lista.m3u", "Katalog");
        plain.hide();
    }

    const QLocale poland(QLocale::Polish, QLocale::Poland);
    const QFileInfo file(QString::fromStdString(folder.Path("Lista.m3u")));
    // The file's size and date, as Poland writes them.
    const std::map<std::string, QString> written = {
        {"file column 1", poland.formattedDataSize(file.size())},
        {"file column 3", poland.toString(file.lastModified(), QLocale::ShortFormat)},
        {"folder column 3",
         poland.toString(QFileInfo(QString::fromStdString(folder.Path("Katalog"))).lastModified(),
                         QLocale::ShortFormat)},
    };
    EXPECT_EQ(polish["title"], QString("Otwórz"));
    EXPECT_EQ(polish["file column 2"], QString("Plik M3U"));
    EXPECT_EQ(polish["folder column 2"], QString("Katalog"));
    EXPECT_EQ(polish["file type 0"], QString("Winamp Play List (*.m3u)"));
    for (const auto &[where, text] : written)
        EXPECT_EQ(polish[where], text) << where;
    // Every place the English dialog has a text in, the Polish one has its own.
    EXPECT_GT(english.size(), 30u);
    for (const auto &[where, text] : english) {
        if (where == "file type 0" || written.count(where))
            continue;
        EXPECT_NE(polish[where], text) << where << " stays English: " << text.toStdString();
        EXPECT_FALSE(polish[where].isEmpty()) << where;
    }
}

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

// Names in any script that are UTF-8 are listed, and a playlist is picked
// from the list, in a folder opened from the list; a list is saved over
// an earlier one picked the same way.
TEST_F(RealFileDialog, NamesInAnyScriptArePickedFromTheList) {
    const char *names[] = {"Zażółć gęślą jaźń", "Москва", "音楽", "🎵", "Piñata à la carte"};
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        const std::string inside = folder.Path(name);
        ASSERT_EQ(::mkdir(inside.c_str(), 0755), 0);
        const std::string playlist =
            TempFolder::WriteAt(inside + "/" + name + ".m3u", "C:\\a.mp3\r\n");
        TempFolder::WriteAt(inside + "/" + name + ".txt", "old");
        // Each round starts in the temporary folder, above the new one, and
        // saves where the playlist was chosen.
        Form1->OpenDialog1->FileName = AnsiString(folder.Path("start.m3u"));
        Form1->SaveDialog1->FileName = "Listka.txt";
        PickInNextDialog({name, name + ".m3u"});
        Form1->Button1->Click();
        EXPECT_EQ(NativeFileName(Form1->OpenDialog1->FileName), playlist);
        EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("C:\\a.mp3\r\n"));

        Form1->Memo2->Lines->Text = "1. a\r\n";
        Form1->Button3->Enabled = true;
        PickInNextDialog({name + ".txt"});
        Form1->Button3->Click();
        EXPECT_EQ(startedIn, inside);
        EXPECT_EQ(TempFolder::Read(inside + "/" + name + ".txt"), "1. a\r\n");
    }
}

// Qt's dialog leaves out of its list every name that is not UTF-8, file
// or folder, and opens no such folder, not even when its path is typed. A
// name typed with U+FFFD for each byte that is not UTF-8 reaches the one
// entry of its folder that shows so, and a playlist in such a folder is
// proposed again, and its list saved beside it, from the nearest folder
// the dialog can show.
TEST_F(RealFileDialog, NamesNotUtf8AreLeftOutOfTheListAndReachedByTyping) {
    folder.Write("dobra.m3u", "C:\\dobra.mp3\r\n");
    const std::string cafe = folder.Write("caf\xE9.m3u", "C:\\cafe.mp3\r\n");
    ASSERT_EQ(::mkdir(folder.Path("Dobre").c_str(), 0755), 0);
    const std::string lists = folder.Path("Listy \xFF");
    ASSERT_EQ(::mkdir(lists.c_str(), 0755), 0);
    const std::string inLists = TempFolder::WriteAt(lists + "/a.m3u", "C:\\a.mp3\r\n");
    const std::string shownLists = QString::fromUtf8(lists).toStdString(); // "Listy \uFFFD"
    // Every message box is noted and closed, the unexpected ones too.
    QStringList reported;
    QTimer boxes;
    boxes.setInterval(5);
    QObject::connect(&boxes, &QTimer::timeout, [&reported] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            reported << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    boxes.start();
    Form1->OpenDialog1->FileName = AnsiString(folder.Path("start.m3u"));
    ListNextDialog(2);
    Form1->Button1->Click();
    EXPECT_EQ(listed, (QStringList{"Dobre", "dobra.m3u"}));
    folder.Write("dobra.txt", "");
    folder.Write("caf\xE9.txt", "");
    Form1->SaveDialog1->FileName = AnsiString(folder.Path("Listka.txt"));
    Form1->Button3->Enabled = true;
    ListNextDialog(2);
    Form1->Button3->Click();
    EXPECT_EQ(listed, (QStringList{"Dobre", "dobra.txt"}));
    Form1->SaveDialog1->FileName = "Listka.txt";

    TypeIntoNextDialog("caf\uFFFD.m3u");
    Form1->Button1->Click();
    EXPECT_EQ(NativeFileName(Form1->OpenDialog1->FileName), cafe);
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("C:\\cafe.mp3\r\n"));

    // Two names that show the same: the typed one reaches neither (once
    // the proposal is another file, which would keep its own name).
    folder.Write("caf\xE8.m3u", "C:\\other.mp3\r\n");
    TypeIntoNextDialog("dobra.m3u");
    Form1->Button1->Click();
    TypeIntoNextDialog("caf\uFFFD.m3u");
    Form1->Button1->Click();
    TypeIntoNextDialog(shownLists);
    Form1->Button1->Click();
    EXPECT_EQ(reported,
              (QStringList{
                  QString::fromStdString("Cannot open file " + folder.Path("caf\uFFFD.m3u") + "."),
                  QString::fromStdString("Cannot open file " + shownLists + ".")}));
    reported.clear();

    TypeIntoNextDialog(shownLists + "/a.m3u");
    Form1->Button1->Click();
    EXPECT_EQ(NativeFileName(Form1->OpenDialog1->FileName), inLists);
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("C:\\a.mp3\r\n"));
    Form1->Memo1->Lines->Text = "";
    TypeIntoNextDialog("");
    Form1->Button1->Click();
    EXPECT_EQ(startedIn + "/", folder.Path(""));
    EXPECT_EQ(proposed.toStdString(), shownLists + "/a.m3u");
    EXPECT_EQ(NativeFileName(Form1->OpenDialog1->FileName), inLists);
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("C:\\a.mp3\r\n"));

    Form1->Memo2->Lines->Text = "1. a\r\n";
    Form1->Button3->Enabled = true;
    TypeIntoNextDialog("");
    Form1->Button3->Click();
    EXPECT_EQ(startedIn + "/", folder.Path(""));
    EXPECT_EQ(proposed.toStdString(), shownLists + "/Listka.txt");
    EXPECT_EQ(TempFolder::Read(lists + "/Listka.txt"), "1. a\r\n");
    EXPECT_EQ(TempFolder::NamesIn(lists), (std::vector<std::string>{"Listka.txt", "a.m3u"}));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(" | ").toStdString();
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
