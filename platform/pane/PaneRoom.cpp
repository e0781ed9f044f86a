// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pane/PaneRoom.h"

#include <algorithm>

namespace {

// A pane holds at most one line break for every 8 bytes of its room. Its
// line index, 4 bytes a line break (PaneStore), then costs at most half
// as much again as its text, and a file's size alone shows that most files
// fit, with no pass to measure them first, since a byte of a file becomes
// at most one line break.
constexpr std::uint64_t kBytesPerLineBreak = 8;
constexpr std::uint64_t kIndexBytesPerLineBreak = 4;

// A full pane holds its text and index three times at most: the text, as
// much again that the undo history may keep (PaneDocument), and the text
// of a file being read, beside the old one until it is complete.
constexpr std::uint64_t kTimesHeld = 3;

// The main window's two panes, both full, get at most half the memory.
constexpr std::uint64_t kPanes = 2;
constexpr std::uint64_t kShareOfMemory = 2;

} // namespace

PaneCapacity PaneRoomFor(std::uint64_t physicalMemory, size_t mostBytes) {
    // Every kBytesPerLineBreak bytes of room cost that much and a line
    // break's index, held kTimesHeld times, in each pane: a room of an
    // 18th of the memory.
    constexpr std::uint64_t kMemoryPerBreakOfRoom =
        kShareOfMemory * kPanes * kTimesHeld * (kBytesPerLineBreak + kIndexBytesPerLineBreak);
    const std::uint64_t fitting = physicalMemory / kMemoryPerBreakOfRoom * kBytesPerLineBreak;
    const auto bytes = static_cast<size_t>(std::min<std::uint64_t>(fitting, mostBytes));
    return {bytes, bytes / kBytesPerLineBreak};
}
