// SPDX-License-Identifier: GPL-3.0-or-later

// A pane when memory runs out: the failure ends in the standard report,
// the pane holds what it held, and the next step works. Allocations of a large text fail on demand (the test
// allocator, so that this runs under the sanitizers too).
#include "FakeDialogs.h"
#include "MemoryRunsOut.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/PaneWidget.h"

#include <QApplication>
#include <gtest/gtest.h>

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
    PaneWidget *pane = static_cast<PaneWidget *>(memo->Widget());
    PaneDocument &doc = pane->Document();
};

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

// An edited text is copied whole to be saved: without room for the copy,
// the file is not touched.
TEST_F(MemoShortOfMemory, SaveWithoutRoomForTheCopyLeavesTheFileAsItWas) {
    const std::string path = folder.Write("Listka.txt", "1. old\r\n");
    memo->Lines->Text = AnsiString(std::string(2 * kLarge, 'l') + "\r\n");
    doc.Replace(5, 5, "edited");
    InHandler([&] { memo->Lines->SaveToFile(AnsiString(path)); });
    ExpectOneReport();
    EXPECT_EQ(TempFolder::Read(path), "1. old\r\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Listka.txt"});
    memo->Lines->SaveToFile(AnsiString(path));
    EXPECT_EQ(TempFolder::Read(path), Text());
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
