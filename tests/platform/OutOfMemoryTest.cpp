// SPDX-License-Identifier: GPL-3.0-or-later

// A pane when memory runs out: whatever way text comes in or goes out,
// the failure ends in the standard report, shown once the event loop is
// back and not from inside Qt's call, the pane holds what it held, and the
// next step works. Allocations of a large text fail on demand (the test
// allocator, so that this runs under the sanitizers too).
#include "FakeDialogs.h"
#include "MemoryRunsOut.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/Guarded.h"
#include "platform/qt/PaneWidget.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

namespace {

// Allocations of this much fail; the texts below are larger.
constexpr size_t kLarge = 1 << 20;

const std::string kHeld = "1. held\r\n2. list\r\n";

class ShortOfMemory : public ::testing::Test {
  protected:
    ShortOfMemory() {
        form->SetBounds(0, 0, 400, 300);
        memo->SetParent(form);
        memo->SetBounds(0, 0, 300, 200);
        form->Show();
        pane->activateWindow();
        pane->setFocus();
        memo->Lines->Text = AnsiString(kHeld);
        doc.SetSelection(3, 3);
    }
    ~ShortOfMemory() override { app->DestroyForms(); }

    // Runs the event loop's waiting calls, where the pane's reports are.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    std::string Text() const { return doc.Slice(0, doc.Size()); }
    void ExpectOneReport() const {
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, AnsiString("Out of memory."));
        EXPECT_EQ(dialogs.messages[0].caption, AnsiString("Korvatin"));
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    }

    TestApplication app;
    FakeDialogs dialogs{app.Object()};
    TForm *form = new TForm(app.Object());
    TMemo *memo = new TMemo(form);
    PaneWidget *pane = static_cast<PaneWidget *>(memo->ReadyWidget());
    PaneDocument &doc = pane->Document();
};

QString LargeText() {
    return QString(static_cast<qsizetype>(4 * kLarge), QLatin1Char('n')) + QStringLiteral("\nend");
}

// The user's ways of putting text in, each given a text.
struct WayIn {
    const char *what;
    void (*put)(PaneWidget *pane, const QString &text);
};

void PasteByKeys(PaneWidget *pane, const QString &text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
}

void PasteByShiftInsert(PaneWidget *pane, const QString &text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(pane, Qt::Key_Insert, Qt::ShiftModifier);
}

void PasteFromTheMenu(PaneWidget *pane, const QString &text) {
    QApplication::clipboard()->setText(text);
    const std::unique_ptr<QMenu> menu(pane->CreateStandardContextMenu());
    const QString paste = QCoreApplication::translate("QWidgetTextControl", "&Paste");
    for (QAction *action : menu->actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == paste)
            action->trigger();
}

void Drop(PaneWidget *pane, const QString &text) {
    QMimeData data;
    data.setText(text);
    const QPointF at = pane->CharacterRect(3).topLeft() + QPointF(1, 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &drop);
}

void CommitFromAnInputMethod(PaneWidget *pane, const QString &text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(pane, &commit);
}

void InsertForAScreenReader(PaneWidget *pane, const QString &text) {
    QAccessible::queryAccessibleInterface(pane)->editableTextInterface()->insertText(3, text);
}

class TextInWhenMemoryRunsOut : public ShortOfMemory,
                                public ::testing::WithParamInterface<WayIn> {};

TEST_P(TextInWhenMemoryRunsOut, IsReportedFromTheLoopAndLeavesThePaneAsItWas) {
    const QString large = LargeText();
    {
        const MemoryRunsOut runsOut = MemoryRunsOut::AtLeast(kLarge);
        GetParam().put(pane, large);
        EXPECT_GT(runsOut.Failed(), 0u);
        EXPECT_TRUE(dialogs.messages.empty()) << "reported from inside Qt's call";
        EXPECT_EQ(Text(), kHeld) << "nothing half inserted";
        EXPECT_EQ(doc.Caret(), 3u);
        EXPECT_FALSE(doc.CanUndo());
        Settle();
    }
    ExpectOneReport();
    // The next text goes in as ever.
    GetParam().put(pane, QStringLiteral("new "));
    Settle();
    EXPECT_EQ(Text(), "1. new held\r\n2. list\r\n");
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, TextInWhenMemoryRunsOut,
                         ::testing::Values(WayIn{"paste_by_keys", PasteByKeys},
                                           WayIn{"paste_by_shift_insert", PasteByShiftInsert},
                                           WayIn{"paste_from_the_menu", PasteFromTheMenu},
                                           WayIn{"drop", Drop},
                                           WayIn{"input_method", CommitFromAnInputMethod},
                                           WayIn{"screen_reader", InsertForAScreenReader}),
                         [](const ::testing::TestParamInfo<WayIn> &row) {
                             return std::string(row.param.what);
                         });

// Failures that come while one report waits are not reported again: a
// pane that keeps failing cannot pile up boxes.
TEST_F(ShortOfMemory, FailuresWhileAReportWaitsAreReportedOnce) {
    const QString large = LargeText();
    {
        const MemoryRunsOut runsOut = MemoryRunsOut::AtLeast(kLarge);
        PasteByKeys(pane, large);
        PasteByKeys(pane, large);
        Settle();
        EXPECT_EQ(runsOut.Failed(), 2u);
    }
    ExpectOneReport();
    {
        const MemoryRunsOut runsOut = MemoryRunsOut::AtLeast(kLarge);
        PasteByKeys(pane, large);
        Settle();
    }
    EXPECT_EQ(dialogs.messages.size(), 2u) << "a later failure is reported again";
}

// A copy or a cut of any size needs no room: the clipboard's data is made
// only when it is asked for. Asked for where there is no room, it is none,
// and the user gets the report; asked again with room, it is the text.
TEST_F(ShortOfMemory, CopyAndCutNeedNoRoomAndTheClipboardsDataIsMadeWhenAsked) {
    const std::string large(4 * kLarge, 'c');
    memo->Lines->Text = AnsiString(large + "\r\n" + kHeld);
    doc.SetSelection(0, large.size());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    {
        const MemoryRunsOut runsOut = MemoryRunsOut::AtLeast(kLarge);
        QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(pane, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(runsOut.Failed(), 0u);
        EXPECT_EQ(Text(), "\r\n" + kHeld);
        EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
        EXPECT_TRUE(QApplication::clipboard()->mimeData()->data("text/plain").isEmpty());
        Settle();
    }
    ExpectOneReport();
    EXPECT_EQ(QApplication::clipboard()->text().size(), static_cast<qsizetype>(large.size()));
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data("text/plain").size(),
              static_cast<qsizetype>(large.size()));
}

// A screen reader that asks for more than there is room for gets nothing,
// and the user the report; its next question is answered.
TEST_F(ShortOfMemory, ScreenReaderAskingForALargeTextGetsNothing) {
    const std::string large(4 * kLarge, 'r');
    memo->Lines->Text = AnsiString(large);
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(pane)->textInterface();
    const int count = text->characterCount();
    {
        const MemoryRunsOut runsOut = MemoryRunsOut::AtLeast(kLarge);
        EXPECT_TRUE(text->text(0, count).isEmpty());
        int start = 0, end = 0;
        EXPECT_TRUE(text->textAtOffset(0, QAccessible::NoBoundary, &start, &end).isEmpty());
        EXPECT_EQ(runsOut.Failed(), 2u);
        Settle();
    }
    ExpectOneReport();
    EXPECT_EQ(text->text(0, count).size(), count);
}

// Any widget of a window: what the work of Qt's call into it throws goes
// to the window's host, from the event loop.
TEST_F(ShortOfMemory, FailureOnQtsCallIntoAWidgetIsTheWindowsReport) {
    auto *button = new TButton(form);
    button->SetParent(form);
    Guarded(button->ReadyWidget(), [] { throw std::bad_alloc(); });
    EXPECT_TRUE(dialogs.messages.empty()) << "reported from inside Qt's call";
    Settle();
    ExpectOneReport();
}

// A failure whose widget is gone before the loop comes back goes with it,
// and the next one is reported as ever.
TEST_F(ShortOfMemory, FailureOfAWidgetGoneMeanwhileGoesWithItAndTheNextIsReported) {
    auto *gone = new QWidget(form->ReadyWidget());
    Guarded(gone, [] { throw std::bad_alloc(); });
    delete gone;
    Settle();
    EXPECT_TRUE(dialogs.messages.empty());
    Guarded(form->ReadyWidget(), [] { throw EOutOfMemory(); });
    Settle();
    ExpectOneReport();
}

// A widget in no window of the layer's, with no report of its own: what
// fails is told on the error stream, whatever was thrown.
TEST_F(ShortOfMemory, FailureOfAWidgetInNoWindowIsToldOnTheErrorStream) {
    QWidget alone;
    ::testing::internal::CaptureStderr();
    Guarded(&alone, [] { throw std::bad_alloc(); });
    Settle();
    Guarded(&alone, [] { throw 42; });
    Settle();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("Korvatin: std::bad_alloc\n"), std::string::npos) << told;
    EXPECT_NE(told.find("Korvatin: a failure could not be reported\n"), std::string::npos) << told;
    EXPECT_TRUE(dialogs.messages.empty());
}

// The program's side: each step in a handler, as the program runs it.
class MemoShortOfMemory : public ShortOfMemory {
  protected:
    // Runs the step as a handler and says whether it was reported.
    void InHandler(const std::function<void()> &step) {
        const MemoryRunsOut runsOut = MemoryRunsOut::AtLeast(kLarge);
        app->Deliver([&](TObject *) { step(); }, memo);
        EXPECT_GT(runsOut.Failed(), 0u);
    }
    TempFolder folder;
};

TEST_F(MemoShortOfMemory, LoadLeavesThePaneAsItWas) {
    const std::string playlist = std::string(2 * kLarge, 'p') + "\r\n";
    const std::string path = folder.Write("big.m3u", playlist);
    InHandler([&] { memo->Lines->LoadFromFile(AnsiString(path)); });
    ExpectOneReport();
    EXPECT_EQ(Text(), kHeld);
    memo->Lines->LoadFromFile(AnsiString(path));
    EXPECT_EQ(memo->GetTextLen(), static_cast<int>(playlist.size()));
}

TEST_F(MemoShortOfMemory, SettingTheTextLeavesThePaneAsItWas) {
    const AnsiString large(std::string(2 * kLarge, 's') + "\n");
    InHandler([&] { memo->Lines->Text = large; });
    ExpectOneReport();
    EXPECT_EQ(Text(), kHeld);
    memo->Lines->Text = large;
    EXPECT_EQ(memo->GetTextLen(), large.Length() + 1);
}

// An edited text is saved a piece at a time, as it is held: short of
// memory for a copy of it, it is saved whole all the same.
TEST_F(MemoShortOfMemory, EditedTextIsSavedWithoutACopyOfIt) {
    const std::string path = folder.Write("Listka.txt", "1. old\r\n");
    memo->Lines->Text = AnsiString(std::string(2 * kLarge, 'l') + "\r\n");
    doc.Replace(5, 5, "edited");
    doc.Replace(kLarge, kLarge, "and again");
    {
        const MemoryRunsOut runsOut = MemoryRunsOut::AtLeast(kLarge);
        app->Deliver([&](TObject *) { memo->Lines->SaveToFile(AnsiString(path)); }, memo);
        EXPECT_EQ(runsOut.Failed(), 0u);
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(TempFolder::Read(path) == Text());
}

// Pieces appended while updating, as the conversion appends its list:
// the one that finds no memory fails, with those before it in the pane,
// and the update ends without a failure of its own.
TEST_F(MemoShortOfMemory, AppendingWhileUpdatingStopsAtThePieceWithoutMemory) {
    memo->Lines->BeginUpdate();
    std::string appended;
    appended.reserve(16 * kLarge); // so that only the pane runs out
    bool failed = false;
    {
        const MemoryRunsOut runsOut = MemoryRunsOut::AtLeast(kLarge);
        for (int i = 1; !failed && i < 1000000; ++i) {
            const std::string number = std::to_string(i);
            try {
                memo->Lines->AppendPieces({number, ". ", "name", "\n"});
                appended += number + ". name\r\n";
            } catch (const std::bad_alloc &) {
                failed = true;
            }
        }
        // Still short of memory, as the conversion is when it stops.
        EXPECT_NO_THROW(memo->Lines->EndUpdate());
    }
    ASSERT_TRUE(failed);
    const std::string text = Text();
    ASSERT_GE(text.size(), kHeld.size() + appended.size());
    EXPECT_EQ(text.substr(0, kHeld.size() + appended.size()), kHeld + appended);
    // Of the failing line, the pieces before the one that failed.
    const std::string rest = text.substr(kHeld.size() + appended.size());
    EXPECT_LT(rest.size(), std::string("1000000. name\r\n").size()) << rest;
    memo->Lines->AppendText("last\r\n");
    EXPECT_TRUE(Text().ends_with(rest + "last\r\n"));
}

} // namespace
