// SPDX-License-Identifier: GPL-3.0-or-later

// The room a pane gets from the machine's memory: two full panes at their
// worst fit half of it, the room grows with the memory up to what the
// document's pieces address, and the playlists the benchmark reads fit on
// the machine it was written for.
#include "platform/pane/PaneRoom.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// What a full pane holds at its worst: its text and 4 bytes a line break
// of index, three times over (the text, its history, a file being read).
double WorstHeld(const PaneCapacity &room) {
    return 3.0 * (static_cast<double>(room.bytes) + 4.0 * static_cast<double>(room.lineBreaks));
}

TEST(PaneRoom, IsTheMostThatTwoFullPanesAtTheirWorstFitHalfTheMemory) {
    for (const std::uint64_t memory :
         {std::uint64_t{18}, 512 * (kGiB >> 10), 1 * kGiB, 4 * kGiB, 24 * kGiB, 30 * kGiB}) {
        SCOPED_TRACE(memory);
        const PaneCapacity room = PaneRoomFor(memory);
        EXPECT_LE(2 * WorstHeld(room), static_cast<double>(memory) / 2);
        const PaneCapacity larger{room.bytes + 8, room.lineBreaks + 1};
        EXPECT_GT(2 * WorstHeld(larger), static_cast<double>(memory) / 2) << "room left unused";
        EXPECT_EQ(room.lineBreaks, room.bytes / 8);
    }
}

TEST(PaneRoom, GoesNoFurtherThanThePiecesAddress) {
    struct Case {
        std::uint64_t memory;
        size_t most;
        size_t bytes;
    } const cases[] = {
        {64 * kGiB, PaneCapacity::kMostBytes, PaneCapacity::kMostBytes},
        {std::uint64_t{1} << 62, PaneCapacity::kMostBytes, PaneCapacity::kMostBytes},
        {1 * kGiB, 1000, 1000},
        {1 * kGiB, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memory);
        const PaneCapacity room = PaneRoomFor(c.memory, c.most);
        EXPECT_EQ(room.bytes, c.bytes);
        EXPECT_EQ(room.lineBreaks, c.bytes / 8);
    }
}

// The benchmark's playlists on a machine of 24 GiB (23.5 GiB the kernel's
// to give): ten million entries fit, and the size of a million's shows by
// itself that it fits (a byte becomes at most two bytes and a line break).
TEST(PaneRoom, HoldsTenMillionEntriesOnA24GiBMachine) {
    const PaneCapacity room = PaneRoomFor(25270341632);
    EXPECT_GE(room.bytes, 1035000009u);
    EXPECT_GE(room.lineBreaks, 20000001u);
    constexpr size_t kMillion = 99000009;
    EXPECT_GE(room.bytes, 2 * kMillion);
    EXPECT_GE(room.lineBreaks, kMillion);
}

} // namespace
