// SPDX-License-Identifier: GPL-3.0-or-later

// Windows and their controls reach the application that hosts them, with
// no program-wide application set: two applications side by side each get
// their own windows' events, failures and dialogs.
#include "FakeDialogs.h"
#include "ModalAnswer.h"
#include "TestApplication.h"
#include "platform/Dialogs.h"
#include "platform/TApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TFileDialog.h"
#include "platform/controls/TRadioButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What a user does to make a control raise its OnClick.
struct ClickCase {
    const char *name;
    TControl *(*make)(TForm *form, TComponent *owner, TNotifyEvent handler);
    void (*click)(TControl *control);
};

template <class T> TControl *Placed(TForm *form, TComponent *owner, TNotifyEvent handler) {
    auto *control = new T(owner);
    control->SetParent(form);
    control->OnClick = std::move(handler);
    return control;
}

const ClickCase kClicks[] = {
    {"button", Placed<TButton>,
     [](TControl *control) { static_cast<TButton *>(control)->Click(); }},
    {"radio button", Placed<TRadioButton>,
     [](TControl *control) { static_cast<QAbstractButton *>(control->ReadyWidget())->click(); }},
};

class OwnHost : public ::testing::Test {
  protected:
    OwnHost() {
        EXPECT_EQ(Application, nullptr) << "the program's application is set";
        // A dialog on the screen would wait for a user who is not there.
        screenDialogs_.setInterval(5);
        QObject::connect(&screenDialogs_, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a dialog opened on the screen";
                modal->close();
            }
        });
        screenDialogs_.start();
    }
    TForm *MainForm(TestApplication &app) {
        TForm *form = nullptr;
        app->CreateForm(form);
        return form;
    }

    TestApplication first;
    TestApplication second;
    FakeDialogs firstDialogs{first.Object()};
    FakeDialogs secondDialogs{second.Object()};

  private:
    QTimer screenDialogs_;
};

// A failing handler is reported through its own window's application,
// captioned with that application's title.
TEST_F(OwnHost, ControlReportsItsHandlersFailureThroughItsWindowsApplication) {
    first->Title = "First";
    second->Title = "Second";
    MainForm(first);
    TForm *form = MainForm(second);
    for (const ClickCase &clicked : kClicks) {
        for (bool owned : {true, false}) {
            SCOPED_TRACE(std::string(clicked.name) + (owned ? ", owned" : ", only held"));
            secondDialogs.messages.clear();
            TObject *sender = nullptr;
            int calls = 0;
            TControl *control = clicked.make(form, owned ? form : nullptr, [&](TObject *Sender) {
                sender = Sender;
                ++calls;
                throw EFOpenError::ForFile("/nowhere/x.m3u");
            });
            clicked.click(control);
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(sender, control);
            ASSERT_EQ(secondDialogs.messages.size(), 1u);
            EXPECT_EQ(secondDialogs.messages[0].text,
                      AnsiString("Cannot open file /nowhere/x.m3u."));
            EXPECT_EQ(secondDialogs.messages[0].caption, AnsiString("Second"));
            EXPECT_EQ(secondDialogs.messages[0].icon, MessageIcon::Error);
            EXPECT_TRUE(firstDialogs.messages.empty());
            delete control;
        }
    }
}

TEST_F(OwnHost, ClosingAMainWindowEndsOnlyItsOwnApplication) {
    TForm *firstMain = MainForm(first);
    TForm *secondMain = MainForm(second);
    TForm *secondOther = nullptr;
    second->CreateForm(secondOther);
    secondOther->Show();
    secondOther->ReadyWidget()->close();
    EXPECT_FALSE(secondOther->Visible);
    EXPECT_FALSE(second->Terminated);
    secondMain->Show();
    secondMain->ReadyWidget()->close();
    EXPECT_TRUE(second->Terminated);
    EXPECT_FALSE(first->Terminated);
    firstMain->Show();
    firstMain->Close();
    EXPECT_TRUE(first->Terminated);
}

// A file dialog belongs to a window, and so asks that window's application,
// also when it is the second window or belongs to a window of a window.
TEST_F(OwnHost, FileDialogAsksItsWindowsApplication) {
    MainForm(first);
    MainForm(second);
    TForm *other = nullptr;
    second->CreateForm(other);
    auto *inner = new TForm(other);
    auto *open = new TOpenDialog(inner);
    open->Filter = "Winamp Play List|*.m3u";
    secondDialogs.answers.push_back(AnsiString("/music/a.m3u"));
    EXPECT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName, AnsiString("/music/a.m3u"));
    ASSERT_EQ(secondDialogs.requests.size(), 1u);
    EXPECT_EQ(secondDialogs.requests[0].Filter, AnsiString("Winamp Play List|*.m3u"));
    EXPECT_TRUE(firstDialogs.requests.empty());
    EXPECT_EQ(&inner->Host(), second.Object());
}

// Answers the next message box with OK, noting its title, text and icon.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

void AnswerNextBox(SeenBox &seen) {
    AnswerNextModal([&seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text(), box->icon()};
        box->button(QMessageBox::Ok)->click();
    });
}

// A window made with no application still runs its handlers: a failure is
// shown on the screen, untitled, and closing it only hides it.
TEST(DetachedWindow, RunsItsHandlersAndReportsTheirFailureOnTheScreen) {
    ASSERT_EQ(Application, nullptr);
    TForm form(nullptr);
    auto *button = new TButton(&form);
    button->SetParent(&form);
    int calls = 0;
    button->OnClick = [&](TObject *) {
        ++calls;
        throw EFOpenError::ForFile("/nowhere/x.m3u");
    };
    SeenBox seen;
    AnswerNextBox(seen);
    button->Click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.text, QString("Cannot open file /nowhere/x.m3u."));
    EXPECT_EQ(seen.title, QString());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    form.Show();
    form.ReadyWidget()->close();
    EXPECT_FALSE(form.Visible);
}

// The program's message with no program application set is still shown.
TEST(DetachedWindow, MessageWithNoApplicationIsShownUntitled) {
    ASSERT_EQ(Application, nullptr);
    SeenBox seen;
    seen.icon = QMessageBox::Critical;
    AnswerNextBox(seen);
    ShowMessage("Done");
    EXPECT_EQ(seen.text, QString("Done"));
    EXPECT_EQ(seen.title, QString());
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
}

} // namespace
