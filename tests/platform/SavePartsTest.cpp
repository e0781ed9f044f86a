// SPDX-License-Identifier: GPL-3.0-or-later

// A text held in parts, as an edited pane holds it, is saved as the same
// text in one part is: the same bytes, written in the same pieces, whether
// the file is made, replaced or rewritten in place, however it is parted.
#include "TempFolder.h"
#include "platform/files/FileNames.h"
#include "platform/files/FileSaving.h"
#include "platform/files/SaveSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMiB = 1 << 20;

// Two and a half megabytes of list, no two lines alike, so that a part in
// the wrong place shows.
std::string List() {
    std::string list;
    for (int line = 0; list.size() < 5 * kMiB / 2; ++line)
        list += std::to_string(line) + ". Artist " + std::to_string(line * 7) + "\r\n";
    return list;
}

// The text cut at the lengths given, in turn, as long as it lasts.
std::vector<std::string_view> Parted(std::string_view text, const std::vector<size_t> &lengths) {
    std::vector<std::string_view> parts;
    for (size_t at = 0, turn = 0; at < text.size(); ++turn) {
        const size_t length = std::min(lengths[turn % lengths.size()], text.size() - at);
        parts.push_back(text.substr(at, length));
        at += length;
    }
    return parts;
}

int piecesWritten = 0;

void CountPieces(SaveStep step) {
    if (step == SaveStep::NewFilePiece || step == SaveStep::RewritePiece)
        ++piecesWritten;
}

struct Way {
    const char *what;
    std::function<void(const TempFolder &folder, const std::string &path)> prepare;
};

const Way kWays[] = {
    {"made", [](const TempFolder &, const std::string &) {}},
    {"replaced",
     [](const TempFolder &, const std::string &path) { TempFolder::WriteAt(path, "old"); }},
    {"rewritten in place",
     [](const TempFolder &folder, const std::string &path) {
         TempFolder::WriteAt(path, std::string(3 * kMiB, 'o'));
         ::unlink(folder.Path("other name.txt").c_str());
         ASSERT_EQ(::link(path.c_str(), folder.Path("other name.txt").c_str()), 0);
     }},
};

struct Parting {
    const char *what;
    std::vector<size_t> lengths;
};

const Parting kPartings[] = {
    {"parts across the pieces' ends", {700000}},
    {"empty parts between", {0, 300000, 0, 0}},
    {"a byte, then the rest", {1, 10 * kMiB}},
    {"parts of all sizes", {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597}},
};

// Pieces of a megabyte, as the text whole is written, as long as a piece
// spans no more parts than one write takes; where it spans more, pieces of
// fewer bytes.
TEST(SaveInParts, WritesTheTextJoinedInPiecesAsOneText) {
    const std::string list = List();
    WatchSaveSteps(&CountPieces);
    for (const Way &way : kWays) {
        TempFolder folder;
        const std::string path = folder.Path("list.txt");
        way.prepare(folder, path);
        piecesWritten = 0;
        WriteWholeFile(FileNameFromNative(path), std::string_view(list));
        const int wholePieces = piecesWritten;
        EXPECT_EQ(wholePieces, 3) << way.what;
        for (const Parting &parting : kPartings) {
            SCOPED_TRACE(std::string(way.what) + ", " + parting.what);
            way.prepare(folder, path);
            const std::vector<std::string_view> parts = Parted(list, parting.lengths);
            piecesWritten = 0;
            WriteWholeFile(FileNameFromNative(path), parts);
            EXPECT_TRUE(TempFolder::Read(path) == list);
            if (parts.size() < 1024)
                EXPECT_EQ(piecesWritten, wholePieces);
            else
                EXPECT_GE(piecesWritten, wholePieces);
        }
    }
    WatchSaveSteps(nullptr);
}

TEST(SaveInParts, NoPartsOrEmptyOnesMakeAnEmptyFile) {
    TempFolder folder;
    const std::string path = folder.Write("list.txt", "old");
    for (const std::vector<std::string_view> &parts :
         {std::vector<std::string_view>{}, std::vector<std::string_view>{"", ""}}) {
        WriteWholeFile(FileNameFromNative(path), parts);
        EXPECT_EQ(TempFolder::Read(path), "");
        TempFolder::WriteAt(path, "old");
    }
}

} // namespace
