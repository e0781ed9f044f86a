// SPDX-License-Identifier: GPL-3.0-or-later

#include "PaneModel.h"
#include "Qt.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/PaneWidget.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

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

struct RoomCase {
    const char *what;
    std::string bytes; // the file's
    int roomBytes;
    int roomBreaks;
    bool fits;
};

void PrintTo(const RoomCase &c, std::ostream *out) {
    *out << c.what;
}

// A file is held when its text as the pane takes it fits the room, in
// bytes and in line breaks, and refused whole when it does not: a lone CR
// or LF takes two bytes, a NUL ends the text, and the file is read 64 KiB
// at a time. Where twice its size fits the bytes and its size fits the
// line breaks, the size alone shows that it fits.
class LoadedFile : public Pane, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(LoadedFile, IsHeldWhenItsTextFitsAndRefusedWhenNot) {
    const RoomCase &c = GetParam();
    TempFolder folder;
    const AnsiString path(folder.Write("list.m3u", c.bytes));
    memo.Lines->Text = AnsiString("kept");
    memo.SetMaxCapacity(c.roomBytes);
    memo.SetMaxLineBreaks(c.roomBreaks);
    if (c.fits) {
        memo.Lines->LoadFromFile(path);
        EXPECT_TRUE(memo.Lines->Text().Bytes() == PaneModel::Normal(c.bytes));
        return;
    }
    try {
        memo.Lines->LoadFromFile(path);
        ADD_FAILURE() << "held " << memo.Lines->Text().Length() << " bytes";
    } catch (const EInvalidOperation &e) {
        EXPECT_EQ(e.Message, AnsiString("Text exceeds memo capacity"));
    }
    EXPECT_EQ(memo.Lines->Text(), AnsiString("kept"));
}

std::string Times(int count, const std::string &unit) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += unit;
    return bytes;
}

// `before` bytes up to the edge of the first 64 KiB, then the rest.
std::string AtEdge(size_t before, const std::string &rest) {
    return std::string((1 << 16) - before, 'a') + rest;
}

const std::string kCrLfs = Times(1000, "ab\r\n"); // 4,000 bytes, 1,000 breaks

INSTANTIATE_TEST_SUITE_P(
    Rooms, LoadedFile,
    ::testing::Values(
        RoomCase{"empty", "", 0, 0, true}, RoomCase{"by_its_size", kCrLfs, 8000, 4000, true},
        RoomCase{"bytes_measured", kCrLfs, 7999, 4000, true},
        RoomCase{"breaks_measured", kCrLfs, 8000, 3999, true},
        RoomCase{"just_fits", kCrLfs, 4000, 1000, true},
        RoomCase{"a_byte_over", kCrLfs, 3999, 1000, false},
        RoomCase{"a_break_over", kCrLfs, 4000, 999, false},
        RoomCase{"lone_lfs_just_fit", Times(1000, "ab\n"), 4000, 1000, true},
        RoomCase{"lone_lfs_grow_a_byte_over", Times(1000, "ab\n"), 3999, 1000, false},
        RoomCase{"lone_crs_grow_a_byte_over", Times(1000, "ab\r"), 3999, 1000, false},
        RoomCase{"lf_cr_just_fits", Times(1000, "a\n\r"), 5000, 2000, true},
        RoomCase{"lf_cr_a_byte_over", Times(1000, "a\n\r"), 4999, 2000, false},
        RoomCase{"lf_cr_a_break_over", Times(1000, "a\n\r"), 5000, 1999, false},
        RoomCase{"cut_by_a_nul", kCrLfs + '\0' + std::string(100000, 'x'), 4000, 1000, true},
        RoomCase{"cr_before_a_nul", std::string("ab\r\0\n", 5), 4, 1, true},
        RoomCase{"cr_before_a_nul_a_byte_over", std::string("ab\r\0\n", 5), 3, 1, false},
        RoomCase{"cr_lf_across_reads", AtEdge(1, "\r\nb"), 65538, 1, true},
        RoomCase{"cr_lf_across_reads_a_byte_over", AtEdge(1, "\r\nb"), 65537, 1, false},
        RoomCase{"lone_cr_across_reads", AtEdge(1, "\rb"), 65538, 1, true},
        RoomCase{"lone_cr_across_reads_a_byte_over", AtEdge(1, "\rb"), 65537, 1, false},
        // Once the first read is measured, the size of the rest shows that
        // it fits; or not, and the text is measured on, to its end.
        RoomCase{"rest_by_its_size", AtEdge(0, std::string(1 << 16, '\n')), 3 << 16, 1 << 16, true},
        RoomCase{"rest_measured", AtEdge(0, Times(1 << 15, "\r\n")), 2 << 16, 1 << 15, true},
        RoomCase{"rest_a_byte_over", AtEdge(0, Times(1 << 15, "\r\n")), (2 << 16) - 1, 1 << 15,
                 false}),
    [](const ::testing::TestParamInfo<RoomCase> &row) { return std::string(row.param.what); });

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
    PaneDocument &editor = static_cast<PaneWidget *>(memo.ReadyWidget())->Document();
    editor.SetSelection(3, 3);
    memo.SetMaxCapacity(2); // would fail if the text were taken again
    memo.Lines->Text = AnsiString("one\ntwo");
    EXPECT_EQ(editor.Caret(), 3u);
}

// A file whose text the pane already holds leaves the pane as it was, the
// caret in its place; one whose text a NUL ends is never that text.
TEST_F(Pane, LoadingTheTextItHoldsChangesNothing) {
    TempFolder folder;
    memo.Lines->Text = AnsiString("one\r\ntwo");
    PaneDocument &editor = static_cast<PaneWidget *>(memo.ReadyWidget())->Document();
    editor.SetSelection(3, 3);
    memo.Lines->LoadFromFile(AnsiString(folder.Write("same.m3u", "one\ntwo")));
    EXPECT_EQ(editor.Caret(), 3u);
    memo.Lines->LoadFromFile(AnsiString(folder.Write("nul.m3u", std::string("one\ntwo\0x", 9))));
    EXPECT_EQ(memo.Lines->Text(), AnsiString("one\r\ntwo"));
    EXPECT_EQ(editor.Caret(), 0u);
}

// Bytes read by this process so far, as the kernel counts them.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string field;
    long long count = -1;
    while (io >> field && field != "rchar:")
        io.ignore(64, '\n');
    io >> count;
    return count;
}

// The pane's text ends at the first NUL, and the file is not read on past
// the read that met it, neither to measure it nor to load it.
TEST_F(Pane, FileIsNotReadOnPastTheNulThatEndsItsText) {
    TempFolder folder;
    const std::string path = folder.Write("hole.m3u", std::string("C:\\a.mp3\r\n\0", 11));
    ASSERT_EQ(::truncate(path.c_str(), 64 << 20), 0);
    memo.SetMaxLineBreaks(1); // the file's size alone does not show that it fits
    const long long before = BytesRead();
    ASSERT_GE(before, 0);
    memo.Lines->LoadFromFile(AnsiString(path));
    EXPECT_LT(BytesRead() - before, 1 << 20);
    EXPECT_EQ(memo.Lines->Text(), AnsiString("C:\\a.mp3\r\n"));
}

// A file that opens but cannot be read is one that cannot be opened.
TEST_F(Pane, FileThatCannotBeReadIsNotLoaded) {
    memo.Lines->Text = AnsiString("kept");
    // Reading a process's memory where nothing is mapped, at its start, fails.
    EXPECT_THROW(memo.Lines->LoadFromFile(AnsiString("/proc/self/mem")), EFOpenError);
    EXPECT_EQ(memo.Lines->Text(), AnsiString("kept"));
}

TEST_F(Pane, TypedLinesReadWithCrLf) {
    auto *editor = static_cast<PaneWidget *>(memo.ReadyWidget());
    editor->InsertPlainText(Utf8(u8"1. Ala\n2. Żuk"));
    EXPECT_EQ(memo.Lines->Text(), AnsiString(u8"1. Ala\r\n2. Żuk"));
    EXPECT_EQ(memo.Lines->Count, 2);
}

} // namespace
