// SPDX-License-Identifier: GPL-3.0-or-later

// The playlist scan on its own, with a sink that records what the windows
// would be shown.
#include "PlaylistScan.h"
#include "CharacterScan.h"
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

// One playlist and what the scan must make of it. The rows below name the fields they set, which
// C++ requires in the order of declaration, so a field moved here has to be moved there too.
// Fields left out keep the defaults given here.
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

// GoogleTest finds this function by the type of its argument and calls it to print a parameter.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const ScanCase &c, std::ostream *out) {
    *out << c.what;
}

// Serves the table of cases and the single TEST_F tests alike; the latter have no parameter and
// must not call GetParam. The sink and the values are members, so they can still be examined after
// a scan that ended with an exception.
class Scan : public ::testing::TestWithParam<ScanCase> {
  protected:
    // Scans `bytes` as a playlist file with the given values.
    void Run(const std::string &bytes, bool lineBreakFirst, int step) {
        // The bytes go through a real file, so the stream's handling of line ends and Ctrl-Z is
        // part of what is tested.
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
    // The number has to be set before Run, since the scan counts on from the values it is handed.
    values.NextNumber = c.start;
    Run(c.playlist, c.lineBreakFirst, c.step);
    EXPECT_EQ(sink.appends, c.appends);
    EXPECT_EQ(sink.staged, c.staged);
    EXPECT_EQ(sink.emptiedAfter, c.emptiedAfter);
    EXPECT_EQ(sink.advances, c.advances);
    EXPECT_EQ(values.TickCounter, c.ticksLeft);
}

// In the cases with step 0 and at least one character, ticksLeft is the number of characters less
// one, and less one more for each name appended. "C:\.mp3" has 7 characters and one name, which
// leaves 5. A carriage return with its line feed counts as one character, and Ctrl-Z with what
// follows it does not count. A name takes four pieces, so the field is emptied after 4 and 8, or
// after 5 and 9 when a line break comes first. After a dot nothing is staged until the next
// backslash, so "My.Music\Song" stages "MySong".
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
    // The old name must not find its way into the first piece: the list gets "ab", not "oldab".
    values.CurrentName = "old";
    Run("x\\ab.c", false, 2);
    EXPECT_EQ(sink.appends, (Pieces{"7", ". ", "ab", "\n"}));
    EXPECT_EQ(values.NextNumber, 8);
    EXPECT_EQ(values.CurrentName, AnsiString()); // emptied when the next name was looked for
    // The last character stays here; the read that finds the end does not overwrite it.
    EXPECT_EQ(values.CurrentChar, 'c');
    // Counted on from 1: the bar moves at the first and third of four reads.
    EXPECT_EQ(sink.advances, 2u);
    EXPECT_EQ(values.TickCounter, 1);
}

TEST_F(Scan, FullListStopsTheScanBetweenPieces) {
    values.NextNumber = 1;
    // A name takes four pieces, so six leave room for the whole first name and for the number and
    // ". " of the second. Appending "bbb" is what throws.
    sink.capacity = 6;
    EXPECT_THROW(Run("C:\\aaa.mp3\nC:\\bbb.mp3\nC:\\ccc.mp3\n", false, 0), std::length_error);
    EXPECT_EQ(sink.appends, (Pieces{"1", ". ", "aaa", "\n", "2", ". "}));
    EXPECT_EQ(sink.staged, "aaabbb"); // nothing read past the failed piece
    // The number goes up after a name is complete. The second name failed halfway, so its number 2
    // is still the next one.
    EXPECT_EQ(values.NextNumber, 2);
}

TEST_F(Scan, PlaylistThatDidNotOpenGivesNothing) {
    PlaylistStream playlist;
    playlist.Open(AnsiString(folder.Path("missing.m3u")));
    // Asserted first because the checks below would mean nothing if the file had opened.
    ASSERT_FALSE(playlist.IsOpen());
    values.NextNumber = 1;
    // A line break is asked for on purpose: without a name to follow, even that piece must not
    // appear.
    PlaylistScan(playlist, sink, values, 1).Run(true);
    EXPECT_TRUE(sink.appends.empty());
    EXPECT_TRUE(sink.staged.empty());
    EXPECT_EQ(sink.advances, 0u);
    EXPECT_EQ(values.NextNumber, 1);
}

// The scan reads a block at a time; read a character at a time, with a tick
// for each counted read, it must show and leave exactly the same: the same
// pieces, staged characters, bar steps and values, a full list included.
struct ScanResult {
    RecordingSink sink;
    ScanValues values;
    // Set when the scan ended with std::length_error because the list could take no more pieces.
    bool full = false;
};

// Runs one scan and returns all that it left behind. Scanner can be any class with the constructor
// and Run used here, so both scans go through the same steps from the same starting values.
template <class Scanner>
ScanResult ScanWith(const std::string &path, int step, int ticksLeft, size_t capacity) {
    ScanResult result;
    result.sink.capacity = capacity;
    // Starting one below the largest int makes the third name's number wrap to -2147483648, so the
    // two scans must agree on that as well.
    result.values.NextNumber = 2147483646;
    result.values.TickCounter = ticksLeft;
    // A name left from before shows whether both scans treat old contents alike, also when the
    // playlist has no backslash that would start a new name.
    result.values.CurrentName = "left over";
    PlaylistStream playlist;
    playlist.Open(AnsiString(path));
    try {
        Scanner(playlist, result.sink, result.values, step).Run(true);
    } catch (const std::length_error &) {
        // Other exceptions are not caught, so they fail the test instead of passing for a full
        // list.
        result.full = true;
    }
    return result;
}

std::string ManyEntries() {
    std::string playlist = "#EXTM3U\r\n";
    // An entry has at least 32 bytes, so 3000 of them come to 96000 or more and run past one block
    // of 65536. The folder part grows by 0 to 39 characters, which shifts the names against the
    // block, and every seventh name ends in a NUL. That NUL needs its length given, because a
    // plain "\0" would make an empty string.
    for (int i = 0; i < 3000; ++i)
        playlist += "#EXTINF:" + std::to_string(i) + ",A - T\r\nC:\\M\\A" +
                    std::string(static_cast<size_t>(i % 40), 'x') + "\\T" + std::to_string(i) +
                    (i % 7 == 0 ? std::string("\0", 1) : "") + ".mp3\r\n";
    return playlist;
}

// Backslashes and dots at every place among the 64 bytes that the scan
// looks at together: paths of folders and names of every length up to past
// 64, with one backslash or two before a name.
std::string PathsOfEveryLength() {
    std::string playlist;
    // The lengths repeat after 70 and after 67, so folder and name drift apart from line to line.
    // For i = 3 the line is "C:\ddd\\nnn.eee". When i is a multiple of 4 there is no dot, and the
    // name runs on into the next line.
    for (int i = 0; i < 150; ++i)
        playlist += "C:\\" + std::string(static_cast<size_t>(i % 70), 'd') +
                    (i % 3 == 0 ? "\\\\" : "\\") + std::string(static_cast<size_t>(i % 67), 'n') +
                    (i % 4 == 0 ? "" : ".") + std::string(static_cast<size_t>(i % 5), 'e') + "\r\n";
    return playlist;
}

TEST(BlockScan, GivesWhatTheCharacterScanGives) {
    const size_t block = 65536;
    // The strings sized from block put the interesting byte right at an edge. "x\a.b\" has 6
    // characters and block - 7 more follow, so Ctrl-Z stands at offset 65535, the last byte of the
    // first block. The string with NULs is given its length of 17, as it would otherwise end at
    // the first one.
    const std::pair<const char *, std::string> playlists[] = {
        {"empty", ""},
        {"one character", "\\"},
        {"carriage returns everywhere", "\r\rx\r\\\r\ra\rb\r.\r\r\\c\r"},
        {"NULs, dots and backslashes", std::string("x\\\0.\\\\..a\0\\b\0\0.c\\", 17)},
        {"no backslash", std::string(block + 10, 'q')},
        {"a name across blocks", "x\\" + std::string(block + 100, 'n') + ".mp3\r\n"},
        {"a run of backslashes before the dot", "x" +
                                                    [] {
                                                        std::string run;
                                                        // 40000 times two characters make 80000, more than a
                                                        // block. Each backslash starts the name anew, so
                                                        // just the last "a" before the dot is left as the
                                                        // name.
                                                        for (int i = 0; i < 40000; ++i)
                                                            run += "\\a";
                                                        return run;
                                                    }() +
                                                    ".b\\c"},
        {"a carriage return at a block's edge", std::string(block - 1, 'p') + "\r\\a\r.b"},
        {"Ctrl-Z at a block's edge", "x\\a.b\\" + std::string(block - 7, 'c') + "\x1A\\d.e"},
        {"an unfinished name at the end", "x\\a.b\\unfinished"},
        {"many entries with Windows line ends", ManyEntries()},
        {"paths of every length", PathsOfEveryLength()},
    };
    // Zero and negative steps are included because both scans must treat them alike too. The
    // smallest int is written as a subtraction since 2147483648 does not fit in an int.
    const int steps[] = {0, 1, 3, 7, 50, 1000, -1, -2147483647 - 1};
    // The counter may start below zero, above the step or at the largest int, where counting one
    // more read passes the end of the range.
    const int ticksLeft[] = {0, 2, 5, -1, 2147483647};
    TempFolder folder;
    for (const auto &[what, bytes] : playlists) {
        // The file is written once for a playlist and opened anew by each scan, so both read the
        // same bytes from the start.
        const std::string path = folder.Write("list.m3u", bytes);
        for (int step : steps)
            for (int left : ticksLeft)
                for (size_t capacity : {SIZE_MAX, size_t{6}}) {
                    // The capacity is either too large ever to fill or 6. With the leading line
                    // break, 6 is used up by the first name and the number of the second, so the
                    // scan stops in the middle of a name. The trace tells which of the 960
                    // combinations failed.
                    SCOPED_TRACE(std::string(what) + ", step " + std::to_string(step) + ", left " +
                                 std::to_string(left) + ", capacity " + std::to_string(capacity));
                    const ScanResult fast = ScanWith<PlaylistScan>(path, step, left, capacity);
                    const ScanResult plain = ScanWith<CharacterScan>(path, step, left, capacity);
                    // Assertions end the test at the first difference, which keeps one fault from
                    // being reported for hundreds of combinations.
                    ASSERT_EQ(fast.full, plain.full);
                    ASSERT_EQ(fast.sink.appends, plain.sink.appends);
                    ASSERT_EQ(fast.sink.staged, plain.sink.staged);
                    ASSERT_EQ(fast.sink.emptied, plain.sink.emptied);
                    ASSERT_EQ(fast.sink.advances, plain.sink.advances);
                    ASSERT_EQ(fast.values.NextNumber, plain.values.NextNumber);
                    ASSERT_EQ(fast.values.TickCounter, plain.values.TickCounter);
                    ASSERT_EQ(fast.values.CurrentName, plain.values.CurrentName);
                    ASSERT_EQ(fast.values.CurrentChar, plain.values.CurrentChar);
                }
    }
}

} // namespace
