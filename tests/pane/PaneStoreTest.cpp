// SPDX-License-Identifier: GPL-3.0-or-later

// The store's line feeds and the longest run between two of them, found
// by blocks, and its runs of word bytes or of others, found by pages,
// against a plain walk over the bytes.
#include "platform/pane/PaneStore.h"
#include "PopulateRefused.h"
#include "ProcessStatus.h"
#include "SystemAllocator.h"
#include "platform/pane/PaneWords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(PaneStore, FindsTheFirstLongestRunBetweenAnyTwoLineFeeds) {
    std::mt19937 random(2026);
    PaneStore store;
    std::vector<size_t> feeds;
    std::string bytes;
    // Runs of a few lengths only, so that equal lengths are common, and
    // enough of them for whole groups of 4,096.
    while (feeds.size() < 20000) {
        const std::string piece = std::string(random() % 7, 'a') + "\r\n";
        for (size_t i = 0; i < piece.size(); ++i)
            if (piece[i] == '\n')
                feeds.push_back(bytes.size() + i);
        bytes += piece;
        store.Append(piece);
    }
    ASSERT_EQ(store.LineFeeds(), feeds.size());
    for (size_t i = 0; i < feeds.size(); i += 997)
        ASSERT_EQ(store.LineFeed(i), feeds[i]);
    EXPECT_EQ(store.LineFeedsBefore(feeds[100]), 100u);
    EXPECT_EQ(store.LineFeedsBefore(feeds[100] + 1), 101u);
    const auto check = [&](size_t first, size_t last) {
        size_t length = 0;
        size_t segment = SIZE_MAX;
        for (size_t i = first; i < last; ++i) {
            const size_t run = feeds[i + 1] - feeds[i] - 1;
            if (segment == SIZE_MAX || run > length) {
                length = run;
                segment = i;
            }
        }
        const PaneStore::Longest found = store.LongestSegment(first, last);
        ASSERT_EQ(found.segment, segment) << first << " to " << last;
        ASSERT_EQ(found.length, length) << first << " to " << last;
    };
    check(0, feeds.size() - 1);
    check(4096, 8192);
    check(5, 5);
    for (int i = 0; i < 300; ++i) {
        const size_t first = random() % (feeds.size() - 1);
        check(first, first + random() % (feeds.size() - first));
    }
    // A much longer run late on is found through its group and block.
    store.Append(std::string(100, 'b') + "\r\n");
    feeds.push_back(bytes.size() + 101);
    check(0, feeds.size() - 1);
}

// Empty lines make runs of length 0, whole blocks and groups of them; the
// search takes a block or group whole only where it starts on its edge, so
// a longer run just before the start is not found.
TEST(PaneStore, FindsTheLongestAmongEmptyLinesAndNothingBeforeTheStart) {
    PaneStore store;
    store.Append("\naaaaa\n" + std::string(8300, '\n') + "b\n");
    const size_t last = store.LineFeeds() - 1; // the run "b" is the one before
    const struct {
        size_t first, last;
        size_t segment, length;
    } rows[] = {
        {0, last, 0, 5},  {1, 4200, 1, 0},       {1, last, last - 1, 1},
        {64, 128, 64, 0}, {4096, 8192, 4096, 0}, {4097, last, last - 1, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.first) + " to " + std::to_string(row.last));
        const PaneStore::Longest found = store.LongestSegment(row.first, row.last);
        EXPECT_EQ(found.segment, row.segment);
        EXPECT_EQ(found.length, row.length);
    }
}

} // namespace

namespace {

// The room asked for is had, below the size from which the bytes are
// mapped and above it, where the room is rounded to whole pages: just past
// a page's edge most of all, and with bytes already there.
constexpr size_t kPage = 4096;

size_t PlainSameKind(const std::string &bytes, size_t from, size_t to, bool word, bool forward) {
    size_t count = 0;
    while (count < to - from && IsWordByte(static_cast<unsigned char>(
                                    bytes[forward ? from + count : to - count - 1])) == word)
        ++count;
    return count;
}

// Texts of several pages, each page all of one kind or not quite, brought
// in at once or in parts that end inside pages: runs from and to every
// page's edges and the places around them, and where the odd byte is.
TEST(PaneStore, RunsOfOneKindGoWhereTheByteByByteWalkGoes) {
    struct Text {
        const char *what;
        std::string bytes;
    };
    std::vector<Text> texts = {
        {"letters", std::string(5 * kPage, 'w')},
        {"blanks", std::string(5 * kPage, ' ')},
        {"Polish letters and digits", std::string(5 * kPage, '\xB9')},
    };
    for (const size_t odd : {kPage - 1, kPage, 2 * kPage + 7, 3 * kPage - 1}) {
        for (const char byte : {' ', '\n', '.'}) {
            std::string letters(5 * kPage, 'w');
            letters[odd] = byte;
            texts.push_back({"letters with an odd byte", letters});
        }
        std::string blanks(5 * kPage, ' ');
        blanks[odd] = '_';
        texts.push_back({"blanks with a letter", blanks});
    }
    for (size_t at = 0; at < texts[0].bytes.size(); ++at)
        texts[2].bytes[at] = at % 3 == 0 ? '7' : '\xB9';
    std::vector<size_t> places;
    for (size_t page = 0; page <= 5; ++page)
        for (const long around : {-1L, 0L, 1L})
            if (const long place = static_cast<long>(page * kPage) + around;
                place >= 0 && place <= static_cast<long>(5 * kPage))
                places.push_back(static_cast<size_t>(place));
    for (const Text &text : texts) {
        for (const size_t part : {size_t{0}, size_t{1000}, kPage + 1}) {
            SCOPED_TRACE(std::string(text.what) + ", in parts of " + std::to_string(part));
            PaneStore store;
            for (size_t at = 0; at < text.bytes.size(); at += part ? part : text.bytes.size())
                store.Append(
                    std::string_view(text.bytes).substr(at, part ? part : std::string::npos));
            for (const size_t from : places)
                for (const size_t to : places) {
                    if (from > to)
                        continue;
                    for (const bool word : {true, false}) {
                        SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to) +
                                     (word ? ", words" : ", others"));
                        ASSERT_EQ(store.SameKindAfter(from, to - from, word),
                                  PlainSameKind(text.bytes, from, to, word, true));
                        ASSERT_EQ(store.SameKindBefore(to, to - from, word),
                                  PlainSameKind(text.bytes, from, to, word, false));
                    }
                }
        }
    }
}

TEST(PaneMemory, ReservesAtLeastTheRoomAskedFor) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGE_SIZE));
    for (const size_t already : {size_t{0}, size_t{1}, page}) {
        for (const size_t more :
             {size_t{1}, size_t{1000}, (size_t{4} << 20) - 1, (size_t{4} << 20) + 1,
              (size_t{4} << 20) + page + 1, (size_t{8} << 20) + 1}) {
            SCOPED_TRACE(std::to_string(already) + " bytes there, " + std::to_string(more) +
                         " more");
            PaneMemory memory;
            memory.Room(already);
            memory.Grow(already);
            memory.Reserve(more);
            EXPECT_GE(memory.Spare(), more);
            EXPECT_EQ(memory.Size(), already);
        }
    }
}

// How much more of the process is resident after `step` ran `times` times,
// in MiB.
template <class Step> long ResidentGrowth(int times, Step step) {
    const long before = StatusKilobytes("VmRSS:");
    for (int i = 0; i < times; ++i)
        step();
    return (StatusKilobytes("VmRSS:") - before) / 1024;
}

void Fill(PaneMemory &memory, size_t bytes) {
    std::memset(memory.Room(bytes), 'x', bytes);
    memory.Grow(bytes);
}

// Every block written is given back: by the memory that ends, by one that
// another is moved over, and by the small block that a mapped one takes the
// place of. Each would otherwise keep 256 MiB or 112 MiB here.
TEST(PaneMemory, GivesBackEveryBlock) {
    EXPECT_LT(ResidentGrowth(8,
                             [] {
                                 PaneMemory ends;
                                 Fill(ends, size_t{32} << 20);
                             }),
              128);
    EXPECT_LT(ResidentGrowth(8,
                             [] {
                                 PaneMemory over;
                                 Fill(over, size_t{32} << 20);
                                 over = PaneMemory();
                             }),
              128);
    if (kSystemAllocator) {
        EXPECT_LT(ResidentGrowth(32,
                                 [] {
                                     PaneMemory grows;
                                     Fill(grows, size_t{7} << 19);
                                     grows.Reserve(size_t{1} << 20);
                                 }),
                  56);
    }
}

// Moved, the bytes go along, small or mapped, and the memory left behind is
// empty and grows afresh, past the mapped size too; each block is given
// back the way it was had.
TEST(PaneMemory, MovedBytesGoAlongAndWhatIsLeftStartsAfresh) {
    for (const size_t size : {size_t{5}, size_t{5} << 20}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        const std::string bytes(size, 'b');
        PaneMemory from;
        std::memcpy(from.Room(size), bytes.data(), size);
        from.Grow(size);
        PaneMemory to;
        to.Reserve(3); // room of its own, given up for what comes
        to = std::move(from);
        EXPECT_EQ(std::string_view(to.Data(), to.Size()), bytes);
        EXPECT_EQ(from.Size(), 0u);
        EXPECT_EQ(from.Spare(), 0u);
        std::memcpy(from.Room(3), "abc", 3);
        from.Grow(3);
        from.Reserve(size_t{8} << 20);
        EXPECT_EQ(std::string_view(from.Data(), from.Size()), "abc");
        const PaneMemory last(std::move(to));
        EXPECT_EQ(std::string_view(last.Data(), last.Size()), bytes);
        EXPECT_EQ(to.Size(), 0u);
    }
}

// Pages had for more than was written go back once the writing is done,
// all but the one that holds the last bytes, whose bytes stay: whether
// the end is on a page's edge or within one, and where nothing was
// written. Here the pages are written whole, as having them does, so that
// they are in use whatever the kernel answers to having them at once.
TEST(PaneMemory, GivesBackThePagesHadForBytesNotWritten) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGE_SIZE));
    constexpr size_t kHad = size_t{64} << 20;
    const size_t there = (size_t{5} << 20) + 100;
    for (const size_t written : {size_t{0}, size_t{1}, page - 100, page - 99, 3 * page}) {
        SCOPED_TRACE(std::to_string(written) + " bytes written");
        PaneMemory memory;
        Fill(memory, there);
        memory.Reserve(kHad);
        const long before = StatusKilobytes("VmRSS:");
        const size_t readied = memory.Ready(kHad);
        std::memset(memory.Data() + memory.Size(), 'w', kHad);
        memory.Grow(written);
        memory.GiveBackUnwritten(readied);
        EXPECT_LT(StatusKilobytes("VmRSS:") - before, 8 << 10) << "KiB";
        const std::string_view bytes(memory.Data(), memory.Size());
        ASSERT_EQ(bytes.size(), there + written);
        EXPECT_EQ(bytes.substr(0, there).find_first_not_of('x'), std::string_view::npos);
        EXPECT_EQ(bytes.substr(there).find_first_not_of('w'), std::string_view::npos);
    }
}

// Where the kernel will not have the pages at once, as one before 5.14
// (EINVAL, or ENOSYS) or one short of memory (ENOMEM) answers, they come
// as they are written: a text copied in whole goes in as ever.
class PaneStoreWithPopulateRefused : public ::testing::TestWithParam<int> {};

TEST_P(PaneStoreWithPopulateRefused, TakesTheTextInWhole) {
#ifndef MADV_POPULATE_WRITE
    GTEST_SKIP() << "no populate advice in this system's headers";
#endif
    std::string text;
    for (int i = 0; text.size() < (size_t{9} << 20); ++i)
        text += "C:\\Muzyka\\" + std::to_string(i) + ".mp3\r\n";
    const PopulateRefused refused(GetParam());
    PaneStore store;
    store.Append("first\r\n");
    store.Append(text);
    EXPECT_GT(refused.Refused(), 0u) << "the store never asked";
    ASSERT_EQ(store.View(0, store.Size()), "first\r\n" + text);
    const auto feeds = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    ASSERT_EQ(store.LineFeeds(), feeds);
    EXPECT_EQ(store.LineFeed(feeds - 1), store.Size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Errors, PaneStoreWithPopulateRefused,
                         ::testing::Values(EINVAL, ENOSYS, ENOMEM));

} // namespace
