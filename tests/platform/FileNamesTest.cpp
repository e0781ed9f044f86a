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
        {"not UTF-8", "caf\xE9\xC3(\xED\xA0\x80.m3u", "caf?" "?(???.m3u",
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
