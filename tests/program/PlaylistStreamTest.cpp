#include "PlaylistStream.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

struct StreamCase {
    const char *what;
    std::string bytes;
    std::string characters;
};

class PlaylistText : public ::testing::TestWithParam<StreamCase> {};

TEST_P(PlaylistText, YieldsTheBytesLessCarriageReturnsUpToCtrlZ) {
    TempFolder folder;
    PlaylistStream stream;
    stream.Open(AnsiString(folder.Write("list.m3u", GetParam().bytes)));
    std::string read;
    char ch = 0;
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

INSTANTIATE_TEST_SUITE_P(
    Files, PlaylistText,
    ::testing::Values(StreamCase{"empty", "", ""}, StreamCase{"CR LF", "a\r\nb\r\n", "a\nb\n"},
                      StreamCase{"lone CR", "a\rb\r", "ab"},
                      StreamCase{"Ctrl-Z in the middle",
                                 "ab\x1A"
                                 "cd\x1A",
                                 "ab"},
                      StreamCase{"Ctrl-Z first",
                                 "\x1A"
                                 "abc",
                                 ""},
                      StreamCase{"NUL and tab", std::string("a\0\tb", 4), std::string("a\0\tb", 4)},
                      StreamCase{"bytes above 127", "\x80\xB9\xFF", "\x80\xB9\xFF"}));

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

TEST(PlaylistTextNames, OpensFilesWithPolishNames) {
    TempFolder folder;
    folder.Write("Piosenki \xC5\xBC\xC3\xB3\xC5\x82te.m3u", "x\\y.mp3"); // UTF-8 on disk
    PlaylistStream stream;
    stream.Open(AnsiString(folder.Path("")) + AnsiString(u8"Piosenki żółte.m3u"));
    char ch = 0;
    EXPECT_TRUE(stream.Read(ch));
    EXPECT_EQ(ch, 'x');
}

} // namespace
