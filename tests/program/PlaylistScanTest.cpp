// SPDX-License-Identifier: GPL-3.0-or-later

// The playlist scan on its own, with a sink that records what the windows
// would be shown.
#include "PlaylistScan.h"
#include "PlaylistStream.h"
#include "RecordingSink.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

struct ScanCase {
    const char *what;
    std::string playlist;
    Pieces appends;
    std::string staged;
    // How many pieces were in the list each time the field was emptied.
    std::vector<size_t> emptiedAfter;
    int start = 1;
    bool lineBreakFirst = false;
    int step = 0;
    std::uint64_t advances = 0;
    int ticksLeft = 0; // with step 0, every counted read
};

void PrintTo(const ScanCase &c, std::ostream *out) {
    *out << c.what;
}

class Scan : public ::testing::TestWithParam<ScanCase> {
  protected:
    // Scans `bytes` as a playlist file with the given values.
    void Run(const std::string &bytes, bool lineBreakFirst, int step) {
        PlaylistStream playlist;
        playlist.Open(AnsiString(folder.Write("list.m3u", bytes)));
        PlaylistScan(playlist, sink, values, step).Run(lineBreakFirst);
    }

    TempFolder folder;
    RecordingSink sink;
    ScanValues values;
};

TEST_P(Scan, AppendsNumberedNamesStagesTheirCharactersAndCountsReads) {
    const ScanCase &c = GetParam();
    values.NextNumber = c.start;
    Run(c.playlist, c.lineBreakFirst, c.step);
    EXPECT_EQ(sink.appends, c.appends);
    EXPECT_EQ(sink.staged, c.staged);
    EXPECT_EQ(sink.emptiedAfter, c.emptiedAfter);
    EXPECT_EQ(sink.advances, c.advances);
    EXPECT_EQ(values.TickCounter, c.ticksLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Playlists, Scan,
    ::testing::Values(
        ScanCase{.what = "extended",
                 .playlist = "#EXTM3U\r\n#EXTINF:215,Artist - Title\r\n"
                             "C:\\Music\\Artist - Title.mp3\r\n",
                 .appends = {"1", ". ", "Artist - Title", "\n"},
                 .staged = "MusicArtist - Title",
                 .emptiedAfter = {4},
                 .ticksLeft = 61},
        ScanCase{.what = "numbers run past the largest",
                 .playlist = "C:\\a.mp3\nC:\\b.mp3\n",
                 .appends = {"2147483647", ". ", "a", "\n", "-2147483648", ". ", "b", "\n"},
                 .staged = "ab",
                 .emptiedAfter = {4, 8},
                 .start = 2147483647,
                 .ticksLeft = 15},
        ScanCase{.what = "line break first",
                 .playlist = "C:\\a.mp3\nC:\\b.mp3\n",
                 .appends = {"\n", "7", ". ", "a", "\n", "8", ". ", "b", "\n"},
                 .staged = "ab",
                 .emptiedAfter = {5, 9},
                 .start = 7,
                 .lineBreakFirst = true,
                 .ticksLeft = 15},
        ScanCase{.what = "no line break for no name",
                 .playlist = "C:\\Music\\Song",
                 .appends = {},
                 .staged = "MusicSong",
                 .emptiedAfter = {},
                 .lineBreakFirst = true,
                 .ticksLeft = 12},
        ScanCase{.what = "dotted folder",
                 .playlist = "C:\\My.Music\\Song.mp3",
                 .appends = {"1", ". ", "My", "\n", "2", ". ", "Song", "\n"},
                 .staged = "MySong",
                 .emptiedAfter = {4, 8},
                 .ticksLeft = 17},
        ScanCase{.what = "NUL staged and left out",
                 .playlist = std::string("C:\\So\0ng.mp3", 12),
                 .appends = {"1", ". ", "Song", "\n"},
                 .staged = std::string("So\0ng", 5),
                 .emptiedAfter = {4},
                 .ticksLeft = 10},
        ScanCase{.what = "name over a line",
                 .playlist = "C:\\Music\\Song\n#EXTINF:215,Mr. X\nC:\\Music\\Next.mp3",
                 .appends = {"1", ". ", "Song\n#EXTINF:215,Mr", "\n", "2", ". ", "Next", "\n"},
                 .staged = "MusicSong\n#EXTINF:215,MrMusicNext",
                 .emptiedAfter = {4, 8},
                 .ticksLeft = 46},
        ScanCase{.what = "empty name",
                 .playlist = "C:\\.mp3",
                 .appends = {"1", ". ", "", "\n"},
                 .staged = "",
                 .emptiedAfter = {4},
                 .ticksLeft = 5},
        ScanCase{.what = "first character never examined",
                 .playlist = "\\a.mp3",
                 .appends = {},
                 .staged = "",
                 .emptiedAfter = {},
                 .ticksLeft = 5},
        ScanCase{.what = "Ctrl-Z ends it",
                 .playlist = "C:\\a.mp3\r\n\x1A"
                             "C:\\b.mp3",
                 .appends = {"1", ". ", "a", "\n"},
                 .staged = "a",
                 .emptiedAfter = {4},
                 .ticksLeft = 7},
        ScanCase{.what = "empty", .playlist = "", .appends = {}, .staged = "", .emptiedAfter = {}},
        ScanCase{.what = "one character",
                 .playlist = "\\",
                 .appends = {},
                 .staged = "",
                 .emptiedAfter = {}},
        // "x\ab.c": a, b, the dot and the read that finds the end are counted.
        ScanCase{.what = "bar every second read",
                 .playlist = "x\\ab.c",
                 .appends = {"1", ". ", "ab", "\n"},
                 .staged = "ab",
                 .emptiedAfter = {4},
                 .step = 2,
                 .advances = 2,
                 .ticksLeft = 0},
        ScanCase{.what = "bar every third read",
                 .playlist = "x\\ab.c",
                 .appends = {"1", ". ", "ab", "\n"},
                 .staged = "ab",
                 .emptiedAfter = {4},
                 .step = 3,
                 .advances = 1,
                 .ticksLeft = 1},
        ScanCase{.what = "bar of a 300 character playlist",
                 .playlist = "C:\\" + std::string(296, 'n') + ".",
                 .appends = {"1", ". ", std::string(296, 'n'), "\n"},
                 .staged = std::string(296, 'n'),
                 .emptiedAfter = {4},
                 .step = 6,
                 .advances = 298 / 6,
                 .ticksLeft = 298 % 6}));

TEST_F(Scan, WorksOnTheValuesItIsGiven) {
    values.NextNumber = 7;
    values.TickCounter = 1;
    values.CurrentName = "old";
    Run("x\\ab.c", false, 2);
    EXPECT_EQ(sink.appends, (Pieces{"7", ". ", "ab", "\n"}));
    EXPECT_EQ(values.NextNumber, 8);
    EXPECT_EQ(values.CurrentName, AnsiString()); // emptied when the next name was looked for
    EXPECT_EQ(values.CurrentChar, 'c');
    // Counted on from 1: the bar moves at the first and third of four reads.
    EXPECT_EQ(sink.advances, 2u);
    EXPECT_EQ(values.TickCounter, 1);
}

TEST_F(Scan, FullListStopsTheScanBetweenPieces) {
    values.NextNumber = 1;
    sink.capacity = 6;
    EXPECT_THROW(Run("C:\\aaa.mp3\nC:\\bbb.mp3\nC:\\ccc.mp3\n", false, 0), std::length_error);
    EXPECT_EQ(sink.appends, (Pieces{"1", ". ", "aaa", "\n", "2", ". "}));
    EXPECT_EQ(sink.staged, "aaabbb"); // nothing read past the failed piece
    EXPECT_EQ(values.NextNumber, 2);
}

TEST_F(Scan, PlaylistThatDidNotOpenGivesNothing) {
    PlaylistStream playlist;
    playlist.Open(AnsiString(folder.Path("missing.m3u")));
    ASSERT_FALSE(playlist.IsOpen());
    values.NextNumber = 1;
    PlaylistScan(playlist, sink, values, 1).Run(true);
    EXPECT_TRUE(sink.appends.empty());
    EXPECT_TRUE(sink.staged.empty());
    EXPECT_EQ(sink.advances, 0u);
    EXPECT_EQ(values.NextNumber, 1);
}

} // namespace
