// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/FileBytes.h"

#include "platform/files/Descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Small enough that a killed save stops between pieces, big enough that
// the pieces cost nothing next to the writing itself.
constexpr size_t kPiece = 1 << 20;

// The kernel may take fewer bytes than it is offered, so the rest is offered again until nothing
// is left.
bool WritePiece(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = offset == kAtOwnPosition
                                    ? ::write(fd, bytes.data(), bytes.size())
                                    : ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure too, or the loop could spin without end.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
        if (offset != kAtOwnPosition)
            offset += written;
    }
    return true;
}

// The size of piece says how much to read; a file that ends before that makes the read fail rather
// than return a short piece.
bool ReadPiece(int fd, std::string &piece, off_t offset) {
    size_t filled = 0;
    while (filled < piece.size()) {
        const ssize_t got = ::pread(fd, piece.data() + filled, piece.size() - filled,
                                    offset + static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        filled += static_cast<size_t>(got);
    }
    return true;
}

} // namespace

bool WriteAll(int fd, std::string_view bytes, off_t offset, SaveStep eachPiece) {
    while (!bytes.empty()) {
        const std::string_view piece = bytes.substr(0, kPiece);
        if (!WritePiece(fd, piece, offset))
            return false;
        bytes.remove_prefix(piece.size());
        if (offset != kAtOwnPosition)
            offset += static_cast<off_t>(piece.size());
        PassSaveStep(eachPiece);
    }
    return true;
}

bool CopyAll(int from, int to, off_t size, SaveStep eachPiece) {
    std::string piece;
    // With a size of 2500000 the pieces are 1048576, 1048576 and 402848 bytes. Both sides use
    // explicit offsets, so it does not matter where either descriptor stands, and a copy just
    // written can be read back from its start.
    for (off_t at = 0; at < size; at += static_cast<off_t>(piece.size())) {
        piece.resize(std::min(kPiece, static_cast<size_t>(size - at)));
        if (!ReadPiece(from, piece, at) || !WritePiece(to, piece, at))
            return false;
        PassSaveStep(eachPiece);
    }
    return true;
}

bool SyncFolder(const std::string &folder) {
    // New and renamed entries belong to the folder, so syncing the file alone need not save them.
    // An empty name means the current folder.
    Descriptor opened(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return opened.get() >= 0 && ::fsync(opened.get()) == 0;
}
