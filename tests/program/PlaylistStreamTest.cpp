// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaylistStream.h"
#include "KernelFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes are what goes into the file, the characters what must come out of it; both
// PlaylistText tests run over the same rows.
struct StreamCase {
    const char *what;
    std::string bytes;
    std::string characters;
};

void PrintTo(const StreamCase &row, std::ostream *out) {
    *out << row.what;
}

// Carriage returns at every place among the 64 bytes that the stream looks
// at together, alone and two together, between runs of every length up to
// past 64; without them where `kept` is false.
std::string CarriageReturnsEverywhere(bool kept) {
    std::string text;
    for (int run = 0; run < 150; ++run) {
        text.append(static_cast<size_t>(run), static_cast<char>('a' + run % 26));
        if (kept)
            text += run % 3 == 0 ? "\r\r" : "\r";
    }
    return text;
}

class PlaylistText : public ::testing::TestWithParam<StreamCase> {};

TEST_P(PlaylistText, YieldsTheBytesLessCarriageReturnsUpToCtrlZ) {
    TempFolder folder;
    PlaylistStream stream;
    stream.Open(AnsiString(folder.Write("list.m3u", GetParam().bytes)));
    std::string read;
    char ch = 0;
    // The end is known only once a read has failed on it, so even an empty file is not at its end
    // yet.
    EXPECT_FALSE(stream.AtEnd());
    while (stream.Read(ch)) {
        EXPECT_FALSE(stream.AtEnd());
        read += ch;
    }
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_FALSE(stream.Read(ch)); // the end stays the end
    EXPECT_EQ(read, GetParam().characters);
    stream.Close();
}

// A count through Skip, between reads of single characters, meets each
// character where reading them all would: the characters skipped end with
// the one a read would have given there, and the end comes at the end.
void ExpectSkipsMeetTheCharacters(const std::string &path, const std::string &characters,
                                  size_t most) {
    SCOPED_TRACE("skipping at most " + std::to_string(most));
    PlaylistStream stream;
    stream.Open(AnsiString(path));
    size_t at = 0;
    // Skips and reads take turns until a skip gives 0, which may mean nothing but the end; a
    // failed read just goes round to that skip. For "a\nb\n" and at most 2: a skip passes 2 and
    // gives the line feed, a read gives b, a skip passes the last 1, the read fails and the next
    // skip gives 0.
    for (bool skipping = true;; skipping = !skipping) {
        char ch = 0;
        if (skipping) {
            const size_t skipped = stream.Skip(most, ch);
            if (skipped == 0)
                break;
            ASSERT_LE(skipped, most);
            at += skipped;
            ASSERT_LE(at, characters.size());
            ASSERT_EQ(ch, characters[at - 1]) << "after " << at;
        } else if (stream.Read(ch)) {
            ASSERT_LT(at, characters.size());
            ASSERT_EQ(ch, characters[at++]);
        }
    }
    EXPECT_EQ(at, characters.size());
    EXPECT_TRUE(stream.AtEnd());
    // A value set by no skip, to show that a skip at the end leaves the character alone.
    char ch = 'x';
    EXPECT_EQ(stream.Skip(most, ch), 0u);
    EXPECT_EQ(ch, 'x');
}

TEST_P(PlaylistText, CountsWithoutReadingWhatItWouldRead) {
    TempFolder folder;
    const std::string path = folder.Write("list.m3u", GetParam().bytes);
    for (size_t most : {size_t{1}, size_t{2}, size_t{3}, SIZE_MAX})
        ExpectSkipsMeetTheCharacters(path, GetParam().characters, most);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlaylistText,
    ::testing::Values(StreamCase{"empty", "", ""}, StreamCase{"CR LF", "a\r\nb\r\n", "a\nb\n"},
                      StreamCase{"lone CR", "a\rb\r", "ab"}, StreamCase{"only CRs", "\r\r\r", ""},
                      StreamCase{"Ctrl-Z in the middle",
                                 "ab\x1A"
                                 "cd\x1A",
                                 "ab"},
                      StreamCase{"Ctrl-Z first",
                                 "\x1A"
                                 "abc",
                                 ""},
                      StreamCase{"NUL and tab", std::string("a\0\tb", 4), std::string("a\0\tb", 4)},
                      StreamCase{"bytes above 127", "\x80\xB9\xFF", "\x80\xB9\xFF"},
                      StreamCase{"Ctrl-Z last", "ab\x1A", "ab"},
                      // The file is read 64 KiB at a time.
                      StreamCase{"Ctrl-Z last in a piece", std::string(65535, 'a') + "\x1A" + "b",
                                 std::string(65535, 'a')},
                      StreamCase{"Ctrl-Z first in the next piece",
                                 std::string(65536, 'a') + "\x1A" + "b", std::string(65536, 'a')},
                      StreamCase{"one byte", "a", "a"},
                      StreamCase{"one byte past a piece", std::string(65536, 'a') + "b",
                                 std::string(65536, 'a') + "b"},
                      StreamCase{"a few bytes past a piece", std::string(65536, 'a') + "bcde",
                                 std::string(65536, 'a') + "bcde"},
                      StreamCase{"a piece of carriage returns only",
                                 "a" + std::string(65536, '\r') + "b", "ab"},
                      StreamCase{"carriage returns at every place", CarriageReturnsEverywhere(true),
                                 CarriageReturnsEverywhere(false)}));

// A stream with no file fails its reads without being at the end, so a loop that waits for AtEnd
// alone would not stop; the result of Read or IsOpen has to be looked at.
TEST(PlaylistTextUnopened, YieldsNothingAndNeverReportsTheEnd) {
    for (const char *name : {"", "/no/such/folder/list.m3u"}) {
        PlaylistStream stream;
        stream.Open(AnsiString(name));
        char ch = 'x';
        EXPECT_FALSE(stream.Read(ch));
        EXPECT_FALSE(stream.Read(ch));
        EXPECT_FALSE(stream.AtEnd());
        EXPECT_EQ(ch, 'x');
        stream.Close();
    }
}

// A folder, a pipe with no writer and endless devices are no playlists:
// they open as files that cannot be opened, and no read waits on them.
TEST(PlaylistTextUnopened, AnythingButARegularFileIsNotOpened) {
    TempFolder folder;
    const std::string directory = folder.Path("folder.m3u");
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
    const std::string fifo = folder.Path("pipe.m3u");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The link is named like a playlist, so what counts must be the kind of file it leads to.
    const std::string link = folder.Path("zero.m3u");
    ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
    ::alarm(30); // a stream that waits or reads for ever ends the run
    for (const std::string &name :
         {directory, fifo, link, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        PlaylistStream stream;
        stream.Open(AnsiString(name));
        EXPECT_FALSE(stream.IsOpen());
        char ch = 'x';
        EXPECT_FALSE(stream.Read(ch));
        EXPECT_FALSE(stream.AtEnd());
        EXPECT_EQ(ch, 'x');
    }
    ::alarm(0);
}

TEST(PlaylistTextReopened, StartsAfreshOnTheNewFile) {
    TempFolder folder;
    PlaylistStream stream;
    // One read out of 70,000 characters leaves most of the first file unread, and none of that may
    // turn up after the second Open, which comes without a Close.
    stream.Open(AnsiString(folder.Write("a.m3u", std::string(70000, 'a'))));
    char ch = 0;
    ASSERT_TRUE(stream.Read(ch));
    stream.Open(AnsiString(folder.Write("b.m3u", "b\\x")));
    std::string read;
    while (stream.Read(ch))
        read += ch;
    EXPECT_EQ(read, "b\\x");
    // An Open that fails must also let go of the file before it, not fall back on it.
    stream.Open(AnsiString(folder.Path("missing.m3u")));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_FALSE(stream.Read(ch));
    EXPECT_FALSE(stream.AtEnd());
}

TEST(PlaylistTextLong, ReadsPastItsBufferInOneRun) {
    TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "C:\\" + std::to_string(i) + ".mp3\r\n";
    PlaylistStream stream;
    stream.Open(AnsiString(folder.Write("long.m3u", bytes)));
    std::string read;
    char ch = 0;
    while (stream.Read(ch))
        read += ch;
    // From here `bytes` holds the expected characters, while the file keeps its carriage returns.
    std::erase(bytes, '\r');
    EXPECT_EQ(read, bytes);
    EXPECT_TRUE(stream.AtEnd());
    // Counted across its buffer too, whole pieces and parts of them.
    for (size_t most : {size_t{1000}, size_t{65535}, size_t{65536}, SIZE_MAX})
        ExpectSkipsMeetTheCharacters(folder.Path("long.m3u"), bytes, most);
}

// Another program appending to the playlist, past what the stream's
// buffer took first, makes it no longer for a stream that opened it.
TEST(PlaylistTextGrowing, EndsAtTheSizeTheFileHadWhenOpened) {
    TempFolder folder;
    const std::string bytes = std::string(70000, 'a') + "\\b.mp3\r\n";
    const std::string path = folder.Write("list.m3u", bytes);
    PlaylistStream stream;
    stream.Open(AnsiString(path));
    char ch = 0;
    ASSERT_TRUE(stream.Read(ch));
    std::string read(1, ch);
    // The temporary stream closes at the end of this statement, so the added bytes are in the file
    // before reading goes on.
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(100000, 'c');
    while (stream.Read(ch))
        read += ch;
    const std::string expected = std::string(70000, 'a') + "\\b.mp3\n";
    // Size and equality are checked apart so that a failure does not print 70,000 characters.
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(read == expected);
    EXPECT_TRUE(stream.AtEnd());
}

// A file whose size reads 0, as the kernel's own do, is read to its end,
// past the stream's buffer, as a file of the same bytes on disk is.
TEST(PlaylistTextOfTheKernel, IsReadToItsEndAsAFileOfItsBytesIs) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += std::string(50000, 'a') + "\\" + std::to_string(i) + ".mp3\r\n" + '\0';
    for (const std::string &given : {bytes, bytes.substr(0, 120000) + "\x1A" + bytes}) {
        const KernelFile kernel(given);
        ASSERT_TRUE(kernel.Made());
        std::string characters = given.substr(0, given.find('\x1A'));
        std::erase(characters, '\r');
        SCOPED_TRACE(characters.size());
        PlaylistStream stream;
        stream.Open(AnsiString(kernel.Path()));
        std::string read;
        char ch = 0;
        while (stream.Read(ch))
            read += ch;
        EXPECT_TRUE(read == characters) << read.size();
        for (size_t most : {size_t{1000}, SIZE_MAX})
            ExpectSkipsMeetTheCharacters(kernel.Path(), characters, most);
    }
}

TEST(PlaylistTextNames, OpensFilesWithPolishNames) {
    TempFolder folder;
    // These bytes spell the same name as the u8 literal below, so opening it shows that the name
    // held in the AnsiString leads back to the one on disk.
    folder.Write("Piosenki \xC5\xBC\xC3\xB3\xC5\x82te.m3u", "x\\y.mp3"); // UTF-8 on disk
    PlaylistStream stream;
    stream.Open(AnsiString(folder.Path("")) + AnsiString(u8"Piosenki żółte.m3u"));
    char ch = 0;
    EXPECT_TRUE(stream.Read(ch));
    EXPECT_EQ(ch, 'x');
}

} // namespace
