// SPDX-License-Identifier: GPL-3.0-or-later

#include "KernelFile.h"
#include "List.h"
#include "OtherUser.h"
#include "PaneModel.h"
#include "ProcessStatus.h"
#include "ProgramWindows.h"
#include "Pytanko.h"
#include "SystemAllocator.h"
#include "TempFolder.h"
#include "platform/pane/PaneRoom.h"
#include "platform/qt/PaneWidget.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the process's resident memory grew by since it was made, now and at
// its peak, in MiB. Printed, and held only to bounds far from any figure
// that is right, as memory is never exact.
class MemoryGrowth {
  public:
    MemoryGrowth() : start_(StatusKilobytes("VmRSS:")) {
        // The peak starts over here where the system lets it.
        std::ofstream refs("/proc/self/clear_refs");
        refs << "5" << std::flush;
        peakRestarted_ = refs.good();
    }
    double Now() const { return (StatusKilobytes("VmRSS:") - start_) / 1024.0; }
    // Only the growth now where the peak could not start over.
    double Peak() const {
        return peakRestarted_ ? (StatusKilobytes("VmHWM:") - start_) / 1024.0 : Now();
    }
    void Print(const char *what) const {
        std::printf("[ memory   ] %s: %+.1f MiB resident, %+.1f MiB at the peak\n", what, Now(),
                    Peak());
    }

  private:
    long start_;
    bool peakRestarted_ = false;
};

class Load : public ProgramWindows {
  protected:
    void LoadAnswering(std::optional<AnsiString> answer) {
        dialogs.answers.push_back(std::move(answer));
        Form1->Button1->Enabled = true;
        Form1->Button1->Click();
    }
    std::string Playlist(const std::string &bytes) { return folder.Write("list.m3u", bytes); }

    TempFolder folder;
};

struct StepCase {
    std::string bytes;
    int step;
};

class ProgressStep : public Load, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ProgressStep, IsTheCountedCharactersPlusOneOverFifty) {
    LoadAnswering(AnsiString(Playlist(GetParam().bytes)));
    EXPECT_EQ(Form1->ProgressStep, GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ProgressStep,
                         ::testing::Values(StepCase{"", 0}, StepCase{std::string(48, 'a'), 0},
                                           StepCase{std::string(49, 'a'), 1},
                                           StepCase{std::string(99, 'a'), 2},
                                           StepCase{"a\r\nb\r\n", 0},
                                           // the carriage returns are not counted
                                           StepCase{std::string(49, '\r') + "a", 0},
                                           StepCase{std::string(98, 'a') + "\x1A" + "bcd", 1}));

TEST_F(Load, ShowsTheFileEnablesConvertAndResetsTheBar) {
    Form1->ProgressBar1->Position = 30;
    Form1->Button3->Enabled = true;
    const std::string path = Playlist("#EXTM3U\nC:\\Music\\Song.mp3\r\n");
    LoadAnswering(AnsiString(path));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("#EXTM3U\r\nC:\\Music\\Song.mp3\r\n"));
    EXPECT_EQ(Form1->OpenDialog1->FileName, AnsiString(path));
    EXPECT_TRUE(Form1->Button2->Enabled);
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_EQ(Form1->ProgressBar1->Position, 0);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(dialogs.requests[0].Filter, AnsiString("Winamp Play List (*.m3u)|*.m3u"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Load, PaneShowsPastCtrlZButStopsAtNulWhileTheCountDoesTheOpposite) {
    LoadAnswering(AnsiString(Playlist(std::string(60, 'a') + "\x1A" + std::string(60, 'b'))));
    EXPECT_EQ(Form1->Memo1->Lines->Text().Length(), 121);
    EXPECT_EQ(Form1->ProgressStep, 61 / 50);

    LoadAnswering(AnsiString(Playlist("ab" + std::string(1, '\0') + std::string(97, 'c'))));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("ab"));
    EXPECT_EQ(Form1->ProgressStep, 101 / 50);
}

TEST_F(Load, CancelBeforeAnyFileChangesNothingAndSaysNothing) {
    Form1->Memo1->Lines->Text = "typed";
    LoadAnswering(std::nullopt);
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("typed"));
    EXPECT_FALSE(Form1->Button2->Enabled);
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_EQ(Form1->ProgressStep, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Load, CancelAfterAConversionKeepsThePaneAndRecountsTheFileOnDisk) {
    const std::string path = Playlist(std::string(10, 'a'));
    LoadAnswering(AnsiString(path));
    Form1->Memo2->Lines->Text = "1. Song\r\n";
    Form1->Button3->Enabled = true;
    Form1->ProgressBar1->Position = 50;
    folder.Write("list.m3u", std::string(199, 'a'));
    LoadAnswering(std::nullopt);
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString(std::string(10, 'a')));
    EXPECT_TRUE(Form1->Button2->Enabled);
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_EQ(Form1->Memo2->Lines->Text(), AnsiString("1. Song\r\n"));
    EXPECT_EQ(Form1->ProgressBar1->Position, 0);
    EXPECT_EQ(Form1->ProgressStep, 4);
}

TEST_F(Load, FileThatCannotBeOpenedIsReportedAndLeavesThePaneEmpty) {
    const std::string missing = folder.Path("missing.m3u");
    const std::string directory = folder.Path("folder.m3u");
    ::mkdir(directory.c_str(), 0755);
    const std::string fifo = folder.Path("pipe.m3u");
    ::mkfifo(fifo.c_str(), 0644);
    for (const std::string &path : {missing, directory, fifo}) {
        SCOPED_TRACE(path);
        Form1->Memo1->Lines->Text = "old";
        // As after a good Load and a conversion.
        Form1->Button2->Enabled = true;
        Form1->Button3->Enabled = true;
        dialogs.messages.clear();
        Form1->ProgressStep = 7;
        LoadAnswering(AnsiString(path));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, AnsiString("Cannot open file " + path + "."));
        EXPECT_EQ(dialogs.messages[0].caption, AnsiString("Korvatin"));
        EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString());
        EXPECT_FALSE(Form1->Button2->Enabled);
        EXPECT_FALSE(Form1->Button3->Enabled);
        EXPECT_EQ(Form1->ProgressStep, 7);
        EXPECT_EQ(Form1->OpenDialog1->FileName, AnsiString(path));
    }
}

TEST_F(Load, UnreadableFileIsReported) {
    const std::string path = Playlist("x");
    ::chmod(path.c_str(), 0);
    ::chmod(folder.Path("").c_str(), 0755);
    const std::string good = folder.Write("good.m3u", "C:\\a.mp3\r\n");
    const std::string seen = RunUnprivileged([&] {
        LoadAnswering(AnsiString(good));
        Form1->Button3->Enabled = true; // as after a conversion
        dialogs.messages.clear();
        LoadAnswering(AnsiString(path));
        std::string messages;
        for (const FakeDialogs::Message &message : dialogs.messages)
            messages += message.text.Bytes() + "|";
        return messages + "pane: " + Form1->Memo1->Lines->Text().Bytes() +
               "|Convert: " + (Form1->Button2->Enabled ? "on" : "off") +
               "|Save: " + (Form1->Button3->Enabled ? "on" : "off");
    });
    EXPECT_EQ(seen, "Cannot open file " + path + ".|pane: |Convert: off|Save: off");
}

TEST_F(Load, PaneThatCannotHoldTheFileIsReported) {
    Form1->Memo1->SetMaxCapacity(10);
    LoadAnswering(AnsiString(Playlist(std::string(11, 'a'))));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Text exceeds memo capacity."));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString());
    EXPECT_FALSE(Form1->Button2->Enabled);
}

// A file of 8 GiB, text beyond the pane's room and then a hole that reads
// as zeros: Load gives up as soon as the text outgrows the pane, before it
// takes the file's size in memory.
TEST_F(Load, FileFarBeyondThePaneFailsWithoutTakingItsSize) {
    constexpr int kRoom = 1 << 20;
    Form1->Memo1->SetMaxCapacity(kRoom);
    const std::string path = Playlist(std::string(kRoom + 1, 'a'));
    ASSERT_EQ(::truncate(path.c_str(), 8LL << 30), 0);
    Form1->ProgressStep = 7;
    const MemoryGrowth growth;
    LoadAnswering(AnsiString(path));
    growth.Print("an 8 GiB file beyond a 1 MiB pane");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Text exceeds memo capacity."));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString());
    EXPECT_FALSE(Form1->Button2->Enabled);
    EXPECT_FALSE(Form1->Button3->Enabled);
    EXPECT_EQ(Form1->ProgressStep, 7);
    EXPECT_LT(growth.Peak(), 256.0);
}

// A playlist that the pane cannot hold is refused before the pane holds any
// of it, however late in the file it outgrows the room: by a byte at its
// end, by lone line feeds that each become two bytes, or by its last line
// break.
TEST_F(Load, PlaylistBeyondThePaneIsRefusedBeforeItIsHeld) {
    constexpr int kMiB = 1 << 20;
    const struct {
        const char *what;
        int entries;
        const char *entry;
        int roomBytes;
        int roomBreaks;
    } cases[] = {
        {"a byte too many", 4 * kMiB, "C:\\a.mp3", 32 * kMiB - 1, kMiB},
        {"lone line feeds", 4 * kMiB, "a\\b\n", 20 * kMiB - 1, 4 * kMiB},
        {"a line break too many", 4 * kMiB, "\\b.m\r\n", 32 * kMiB, 4 * kMiB - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::string bytes;
            for (int i = 0; i < c.entries; ++i)
                bytes += c.entry;
            Playlist(bytes);
        }
        Form1->Memo1->SetMaxCapacity(c.roomBytes);
        Form1->Memo1->SetMaxLineBreaks(c.roomBreaks);
        dialogs.messages.clear();
        const MemoryGrowth growth;
        LoadAnswering(AnsiString(folder.Path("list.m3u")));
        growth.Print(c.what);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, AnsiString("Text exceeds memo capacity."));
        EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString());
        EXPECT_FALSE(Form1->Button2->Enabled);
        EXPECT_LT(growth.Peak(), 8.0); // the text alone would take 16 MiB or more
    }
}

// The pane stops at the first NUL, so a playlist followed by a long hole
// shows without reading the hole into memory; the count reads it through,
// NULs being characters to it.
TEST_F(Load, TextBeforeAHugeHoleShowsWithoutReadingTheHole) {
    const std::string text = "#EXTM3U\r\nC:\\Muzyka\\Utwor.mp3\r\n";
    const std::string path = Playlist(text);
    constexpr long long kSize = 128LL << 20;
    ASSERT_EQ(::truncate(path.c_str(), kSize), 0);
    const MemoryGrowth growth;
    LoadAnswering(AnsiString(path));
    growth.Print("text before a hole of 128 MiB");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString(text));
    EXPECT_TRUE(Form1->Button2->Enabled);
    EXPECT_EQ(Form1->ProgressStep, (1 + kSize - 2) / 50); // all but the two CRs
    EXPECT_LT(growth.Peak(), 32.0);
}

// A file of the kernel's, whose size reads 0 whatever it holds, is shown,
// counted and converted as a file of the same bytes on disk is: the pane up
// to the first NUL, the count and the list through to the end. One beyond
// the pane's room is refused as such a file is.
TEST_F(Load, KernelFileIsTakenAsAFileOfItsBytesIs) {
    std::string bytes = "#EXTM3U\r\n";
    for (int i = 0; bytes.size() < 100000; ++i)
        bytes += "C:\\Muzyka\\Utw\xF3r " + std::to_string(i) + ".mp3\n";
    bytes += '\0' + std::string("C:\\Dalej\\Po.mp3\r\n") + '\0';
    const KernelFile kernel(bytes);
    ASSERT_TRUE(kernel.Made());
    struct Taken {
        std::string pane, list;
        int step;
        std::vector<AnsiString> messages;
        bool operator==(const Taken &) const = default;
    };
    const auto take = [this](const std::string &path) {
        dialogs.messages.clear();
        LoadAnswering(AnsiString(path));
        Taken taken{Form1->Memo1->Lines->Text().Bytes(), "", Form1->ProgressStep, {}};
        Form1->Button2->Click();
        Form3->RadioButton1->Checked = true;
        Form3->Button1->Click();
        taken.list = Form1->Memo2->Lines->Text().Bytes();
        for (const FakeDialogs::Message &message : dialogs.messages)
            taken.messages.push_back(message.text);
        return taken;
    };
    const Taken fromKernel = take(kernel.Path());
    const Taken fromDisk = take(Playlist(bytes));
    EXPECT_TRUE(fromKernel.pane == PaneModel::Normal(bytes));
    EXPECT_GT(fromKernel.list.size(), 50000u);
    EXPECT_NE(fromKernel.list.find("Po\r\n"), std::string::npos); // read on past the NUL
    EXPECT_EQ(fromKernel.messages,
              std::vector<AnsiString>{AnsiString(u8">> Skończyłem swoją robotę <<")});
    EXPECT_TRUE(fromKernel == fromDisk);

    Form1->Memo1->SetMaxCapacity(50000);
    dialogs.messages.clear();
    LoadAnswering(AnsiString(kernel.Path()));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, AnsiString("Text exceeds memo capacity."));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString());
    EXPECT_FALSE(Form1->Button2->Enabled);
}

// A playlist as a player writes it, of about `bytes` bytes.
std::string PlayerPlaylist(size_t bytes) {
    std::string playlist = "#EXTM3U\r\n";
    for (int i = 0; playlist.size() < bytes; ++i) {
        const std::string song = "Artist " + std::to_string(i) + " - Title " + std::to_string(i);
        playlist += "#EXTINF:200," + song + "\r\nC:\\Music\\" + song + ".mp3\r\n";
    }
    return playlist;
}

TEST_F(Load, EmptiedPanesGiveTheirMemoryBack) {
    const std::string playlist = PlayerPlaylist(16 << 20);
    const std::string path = Playlist(playlist);
    const MemoryGrowth growth;
    LoadAnswering(AnsiString(path));
    Form1->Button2->Click();
    Form3->Button1->Click();
    ASSERT_EQ(Form1->Memo1->Lines->Text().Length(), static_cast<int>(playlist.size()));
    ASSERT_GT(Form1->Memo2->Lines->Count, 100000);
    const double filled = growth.Now();
    Form1->Memo1->Lines->Text = "";
    Form1->Memo2->Lines->Text = "";
    std::printf("[ memory   ] a 16 MiB playlist and its list: %+.1f MiB resident in the panes, "
                "%+.1f MiB left once emptied\n",
                filled, growth.Now());
    if (kSystemAllocator) {
        EXPECT_LT(growth.Now(), 8.0); // the pane's copies alone were 16 and 5
    }
}

struct PieceEdgeCase {
    const char *what;
    std::string bytes;
    std::string shown;
};

void PrintTo(const PieceEdgeCase &c, std::ostream *out) {
    *out << c.what;
}

// The pane reads a file 64 KiB at a time (an edge also for any smaller
// power of two): a line break split between two reads is still one.
class PieceEdge : public Load, public ::testing::WithParamInterface<PieceEdgeCase> {};

TEST_P(PieceEdge, LineBreaksAcrossReadsAreAsInOneRead) {
    LoadAnswering(AnsiString(Playlist(GetParam().bytes)));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Form1->Memo1->Lines->Text().Bytes(), GetParam().shown);
}

// `before` bytes up to the edge, then the rest.
std::string AtEdge(size_t before, const std::string &rest) {
    return std::string((1 << 16) - before, 'a') + rest;
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, PieceEdge,
    ::testing::Values(PieceEdgeCase{"cr_then_lf", AtEdge(1, "\r\nb"), AtEdge(1, "\r\nb")},
                      PieceEdgeCase{"cr_then_letter", AtEdge(1, "\rb"), AtEdge(1, "\r\nb")},
                      PieceEdgeCase{"cr_last_in_file", AtEdge(1, "\r"), AtEdge(1, "\r\n")},
                      PieceEdgeCase{"cr_then_lf_cr", AtEdge(1, "\r\n\rb"), AtEdge(1, "\r\n\r\nb")},
                      PieceEdgeCase{"cr_cr_then_lf", AtEdge(2, "\r\r\nb"), AtEdge(2, "\r\n\r\nb")},
                      PieceEdgeCase{"lf_first", AtEdge(0, "\nb"), AtEdge(0, "\r\nb")},
                      PieceEdgeCase{"lf_then_cr", AtEdge(1, "\n\rb"), AtEdge(1, "\r\n\r\nb")},
                      PieceEdgeCase{"cr_then_nul", AtEdge(1, std::string("\r\0\nb", 4)),
                                    AtEdge(1, "\r\n")}),
    [](const ::testing::TestParamInfo<PieceEdgeCase> &row) { return std::string(row.param.what); });

// Text appended a moment before and not yet in the widget goes with the
// rest, also when a NUL ends the file's text early.
TEST_F(Load, FileReplacesTextStillWaitingToBeAppended) {
    Form1->Memo1->Lines->AppendText("waiting\r\n");
    Form1->Memo1->Lines->LoadFromFile(AnsiString(Playlist(std::string("ab\0cd", 5))));
    EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString("ab"));
    auto *pane = static_cast<PaneWidget *>(Form1->Memo1->ReadyWidget());
    EXPECT_EQ(pane->ShownText(0, pane->Document().Size()).toStdString(), "ab");
}

// However short its lines, a pane holds no more line breaks than it has
// room for, as each costs the widget far more than its bytes.
TEST_F(Load, PaneHoldsNoMoreLineBreaksThanItHasRoomFor) {
    Form1->Memo1->SetMaxLineBreaks(3);
    const struct {
        std::string bytes;
        bool fits;
    } cases[] = {{"a\nb\nc\n", true},
                 {"a\r\nb\rc\nlast", true},
                 {std::string("a\nb\nc\n\0\n\n", 9), true}, // what a NUL cuts off is not held
                 {"\n\n\n\n", false},
                 {"a\r\n\r\n\r\r", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        dialogs.messages.clear();
        LoadAnswering(AnsiString(Playlist(c.bytes)));
        if (c.fits) {
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_EQ(Form1->Memo1->Lines->Count, 3 + (c.bytes.ends_with("last") ? 1 : 0));
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, AnsiString("Text exceeds memo capacity."));
            EXPECT_EQ(Form1->Memo1->Lines->Text(), AnsiString());
        }
    }
}

// Both panes start with the room that the machine's memory gives a pane.
TEST_F(Load, PanesStartWithTheRoomTheMachinesMemoryGives) {
    const PaneCapacity room = PaneRoomFor(static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                                          static_cast<std::uint64_t>(::sysconf(_SC_PAGE_SIZE)));
    std::printf("[ room     ] a pane holds %zu MiB in %zu lines\n", room.bytes >> 20,
                room.lineBreaks);
    for (TMemo *pane : {Form1->Memo1, Form1->Memo2}) {
        EXPECT_EQ(pane->GetMaxCapacity(), static_cast<int>(room.bytes));
        EXPECT_EQ(pane->GetMaxLineBreaks(), static_cast<int>(room.lineBreaks));
    }
}

TEST_F(Load, TheDialogOpensWithTheLastAcceptedFile) {
    const std::string path = Playlist("a");
    LoadAnswering(AnsiString(path));
    LoadAnswering(std::nullopt);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].FileName, AnsiString());
    EXPECT_EQ(dialogs.requests[1].FileName, AnsiString(path));
    EXPECT_EQ(Form1->OpenDialog1->FileName, AnsiString(path));
}

} // namespace
