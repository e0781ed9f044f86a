// SPDX-License-Identifier: GPL-3.0-or-later

#include "List.h"
#include "ProgramWindows.h"
#include "Pytanko.h"
#include "TempFolder.h"

#include <QApplication>
#include <QWidget>

namespace {

// Runs whole conversions through the program's own buttons and compares the text left in the list
// pane. Load puts a playlist in a temporary folder and has the faked open dialog answer with its
// path; Form1's Button2 then brings up the options, and Form3's Button1 starts the conversion.
// Tests that need other options set them between those two clicks. The table covers how names are
// cut out of paths; the single tests cover numbering, appending, failures and the progress bar.
const AnsiString kEndMessage(u8">> Skończyłem swoją robotę <<");

// Loads a playlist through the real Load and converts it through the real
// options window, as the user would with its buttons.
class Convert : public ProgramWindows {
  protected:
    // The answer is queued before the click because the click is what asks for it. Messages are
    // cleared last, so a test that counts them sees just those of the conversion.
    void Load(const std::string &bytes) {
        playlist = folder.Write("list.m3u", bytes);
        dialogs.answers.push_back(AnsiString(playlist));
        Form1->Button1->Click();
        dialogs.messages.clear();
    }
    void PressConvertThenOk() {
        Form1->Button2->Click();
        Form3->Button1->Click();
    }
    // Enabled is set first, so the choice does not depend on the state the window left the option
    // in.
    void ChooseAppend() {
        Form3->RadioButton2->Enabled = true;
        Form3->RadioButton2->Checked = true;
    }
    // Looks at the last message; the empty check comes first because back() on an empty container
    // is undefined.
    bool EndMessageShown() const {
        return !dialogs.messages.empty() && dialogs.messages.back().text == kEndMessage;
    }
    std::string List() const { return Form1->Memo2->Lines->Text().Bytes(); }

    TempFolder folder;
    std::string playlist;
};

struct ScanCase {
    const char *what;
    std::string playlist;
    std::string list;
};

void PrintTo(const ScanCase &row, std::ostream *out) {
    *out << row.what;
}

class ScanTable : public Convert, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTable, TurnsPathsIntoNumberedNames) {
    Load(GetParam().playlist);
    PressConvertThenOk();
    EXPECT_EQ(List(), GetParam().list);
    EXPECT_TRUE(EndMessageShown());
    EXPECT_TRUE(Form1->Button3->Enabled);
    EXPECT_FALSE(Form3->Visible);
    EXPECT_TRUE(Form1->Memo2->ReadyWidget()->updatesEnabled()) << "the list is never drawn again";
    if (!GetParam().list.empty()) {
        EXPECT_EQ(Form1->Edit1->Text(), AnsiString()); // emptied after each line
    }
}

// A backslash starts a name afresh and the next dot ends it, wherever lines break. In
// C:\Music\Song, line feed, C:\Music\Next.mp3, no dot follows Song, so the later backslashes
// discard it and Next alone is listed. The NUL row passes its length, 18, since a plain literal
// would be cut at the NUL. The Ctrl-Z literal is split because the C after \x1A would be read as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Playlists, ScanTable,
    ::testing::Values(
        ScanCase{"extended",
                 "#EXTM3U\r\n#EXTINF:215,Artist - Title\r\nC:\\Music\\Artist - Title.mp3\r\n",
                 "1. Artist - Title\r\n"},
        ScanCase{"first dot", "C:\\Music\\A.B.C.mp3", "1. A\r\n"},
        ScanCase{"dotted folder", "C:\\My.Music\\Song.mp3", "1. My\r\n2. Song\r\n"},
        ScanCase{"no backslash", "Song.mp3\nC:\\Music\\Next.mp3", "1. Next\r\n"},
        ScanCase{"forward slashes", "C:/Music/Song.mp3", ""},
        ScanCase{"no dot runs on", "C:\\Music\\Song\nC:\\Music\\Next.mp3", "1. Next\r\n"},
        ScanCase{"name over a line", "C:\\Music\\Song\n#EXTINF:215,Mr. X\nC:\\Music\\Next.mp3",
                 "1. Song\r\n#EXTINF:215,Mr\r\n2. Next\r\n"},
        ScanCase{"empty name", "C:\\Music\\.mp3", "1. \r\n"},
        ScanCase{"first never examined", "\\a.mp3", ""},
        ScanCase{"second character", "x\\a.mp3", "1. a\r\n"},
        ScanCase{"unfinished", "C:\\Music\\Song", ""},
        ScanCase{"NUL left out", std::string("C:\\Music\\So\0ng.mp3", 18), "1. Song\r\n"},
        ScanCase{"empty", "", ""}, ScanCase{"one character", "\\", ""},
        ScanCase{"Ctrl-Z ends it",
                 "C:\\a.mp3\r\n\x1A"
                 "C:\\b.mp3\r\n",
                 "1. a\r\n"},
        ScanCase{"Polish bytes", "C:\\Muzyka\\Za\xBF\xF3\xB3\xE6.mp3",
                 "1. Za\xBF\xF3\xB3\xE6\r\n"}));

// What a conversion leaves in the list: afresh from the start number, or
// appended after the lines already there, numbered on from their count.
struct NumberingCase {
    const char *what;
    const char *playlist;
    const char *listBefore; // nullptr: the list that converting the playlist gives
    bool append;
    int startNumber;
    const char *list;
};

void PrintTo(const NumberingCase &row, std::ostream *out) {
    *out << row.what;
}

class Numbering : public Convert, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(Numbering, StartsFromTheStartNumberOrGoesOnFromTheLines) {
    const NumberingCase &row = GetParam();
    Load(row.playlist);
    if (row.listBefore)
        Form1->Memo2->Lines->Text = row.listBefore;
    else
        PressConvertThenOk();
    Form1->Button2->Click();
    if (row.append)
        ChooseAppend();
    Form3->CSpinEdit1->Value = row.startNumber;
    Form3->Button1->Click();
    EXPECT_EQ(List(), row.list);
    EXPECT_TRUE(EndMessageShown());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Numbering,
    ::testing::Values(
        NumberingCase{"past the largest number", "C:\\a.mp3\nC:\\b.mp3\nC:\\c.mp3\n", "", false,
                      2147483647, "2147483647. a\r\n-2147483648. b\r\n-2147483647. c\r\n"},
        NumberingCase{"afresh over a list", "C:\\a.mp3\n", "9. old\r\n", false, 5, "5. a\r\n"},
        NumberingCase{"appended to a converted list", "C:\\a.mp3\nC:\\b.mp3\nC:\\c.mp3\n", nullptr,
                      true, 1, "1. a\r\n2. b\r\n3. c\r\n4. a\r\n5. b\r\n6. c\r\n"},
        NumberingCase{"empty lines counted but a last one", "C:\\a.mp3\n", "x\r\n\r\n\r\n", true, 1,
                      "x\r\n\r\n\r\n4. a\r\n"},
        NumberingCase{"a line break alone is one line", "C:\\a.mp3\n", "\r\n", true, 1,
                      "\r\n2. a\r\n"},
        NumberingCase{"appended to an empty pane", "C:\\a.mp3\n", "", true, 50, "1. a\r\n"},
        NumberingCase{"appended on a line of their own", "C:\\a.mp3\n", "1. x\r\n2. y", true, 1,
                      "1. x\r\n2. y\r\n3. a\r\n"}));

// The staging field holds the last character a name took in, or dropped
// at a backslash, until a line is written; a NUL reads back as nothing.
// One conversion after another, as the field keeps what the last left.
TEST_F(Convert, StagingFieldKeepsTheLastCharacterOfAnUnfinishedName) {
    const struct {
        std::string playlist;
        const char *field;
    } rows[] = {
        {"C:\\a.mp3\r\nC:\\Music\\Song", "g"},
        {"C:\\a.mp3\r\n", ""},
        {"C:\\Song", "g"},
        {"Song.mp3\r\n", "g"}, // no name at all: the field is not touched
        {"C:\\Music\\ab\\", "b"},
        {std::string("C:\\Music\\ab\0", 12), ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.playlist);
        Load(row.playlist);
        PressConvertThenOk();
        EXPECT_EQ(Form1->Edit1->Text(), AnsiString(row.field));
    }
}

// The conversion opens the file again by its path. Append is not chosen here, so the kept list
// also shows that the pane is not cleared when the file cannot be opened.
TEST_F(Convert, PlaylistGoneSinceLoadIsReportedAndChangesNothing) {
    Load("C:\\a.mp3\n");
    Form1->Memo2->Lines->Text = "1. kept\r\n";
    std::filesystem::remove(playlist);
    Form1->Button2->Click();
    Form3->Button1->Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Cannot open file " + playlist + "."));
    EXPECT_EQ(List(), "1. kept\r\n");
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_TRUE(Form3->Visible);
}

TEST_F(Convert, BarAdvancesOncePerStepOfCountedReads) {
    // 301 characters: step 6; the first two reads are not counted, so 299
    // counted reads move the bar 49 times, one read short of a 50th.
    std::string bytes = "C:\\" + std::string(297, 'n') + ".";
    Load(bytes);
    ASSERT_EQ(Form1->ProgressStep, 6);
    PressConvertThenOk();
    EXPECT_EQ(Form1->ProgressBar1->Position, 299 / 6);
    PressConvertThenOk(); // a second run starts the bar and the count afresh
    EXPECT_EQ(Form1->ProgressBar1->Position, 299 / 6);
}

TEST_F(Convert, ShortPlaylistLeavesTheBarAtZero) {
    Load("C:\\a.mp3\n");
    ASSERT_EQ(Form1->ProgressStep, 0);
    PressConvertThenOk();
    EXPECT_EQ(Form1->ProgressBar1->Position, 0);
}

TEST_F(Convert, BarNeverSticksAfterALongerPlaylist) {
    // 406 bytes give 404 counted reads: 50 steps of 8, with 4 reads left over.
    Load(std::string(400, 'x') + "\\a.mp3"); // step 8
    PressConvertThenOk();
    Load(std::string(240, 'x') + "\\a.mp3"); // step 4, after a run that left a count
    PressConvertThenOk();
    // 244 counted reads at step 4 fill the bar; a count carried over from
    // the first run would never meet the smaller step and leave it at 0.
    EXPECT_EQ(Form1->ProgressBar1->Position, 50);
}

TEST_F(Convert, FullPaneStopsBetweenPiecesWithoutTheEndMessage) {
    Load("C:\\aaa.mp3\nC:\\bbb.mp3\n");
    Form1->Memo2->SetMaxCapacity(11); // "1. aaa\r\n" and "2. " fit, "bbb" does not
    PressConvertThenOk();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Text exceeds memo capacity."));
    EXPECT_EQ(List(), "1. aaa\r\n2. ");
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_FALSE(Form3->Visible);
    EXPECT_TRUE(Form1->Memo2->ReadyWidget()->updatesEnabled()) << "the list is never drawn again";
}

} // namespace
