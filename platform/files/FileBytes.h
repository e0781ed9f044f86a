// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/files/SaveSteps.h"

#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

// Pipes and devices have no offsets: kAtOwnPosition writes where the
// descriptor stands.
constexpr off_t kAtOwnPosition = -1;

// Writes all of `parts`, one after another, from `offset`, in pieces of a
// megabyte however they are parted (of fewer bytes where a piece would span
// more parts than one write takes), passing `eachPiece` after each; false
// when the file takes no more.
bool WriteAll(int fd, std::span<const std::string_view> parts, off_t offset, SaveStep eachPiece);

// Copies the first `size` bytes of one file to the start of another.
bool CopyAll(int from, int to, off_t size, SaveStep eachPiece);

// Puts a folder's entries on disk; false when that failed.
bool SyncFolder(const std::string &folder);
