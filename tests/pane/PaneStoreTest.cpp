// SPDX-License-Identifier: GPL-3.0-or-later

// The store's line feeds and the longest run between two of them, found
// by blocks, against a plain walk over the bytes.
#include "platform/pane/PaneStore.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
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

} // namespace

namespace {

// The room asked for is had, below the size from which the bytes are
// mapped and above it, where the room is rounded to whole pages: just past
// a page's edge most of all, and with bytes already there.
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

} // namespace
