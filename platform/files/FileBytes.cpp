// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/FileBytes.h"

#include "platform/files/Descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Small enough that a killed save stops between pieces, big enough that
// the pieces cost nothing next to the writing itself.
constexpr size_t kPiece = 1 << 20;

// The most runs of bytes one write takes.
constexpr size_t kMostRuns = 1024;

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

// The runs one after another, however much of them each write takes.
bool WriteRuns(int fd, iovec *runs, size_t count, off_t offset) {
    while (count > 0) {
        const ssize_t written = offset == kAtOwnPosition
                                    ? ::writev(fd, runs, static_cast<int>(count))
                                    : ::pwritev(fd, runs, static_cast<int>(count), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        if (offset != kAtOwnPosition)
            offset += written;
        for (auto left = static_cast<size_t>(written); left > 0;) {
            const size_t taken = std::min(left, runs->iov_len);
            runs->iov_base = static_cast<char *>(runs->iov_base) + taken;
            runs->iov_len -= taken;
            left -= taken;
            if (runs->iov_len == 0) {
                ++runs;
                --count;
            }
        }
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

// A piece is gathered from the parts it spans, as many runs as one write
// takes, and written with one call: an edited text is thousands of parts.
bool WriteAll(int fd, std::span<const std::string_view> parts, off_t offset, SaveStep eachPiece) {
    size_t part = 0;
    size_t within = 0; // of the part, already written
    iovec runs[kMostRuns];
    for (;;) {
        size_t count = 0;
        size_t size = 0;
        while (part < parts.size() && size < kPiece && count < kMostRuns) {
            const size_t taken = std::min(parts[part].size() - within, kPiece - size);
            if (taken > 0)
                runs[count++] = {const_cast<char *>(parts[part].data() + within), taken};
            size += taken;
            within += taken;
            if (within == parts[part].size()) {
                ++part;
                within = 0;
            }
        }
        if (count == 0)
            return true;
        if (!WriteRuns(fd, runs, count, offset))
            return false;
        if (offset != kAtOwnPosition)
            offset += static_cast<off_t>(size);
        PassSaveStep(eachPiece);
    }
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
