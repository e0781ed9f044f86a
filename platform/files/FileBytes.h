// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/files/SaveSteps.h"

#include <string>
#include <string_view>
#include <sys/types.h>

// Pipes and devices have no offsets: kAtOwnPosition writes where the
// descriptor stands.
constexpr off_t kAtOwnPosition = -1;

// Writes all of `bytes` from `offset`, in pieces, passing `eachPiece` after
// each; false when the file takes no more.
bool WriteAll(int fd, std::string_view bytes, off_t offset, SaveStep eachPiece);

// Copies the first `size` bytes of one file to the start of another.
bool CopyAll(int from, int to, off_t size, SaveStep eachPiece);

// Puts a folder's entries on disk; false when that failed.
bool SyncFolder(const std::string &folder);
