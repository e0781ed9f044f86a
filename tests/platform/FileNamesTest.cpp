// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/FileNames.h"
#include "TempFolder.h"
#include "platform/qt/ChosenFileName.h"
#include "platform/qt/ScreenText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Every name keeps its bytes on the way through the program, and the
// screen shows what a file dialog shows.
TEST(FileNames, KeepTheirBytesAndShowAsDialogsShowThem) {
    const struct {
        const char *what;
        std::string native;
        std::string bytes; // as the program's 8-bit text holds it
        QString shown;
    } rows[] = {
        {"Polish", "Zażółć.m3u", "Za\xBF\xF3\xB3\xE6.m3u", QString::fromUtf8("Zażółć.m3u")},
        {"Cyrillic", "Москва.m3u", "??????.m3u", QString::fromUtf8("Москва.m3u")},
        {"CJK", "日本.txt", "??.txt", QString::fromUtf8("日本.txt")},
        {"emoji", "🎵.m3u", "??.m3u", QString::fromUtf8("🎵.m3u")},
        {"Latin-1", "Piñata à la carte", "Pi?ata ? la carte",
         QString::fromUtf8("Piñata à la carte")},
        {"not UTF-8", "caf\xE9\xC3(\xED\xA0\x80.m3u",
         "caf?"
         "?(???.m3u",
         QString::fromUtf8("caf\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD.m3u")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const AnsiString name = FileNameFromNative(row.native);
        EXPECT_EQ(name.Bytes(), row.bytes);
        EXPECT_EQ(NativeFileName(name), row.native);
        EXPECT_EQ(ToScreen(name), row.shown);
        // Joined into a message, the name still shows whole.
        EXPECT_EQ(ToScreen(AnsiString("Cannot open file ") + name + "."),
                  "Cannot open file " + row.shown + ".");
    }
}

// Only valid UTF-8 is decoded, at each edge of its ranges; every other
// byte stands for itself (U+DC00 + byte), and each comes back as it was.
TEST(FileNames, DecodeExactlyTheValidUtf8) {
    const struct {
        const char *what;
        std::string native;
        std::u16string exact;
    } rows[] = {
        {"the first two-byte character", "\xC2\x80", u"\u0080"},
        {"the last two-byte character", "\xDF\xBF", u"\u07FF"},
        {"an overlong two-byte form", "\xC1\xBF", u"\xDCC1\xDCBF"},
        {"the first three-byte character", "\xE0\xA0\x80", u"\u0800"},
        {"an overlong three-byte form", "\xE0\x9F\xBF", u"\xDCE0\xDC9F\xDCBF"},
        {"the last character before the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
        {"the first surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"the last surrogate", "\xED\xBF\xBF", u"\xDCED\xDCBF\xDCBF"},
        {"the first character after the surrogates", "\xEE\x80\x80", u"\uE000"},
        {"the last three-byte character", "\xEF\xBF\xBF", u"\uFFFF"},
        {"the first four-byte character", "\xF0\x90\x80\x80", u"\U00010000"},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", u"\xDCF0\xDC8F\xDCBF\xDCBF"},
        {"the last character", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"past the last character", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"a lead byte past F4", "\xF5\x80\x80\x80", u"\xDCF5\xDC80\xDC80\xDC80"},
        {"a lead byte cut off at the end", "a\xC2", u"a\xDCC2"},
        {"a three-byte form cut off at the end", "a\xE2\x82", u"a\xDCE2\xDC82"},
        {"a four-byte form cut off at the end", "\xF0\x9F\x8E", u"\xDCF0\xDC9F\xDC8E"},
        {"a lead byte before a plain letter",
         "\xC2"
         "A",
         u"\xDCC2"
         "A"},
        {"a continuation byte alone", "\x80", u"\xDC80"},
        {"a continuation byte before three more", "\x80\x90\x80\x80", u"\xDC80\xDC90\xDC80\xDC80"},
        {"a name ending in a four-byte character", "x\xF0\x9F\x8E\xB5", u"x\U0001F3B5"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const AnsiString name = FileNameFromNative(row.native);
        EXPECT_EQ(name.Exact(), row.exact);
        EXPECT_EQ(NativeFileName(name), row.native);
    }
}

// Text from the screen may hold surrogates that pair with nothing: each
// is written as the three bytes of its own code, and only those that stand
// for a byte become that byte.
TEST(FileNames, LoneSurrogatesFromTheScreenKeepTheirCode) {
    const struct {
        const char *what;
        std::u16string exact;
        std::string native;
    } rows[] = {
        {"a high surrogate before a letter",
         u"\xD800"
         "A",
         "\xED\xA0\x80"
         "A"},
        {"a high surrogate at the end", u"A\xDBFF", "A\xED\xAF\xBF"},
        {"a low surrogate alone", u"\xDC00", "\xED\xB0\x80"},
        {"just below the bytes' range", u"\xDC7F", "\xED\xB1\xBF"},
        {"the first byte's", u"\xDC80", "\x80"},
        {"the last byte's", u"\xDCFF", "\xFF"},
        {"just past the bytes' range", u"\xDD00", "\xED\xB4\x80"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(NativeFileName(AnsiString::FromExact(row.exact)), row.native) << row.what;
}

// A name the program makes from its own bytes (the proposed name of a
// list, for one) becomes UTF-8 a character at a time, in one,
// two and three bytes.
TEST(FileNames, NamesMadeOfTheProgramsBytesBecomeUtf8) {
    const struct {
        std::string bytes;
        std::string native;
    } rows[] = {
        {"Listka.txt", "Listka.txt"},
        {"Za\xBF\xF3\xB3\xE6", "Zażółć"},
        {"\x80\x84\x85\x99 \xA1\xFF", "€„…™ ˇ˙"},
        {"\x81\x98", "\xC2\x81\xC2\x98"}, // the code page's holes keep their value
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.native);
        EXPECT_EQ(NativeFileName(AnsiString(row.bytes)), row.native);
    }
}

TEST(FileNames, NamesThatShareTheirBytesAreStillDifferent) {
    EXPECT_NE(FileNameFromNative("日本.txt"), FileNameFromNative("中国.txt"));
    EXPECT_NE(FileNameFromNative("日本.txt"), AnsiString("??.txt"));
    EXPECT_EQ(FileNameFromNative("日本.txt"), FileNameFromNative("日本.txt"));
    EXPECT_EQ(FileNameFromNative("lista.txt"), AnsiString("lista.txt"));
}

// A dialog shows bytes that are not UTF-8 as U+FFFD; the chosen name is
// matched to the entry that shows so, in every folder of the path.
TEST(FileNames, ChoiceShownWithReplacementCharactersFindsItsFile) {
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.Path("caf\xE9").c_str(), 0755), 0);
    const std::string file = folder.Write("caf\xE9/x\xFF.m3u", "");
    const QString shown = QString::fromUtf8(folder.Path("caf\uFFFD/x\uFFFD.m3u"));
    EXPECT_EQ(NativeFileName(ChosenFileName(shown)), file);
    // A new name is taken as it was typed.
    const QString typed = QString::fromUtf8(folder.Path("caf\uFFFD/nowa \uFFFD.txt"));
    EXPECT_EQ(NativeFileName(ChosenFileName(typed)), folder.Path("caf\xE9/nowa \uFFFD.txt"));
}

} // namespace
