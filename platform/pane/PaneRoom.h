// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/pane/PaneDocument.h"

#include <cstddef>
#include <cstdint>

// The room a pane gets on a machine with `physicalMemory` bytes: as much as
// two full panes can hold at their worst within half of that memory, and no
// more than the document's pieces address (`mostBytes`).
PaneCapacity PaneRoomFor(std::uint64_t physicalMemory, size_t mostBytes = PaneCapacity::kMostBytes);
