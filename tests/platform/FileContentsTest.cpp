// SPDX-License-Identifier: GPL-3.0-or-later

// How far a file is read: as it was when opened, or, where its size reads
// 0, to its end.
#include "platform/files/FileContents.h"
#include "KernelFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Everything a reader gets, a piece at a time, until a read finds the end.
std::string ReadToTheEnd(RegularFileReader &file) {
    std::string read;
    char piece[65536];
    for (long got; (got = file.Read(piece, sizeof piece)) > 0;)
        read.append(piece, static_cast<size_t>(got));
    return read;
}

void Append(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// Bytes whose strings between NULs are long enough to take several reads.
std::string Strings(size_t count, size_t length) {
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes += std::string(length, static_cast<char>('a' + i)) + "\r\n" + std::string(1, '\0');
    return bytes;
}

TEST(RegularFile, KernelFilesAreReadToTheirEnd) {
    for (const std::string &bytes : {std::string("a", 2), Strings(1, 100), Strings(3, 100000)}) {
        SCOPED_TRACE(bytes.size());
        const KernelFile kernel(bytes);
        ASSERT_TRUE(kernel.Made());
        RegularFileReader file(AnsiString(kernel.Path()));
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Size(), 0u);
        EXPECT_EQ(ReadToTheEnd(file), bytes);
        EXPECT_EQ(file.Left(), 0u);
        ASSERT_TRUE(file.Rewind());
        EXPECT_EQ(ReadToTheEnd(file), bytes);
    }
}

// One that never ends is read as far as the most any reader takes.
TEST(RegularFile, KernelFileThatNeverEndsEndsAtTheMost) {
    RegularFileReader file(AnsiString("/proc/self/pagemap"));
    ASSERT_TRUE(file.IsOpen());
    ASSERT_EQ(file.Size(), 0u);
    size_t total = 0;
    static char piece[1 << 20];
    for (long got; (got = file.Read(piece, sizeof piece)) > 0;)
        total += static_cast<size_t>(got);
    EXPECT_EQ(total, RegularFileReader::kMostUnsized);
    EXPECT_EQ(file.Left(), 0u);
}

// An ordinary file that grows is read as it was when opened, also once read
// again from its start, and from the file that was opened, whatever its
// name names by then. An empty one says nothing by its size, so it is read
// to its end, wherever that is when it is read, and no further.
TEST(RegularFile, OrdinaryFilesAreReadAsTheyWereWhenOpened) {
    TempFolder folder;
    const std::string path = folder.Write("list.m3u", "C:\\a.mp3\r\n");
    RegularFileReader file{AnsiString(path)};
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), 10u);
    EXPECT_EQ(file.Left(), 10u);
    Append(path, std::string(100000, 'b'));
    EXPECT_EQ(ReadToTheEnd(file), "C:\\a.mp3\r\n");
    EXPECT_EQ(file.Left(), 0u);
    ASSERT_EQ(std::rename(folder.Write("new.m3u", "other").c_str(), path.c_str()), 0);
    ASSERT_TRUE(file.Rewind());
    EXPECT_EQ(file.Left(), 10u);
    EXPECT_EQ(ReadToTheEnd(file), "C:\\a.mp3\r\n");

    const std::string one = folder.Write("one.m3u", "a");
    RegularFileReader oneByte{AnsiString(one)};
    Append(one, "bcd");
    EXPECT_EQ(ReadToTheEnd(oneByte), "a");

    const std::string empty = folder.Write("empty.m3u", "");
    RegularFileReader unsized{AnsiString(empty)};
    ASSERT_TRUE(unsized.IsOpen());
    EXPECT_EQ(unsized.Left(), RegularFileReader::kMostUnsized);
    const std::string grown = std::string(100000, 'c') + "\r\n";
    Append(empty, grown);
    EXPECT_EQ(ReadToTheEnd(unsized), grown);
    Append(empty, "more");
    char ch = 'x';
    EXPECT_EQ(unsized.Read(&ch, 1), 0); // the end once met stays the end
    EXPECT_EQ(ch, 'x');
    ASSERT_TRUE(unsized.Rewind());
    EXPECT_EQ(ReadToTheEnd(unsized), grown + "more");
}

// Reading a process's memory where nothing is mapped, at its start, fails.
TEST(RegularFile, ReadThatFailsSaysSo) {
    RegularFileReader file(AnsiString("/proc/self/mem"));
    ASSERT_TRUE(file.IsOpen());
    char piece[64];
    EXPECT_EQ(file.Read(piece, sizeof piece), -1);
}

TEST(RegularFile, OneThatIsNotOpenReadsNothing) {
    RegularFileReader file(AnsiString("/no/such/folder/list.m3u"));
    EXPECT_FALSE(file.IsOpen());
    char ch = 'x';
    EXPECT_EQ(file.Read(&ch, 1), -1);
    EXPECT_FALSE(file.Rewind());
    EXPECT_EQ(ch, 'x');
}

} // namespace
