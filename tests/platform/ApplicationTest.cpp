// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeDialogs.h"
#include "ModalAnswer.h"
#include "Qt.h"
#include "TestApplication.h"
#include "platform/Dialogs.h"
#include "platform/TApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <new>
#include <stdexcept>

namespace {

// A window whose constructor can be told to fail, and which notes what its
// global reference held while it was being constructed.
class TProbeForm : public TForm {
  public:
    // The base TForm is complete before this body starts, so a throw here unwinds through TForm's
    // destructor. The reference is noted ahead of the throw, so SeenInConstructor is filled even
    // when construction fails.
    explicit TProbeForm(TComponent *Owner) : TForm(Owner) {
        SeenInConstructor = Reference;
        if (FailNext)
            throw EInvalidOperation("Cannot build the window");
    }
    // These three are shared by every TProbeForm and outlive a test. CreateForm can be given this
    // pointer, which is what lets the constructor look at it while it is still running.
    static inline TProbeForm *Reference = nullptr;
    static inline TProbeForm *SeenInConstructor = nullptr;
    // The constructor reads this flag but does not clear it. Once set, it makes further TProbeForm
    // constructions throw until the fixture's destructor resets it.
    static inline bool FailNext = false;
};

class ApplicationObject : public ::testing::Test {
  protected:
    // The windows go first, while the application and the dialogs are still alive, since members
    // are destroyed after this body. The statics are reset afterwards, or the next test would
    // start with a dangling pointer or a constructor still told to fail.
    ~ApplicationObject() override {
        app->DestroyForms();
        TProbeForm::Reference = nullptr;
        TProbeForm::FailNext = false;
    }
    // Must stay declared ahead of dialogs, which is built from app.Object(). Members are destroyed
    // in reverse, so the fake dialogs also go before the application they were given.
    TestApplication app;
    FakeDialogs dialogs{app.Object()};
};

TEST_F(ApplicationObject, ReferenceHoldsTheWindowBeforeItsConstructorRuns) {
    app->CreateForm(TProbeForm::Reference);
    ASSERT_NE(TProbeForm::Reference, nullptr);
    EXPECT_EQ(TProbeForm::SeenInConstructor, TProbeForm::Reference);
}

// Creating a window does not show it: both are still invisible here, and the main one is chosen by
// creation order alone.
TEST_F(ApplicationObject, FirstWindowCreatedIsTheMainWindow) {
    TProbeForm *first = nullptr;
    TProbeForm *second = nullptr;
    app->CreateForm(first);
    app->CreateForm(second);
    EXPECT_EQ(app->MainForm(), first);
    EXPECT_FALSE(first->Visible);
    EXPECT_FALSE(second->Visible);
}

// The throw comes after TForm(Owner) has run, so three traces have to be undone: the reference
// written before construction, the main window, and the entry among the application's components.
TEST_F(ApplicationObject, FailingConstructorLeavesTheReferenceNull) {
    TProbeForm::FailNext = true;
    EXPECT_THROW(app->CreateForm(TProbeForm::Reference), EInvalidOperation);
    EXPECT_EQ(TProbeForm::Reference, nullptr);
    EXPECT_EQ(app->MainForm(), nullptr);
    EXPECT_TRUE(app->Components().empty());
}

// The program's start-up in miniature: create inside the guard, report what
// fails, return 0.
int StartUp(TApplication *application, bool failSecond) {
    TProbeForm *first = nullptr;
    try {
        application->CreateForm(first);
        // Set after the first window exists, so the failure strikes the second one. CreateForm
        // then throws, and Run is not reached.
        TProbeForm::FailNext = failSecond;
        application->CreateForm(TProbeForm::Reference);
        application->Run();
    } catch (const Exception &exception) {
        application->ShowException(exception);
    }
    return 0;
}

TEST_F(ApplicationObject, StartUpFailureIsReportedAndShowsNoWindow) {
    EXPECT_EQ(StartUp(app.Object(), true), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The thrown text has no full stop; ShowException adds it.
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Cannot build the window."));
    EXPECT_EQ(dialogs.messages[0].caption, AnsiString("Korvatin"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(TProbeForm::Reference, nullptr);
    // The first window was built and still exists at this point, so the loop checks that it stayed
    // hidden, not that it is gone.
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
}

// Run is not called: the test watches the Terminated flag, which closing the main window sets and
// closing another one leaves alone.
TEST_F(ApplicationObject, ClosingTheMainWindowEndsTheRunOtherWindowsOnlyHide) {
    TProbeForm *main = nullptr;
    TProbeForm *other = nullptr;
    app->CreateForm(main);
    app->CreateForm(other);
    main->Show();
    other->Show();
    other->Close();
    EXPECT_FALSE(other->Visible);
    EXPECT_FALSE(app->Terminated);
    main->Close();
    EXPECT_TRUE(app->Terminated);
}

TEST_F(ApplicationObject, CloseBoxGoesThroughClose) {
    TProbeForm *main = nullptr;
    TProbeForm *other = nullptr;
    app->CreateForm(main);
    app->CreateForm(other);
    other->Show();
    // Closes the Qt widget directly, as the window frame's button does, and expects the same
    // outcome as calling Close on the form.
    other->ReadyWidget()->close();
    EXPECT_FALSE(other->Visible);
    EXPECT_FALSE(app->Terminated);
    main->Show();
    main->ReadyWidget()->close();
    EXPECT_TRUE(app->Terminated);
}

TEST_F(ApplicationObject, WindowsAreDestroyedLastCreatedFirst) {
    std::vector<std::string> destroyed;
    struct TNoted : TForm {
        TNoted(TComponent *owner, std::vector<std::string> &log, std::string name)
            : TForm(owner), log_(log), name_(std::move(name)) {}
        // The name is logged when destruction begins. The log is held by reference, so the vector
        // has to outlive the windows; it is declared outside the block that ends them.
        ~TNoted() override { log_.push_back(name_); }
        std::vector<std::string> &log_;
        std::string name_;
    };
    {
        TestApplication local;
        // The pointers are dropped on purpose: the owner passed in deletes the windows when local
        // leaves the block, which happens before the order is compared.
        new TNoted(local.Object(), destroyed, "main");
        new TNoted(local.Object(), destroyed, "about");
        new TNoted(local.Object(), destroyed, "options");
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"options", "about", "main"}));
}

// A window takes the controls it owns with it, and lets go of one it holds
// but does not own, which lives on apart from it.
TEST_F(ApplicationObject, DestroyedWindowLetsGoOfAControlItDoesNotOwn) {
    auto *window = new TForm(nullptr);
    auto *owned = new TButton(window);
    owned->SetParent(window);
    // No owner and on the stack, so its own scope ends it; SetParent places it in the window
    // without handing over ownership.
    TButton lent(nullptr);
    lent.SetParent(window);
    // A QPointer turns null when its widget is destroyed, so both can be asked after the delete.
    // Qt deletes child widgets along with their parent, so the lent widget survives only if it is
    // detached before the window's widget goes.
    const QPointer<QWidget> ownedWidget = owned->ReadyWidget();
    const QPointer<QWidget> lentWidget = lent.ReadyWidget();
    delete window;
    EXPECT_TRUE(ownedWidget.isNull());
    EXPECT_EQ(lent.GetParent(), nullptr);
    ASSERT_FALSE(lentWidget.isNull());
    EXPECT_EQ(lentWidget->parentWidget(), nullptr);
}

struct ReportCase {
    std::string message;
    std::string shown;
};

class ExceptionReport : public ApplicationObject,
                        public ::testing::WithParamInterface<ReportCase> {};

// The rule looks at the last byte: above '.' (0x2E) a full stop is added, otherwise the text stays
// as it is. So '/' (0x2F) and '7' (0x37) gain one, while ',' (0x2C), '-' (0x2D) and '.' itself do
// not. The byte 0xEA counts as above, which needs an unsigned comparison, since as a signed char
// it would be -22. An empty message has no last byte and stays empty.
TEST_P(ExceptionReport, AddsAFullStopAfterCharactersAboveIt) {
    app->ShowException(Exception(AnsiString(GetParam().message)));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.Bytes(), GetParam().shown);
    EXPECT_EQ(dialogs.messages[0].caption, AnsiString("Korvatin"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ExceptionReport,
    ::testing::Values(ReportCase{"", ""}, ReportCase{"Stream write error", "Stream write error."},
                      ReportCase{"Ends with a dot.", "Ends with a dot."},
                      ReportCase{"Cannot open file /a/b.m3u", "Cannot open file /a/b.m3u."},
                      ReportCase{"Digit 7", "Digit 7."}, ReportCase{"Slash /", "Slash /."},
                      ReportCase{"Dash -", "Dash -"}, ReportCase{"Comma ,", "Comma ,"},
                      ReportCase{"Letter \xEA", "Letter \xEA."}));

TEST_F(ApplicationObject, FailingHandlerIsReportedAndTheRestGoesOn) {
    int before = 0;
    app->Deliver(
        [&](TObject *) {
            before = 1;
            throw EFOpenError::ForFile("/nowhere/x.m3u");
        },
        nullptr);
    EXPECT_EQ(before, 1); // what the handler did before failing stays done
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Cannot open file /nowhere/x.m3u."));
    int after = 0;
    app->Deliver([&](TObject *) { after = 1; }, nullptr);
    EXPECT_EQ(after, 1);
}

// EAbort ends a handler without any box, while a standard exception that is not of the layer's own
// kind is still reported. The box count of one covers both deliveries.
TEST_F(ApplicationObject, AbortIsDroppedSilentlyOtherFailuresGetAGenericBox) {
    app->Deliver([](TObject *) { throw EAbort("quiet"); }, nullptr);
    EXPECT_TRUE(dialogs.messages.empty());
    app->Deliver([](TObject *) { throw std::runtime_error("bad"); }, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
}

// Memory running out is reported as any failure of the layer's: the
// standard box, captioned with the title, whoever made the allocation.
struct OutOfMemoryCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *what;
    // A plain function pointer, which the rows' lambdas convert to because they capture nothing.
    void (*fail)();
};

class OutOfMemoryReport : public ApplicationObject,
                          public ::testing::WithParamInterface<OutOfMemoryCase> {};

TEST_P(OutOfMemoryReport, IsTheStandardReportAndTheNextHandlerRuns) {
    app->Deliver([](TObject *) { GetParam().fail(); }, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Out of memory."));
    EXPECT_EQ(dialogs.messages[0].caption, AnsiString("Korvatin"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    bool ran = false;
    app->Deliver([&](TObject *) { ran = true; }, nullptr);
    EXPECT_TRUE(ran);
    // Still the one box from the failure: the second handler ran without adding a report.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, OutOfMemoryReport,
    ::testing::Values(OutOfMemoryCase{"the_layers_own", [] { throw EOutOfMemory(); }},
                      OutOfMemoryCase{"an_allocation", [] { throw std::bad_alloc(); }},
                      OutOfMemoryCase{"an_array_too_long",
                                      [] { throw std::bad_array_new_length(); }}),
    [](const ::testing::TestParamInfo<OutOfMemoryCase> &row) {
        return std::string(row.param.what);
    });

// What is no exception of the standard library's at all still gets a box.
TEST_F(ApplicationObject, AnythingElseThrownGetsTheGenericBox) {
    // An int has no message to read and matches no exception class, so the box gets a fixed text.
    // Its caption is "Error", not the program's title as in the other reports.
    app->Deliver([](TObject *) { throw 42; }, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Runtime error."));
    EXPECT_EQ(dialogs.messages[0].caption, AnsiString("Error"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
}

// Dialogs that cannot show a box, as when memory is too short even for it.
class FailingDialogs : public DialogHost {
  public:
    void ShowMessageBox(const AnsiString &, const AnsiString &, MessageIcon) override {
        // Counted before the throw, so the number tells how many boxes were attempted although
        // none appeared.
        ++shown;
        throw std::bad_alloc();
    }
    bool ChooseFile(FileDialogRequest &) override { return false; }
    int shown = 0;
};

// Whatever happens to the report, nothing unwinds out of the delivery,
// which Qt's signals call: the next event is handled as usual.
TEST_F(ApplicationObject, ReportThatFailsInItsTurnGoesNoFurther) {
    FailingDialogs failing;
    // SetDialogs hands back the previous host, which is put back further down. The local host dies
    // with this test body, before the fixture's destructor runs, so it must not stay installed.
    DialogHost *before = app->SetDialogs(&failing);
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(app->Deliver([](TObject *) { throw std::bad_alloc(); }, nullptr));
    EXPECT_NO_THROW(app->Deliver([](TObject *) { throw EFOpenError("x"); }, nullptr));
    // One line for each delivery whose report failed, whether the handler threw a standard
    // exception or one of the layer's. With two boxes attempted in total, a failed report is not
    // tried again.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Korvatin: a failure could not be reported\n"
              "Korvatin: a failure could not be reported\n");
    EXPECT_EQ(failing.shown, 2);
    app->SetDialogs(before);
    app->Deliver([](TObject *) { throw EWriteError(); }, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Stream write error."));
}

// The real message box, answered by pressing its OK button.
TEST(RealExceptionReport, IsAnErrorBoxWithTheTitleAndOneOkButton) {
    TestApplication app;
    // The starting values differ from the expected ones, so the test fails if the callback below
    // does not run.
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool appModal = false;
    // Arranged before ShowException, which blocks while its modal box is open. The callback copies
    // what it needs out of the box and clicks OK last, because the click closes it.
    AnswerNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        appModal = box->windowModality() == Qt::ApplicationModal;
        box->button(QMessageBox::Ok)->click();
    });
    app->ShowException(Exception(AnsiString(u8"Nie można")));
    EXPECT_EQ(title, QString("Korvatin"));
    EXPECT_EQ(text, Utf8(u8"Nie można."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(appModal);
}

TEST(RealMessage, IsCentredWithTheTitleAndOneOkButtonAndNoIcon) {
    ProgramApplication app;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    int buttons = 0;
    QPoint centre;
    AnswerNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        QApplication::processEvents(); // the box places itself once shown
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        // Taken from the frame, so the title bar and borders count towards the centre.
        centre = box->frameGeometry().center();
        box->button(QMessageBox::Ok)->click();
    });
    ShowMessage(AnsiString(u8">> Skończyłem swoją robotę <<"));
    EXPECT_EQ(title, QString("Korvatin"));
    EXPECT_EQ(text, Utf8(u8">> Skończyłem swoją robotę <<"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, 1);
    const QPoint screen = QApplication::primaryScreen()->availableGeometry().center();
    // The length is |dx| + |dy|: one pixel off on both axes gives 2 and passes, while two on one
    // axis and one on the other gives 3 and fails.
    EXPECT_LE((centre - screen).manhattanLength(), 2); // whole-pixel rounding
}

} // namespace

namespace {

// Each window owns its widget alone, so the windows can go in any order,
// shown or not, the main one too; the sanitizers' run checks every order.
TEST_F(ApplicationObject, WindowsCanBeDestroyedInAnyOrder) {
    // Must start sorted: next_permutation then goes through all 3! = 6 orders and returns false
    // after the last. The do-while makes sure 0, 1, 2 itself is tried.
    int order[] = {0, 1, 2};
    do {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        TProbeForm *windows[3] = {};
        // Bound by reference because CreateForm writes the new window into the array slot. The
        // first slot is the main window in each round, as the previous round left none.
        for (TProbeForm *&window : windows)
            app->CreateForm(window);
        // Window 1 stays hidden, so every order mixes shown and hidden windows.
        windows[0]->Show();
        windows[2]->Show();
        for (int index : order) {
            QPointer<QWidget> widget = windows[index]->ReadyWidget();
            delete windows[index];
            EXPECT_TRUE(widget.isNull());
        }
        EXPECT_EQ(app->MainForm(), nullptr);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    } while (std::next_permutation(std::begin(order), std::end(order)));
}

// Minimising the main window takes every shown window with it, and
// restoring it brings back those, and only those.
TEST_F(ApplicationObject, MinimisingTheMainWindowMinimisesTheApplication) {
    TProbeForm *main = nullptr;
    TProbeForm *shown = nullptr;
    TProbeForm *hidden = nullptr;
    app->CreateForm(main);
    app->CreateForm(shown);
    app->CreateForm(hidden);
    main->Show();
    shown->Show();
    // No events are processed before the checks, so the other window has to follow within this
    // call.
    main->ReadyWidget()->showMinimized();
    EXPECT_TRUE(shown->ReadyWidget()->isMinimized());
    EXPECT_FALSE(hidden->ReadyWidget()->isVisible());
    main->ReadyWidget()->showNormal();
    EXPECT_FALSE(shown->ReadyWidget()->isMinimized());
    EXPECT_TRUE(shown->ReadyWidget()->isVisible());
    // Restoring has to remember which windows were shown; bringing back every window would fail
    // here.
    EXPECT_FALSE(hidden->ReadyWidget()->isVisible());
}

} // namespace
