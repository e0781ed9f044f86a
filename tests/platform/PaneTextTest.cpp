// SPDX-License-Identifier: GPL-3.0-or-later

#include "Qt.h"
#include "TestApplication.h"
#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/PaneWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Checks what a memo keeps of the text given to its Lines and what it reads back, with its limits
// on bytes and on line breaks. A table of texts is set and read back in a fresh memo each, and
// other tests set, append or insert text under a limit or through the PaneWidget behind the memo.
// The fixture's members are built in order, application, form, memo, and destroyed in reverse, as
// each needs the one before it. The test of appended pieces makes its own forms instead, to
// compare two memos for each limit.
class Pane : public ::testing::Test {
  protected:
    TestApplication app;
    TForm form{nullptr};
    TMemo memo{&form};
};

// Bytes set, bytes expected back, and the expected Lines->Count, in which a break at the end
// starts no further line: "a\r\nb\r\n" counts 2 and an empty text 0.
struct TextCase {
    std::string set;
    std::string read;
    int lines;
};

class PaneText : public Pane, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PaneText, SetsWithCrLfBreaksCutAtNulAndCountsLines) {
    memo.Lines->Text = AnsiString(GetParam().set);
    EXPECT_EQ(memo.Lines->Text().Bytes(), GetParam().read);
    EXPECT_EQ(memo.Lines->Count, GetParam().lines);
}

// LF followed by CR is two breaks, and "\r\r\n\n" is three: CR, CR LF, LF. Texts with a NUL are
// given their length, without which the string would end at the NUL before the memo saw it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaneText,
    ::testing::Values(TextCase{"", "", 0}, TextCase{"a", "a", 1},
                      TextCase{"a\r\nb\r\n", "a\r\nb\r\n", 2}, TextCase{"a\r\nb", "a\r\nb", 2},
                      TextCase{"a\r\nb\r\n\r\n", "a\r\nb\r\n\r\n", 3},
                      TextCase{"a\nb\n", "a\r\nb\r\n", 2}, TextCase{"a\rb\r", "a\r\nb\r\n", 2},
                      TextCase{"a\n\rb", "a\r\n\r\nb", 3}, TextCase{"\r\n", "\r\n", 1},
                      TextCase{"\r\r\n\n", "\r\n\r\n\r\n", 3},
                      TextCase{std::string("ab\0cd\nef", 8), "ab", 1},
                      TextCase{std::string("\0x", 2), "", 0},
                      TextCase{"tab\there\x1A\xFF", "tab\there\x1A\xFF", 1}));

TEST_F(Pane, FailsBeyondItsCapacityAndKeepsItsText) {
    memo.Lines->Text = AnsiString("kept");
    memo.SetMaxCapacity(5);
    try {
        memo.Lines->Text = AnsiString("abcdef");
        FAIL() << "no failure";
    } catch (const EInvalidOperation &e) {
        EXPECT_EQ(e.Message, AnsiString("Text exceeds memo capacity"));
    }
    EXPECT_EQ(memo.Lines->Text(), AnsiString("kept"));
    // Capacity counts what is kept: the line break turns into two bytes, and
    // a NUL cuts the rest off first.
    EXPECT_THROW(memo.Lines->Text = AnsiString("abcd\n"), EInvalidOperation);
    // Nine bytes are cut to five, which fill the capacity exactly and are accepted.
    memo.Lines->Text = AnsiString(std::string("abcde\0fgh", 9));
    EXPECT_EQ(memo.Lines->Text(), AnsiString("abcde"));
}

// Pieces appended together go in as they would one after another: a pane
// too small for one holds the pieces before it, whatever the room, in bytes
// or in line breaks, and whether or not the lines are being updated.
TEST(PanePieces, StopWhereTheyWouldOneByOne) {
    TestApplication app;
    // Kept with CR LF breaks, the pieces take 17 bytes and two breaks. With the 6 bytes and one
    // break of the starting text that makes 23 bytes and three breaks, so the rooms tried below
    // run from too small for the start to enough for everything.
    const std::vector<std::string_view> pieces = {"12", ". ", "Ala\nma", "\n", "", "kota"};
    const auto fill = [&pieces](TMemo &memo, bool together, bool updating) {
        if (updating)
            memo.Lines->BeginUpdate();
        bool failed = false;
        try {
            if (together) {
                memo.Lines->AppendPieces(
                    {pieces[0], pieces[1], pieces[2], pieces[3], pieces[4], pieces[5]});
            } else {
                // The exception ends the loop, so no piece after the one that failed is tried,
                // even if it would fit.
                for (const std::string_view piece : pieces)
                    memo.Lines->AppendText(AnsiString(std::string(piece)));
            }
        } catch (const EInvalidOperation &) {
            failed = true;
        }
        // Ends the update after a failure too, before the text is read.
        if (updating)
            memo.Lines->EndUpdate();
        return std::make_pair(memo.Lines->Text().Bytes(), failed);
    };
    for (const bool updating : {false, true}) {
        for (int room = 0; room <= 24; ++room) {
            for (const bool inBreaks : {false, true}) {
                SCOPED_TRACE(std::to_string(room) + (inBreaks ? " breaks" : " bytes") +
                             (updating ? ", updating" : ""));
                TForm form(nullptr);
                TMemo oneByOne(&form), together(&form);
                for (TMemo *memo : {&oneByOne, &together}) {
                    memo->Lines->Text = AnsiString("0. x\r\n");
                    // The limit is set after the starting text, which the smaller rooms would
                    // refuse. Rooms 0 to 24 give break limits 0 to 3.
                    if (inBreaks)
                        memo->SetMaxLineBreaks(room / 8);
                    else
                        memo->SetMaxCapacity(room);
                }
                EXPECT_EQ(fill(together, true, updating), fill(oneByOne, false, updating));
            }
        }
    }
}

TEST_F(Pane, SettingTheTextItHoldsChangesNothing) {
    memo.Lines->Text = AnsiString("one\r\ntwo");
    PaneDocument &editor = static_cast<PaneWidget *>(memo.Widget())->Document();
    // Offset 3 is the end of "one", before its CR; taking the text again could move the caret.
    editor.SetSelection(3, 3);
    memo.SetMaxCapacity(2); // would fail if the text were taken again
    memo.Lines->Text = AnsiString("one\ntwo");
    EXPECT_EQ(editor.Caret(), 3u);
}

TEST_F(Pane, TypedLinesReadWithCrLf) {
    auto *editor = static_cast<PaneWidget *>(memo.Widget());
    editor->InsertPlainText(Utf8(u8"1. Ala\n2. Żuk"));
    EXPECT_EQ(memo.Lines->Text(), AnsiString(u8"1. Ala\r\n2. Żuk"));
    EXPECT_EQ(memo.Lines->Count, 2);
}

} // namespace
