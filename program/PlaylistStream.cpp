// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaylistStream.h"

#include "platform/text/ByteCount.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kCtrlZ = 26;
constexpr size_t kBufferSize = 65536;

// Leaves the carriage returns out of `bytes`, in place; the length left.
size_t WithoutCarriageReturns(char *bytes, size_t size) {
    char *kept = static_cast<char *>(std::memchr(bytes, kCarriageReturn, size));
    if (!kept)
        return size;
    const char *end = bytes + size;
    for (const char *from = kept + 1; from < end;) {
        const char *found =
            static_cast<const char *>(std::memchr(from, kCarriageReturn, end - from));
        const char *until = found ? found : end;
        std::memmove(kept, from, until - from);
        kept += until - from;
        from = until + 1;
    }
    return kept - bytes;
}

// The last byte that is no carriage return, of bytes that hold one.
char LastCharacter(const char *bytes, size_t size) {
    while (bytes[size - 1] == kCarriageReturn)
        --size;
    return bytes[size - 1];
}

} // namespace

void PlaylistStream::Open(const AnsiString &fileName) {
    atEnd_ = ctrlZ_ = false;
    next_ = filled_ = 0;
    file_ = std::make_unique<RegularFileReader>(fileName);
    if (!file_->IsOpen())
        file_.reset();
    else if (buffer_.empty())
        buffer_.resize(kBufferSize);
}

// The next piece of the file, up to the first Ctrl-Z, into the buffer: its
// size, 0 once nothing is left. A read that fails part-way ends the text, as
// its end would.
size_t PlaylistStream::ReadPiece() {
    if (ctrlZ_)
        return 0;
    const long got = file_->Read(buffer_.data(), buffer_.size());
    if (got <= 0)
        return 0;
    size_t size = static_cast<size_t>(got);
    if (const void *end = std::memchr(buffer_.data(), kCtrlZ, size)) {
        size = static_cast<const char *>(end) - buffer_.data();
        ctrlZ_ = true;
    }
    return size;
}

bool PlaylistStream::Refill() {
    next_ = filled_ = 0;
    while (filled_ == 0) {
        const size_t size = ReadPiece();
        if (size == 0)
            return false;
        filled_ = WithoutCarriageReturns(buffer_.data(), size);
    }
    return true;
}

// A piece is counted where it lies; only one that holds more characters
// than are wanted has its carriage returns taken out, to be read on.
size_t PlaylistStream::Skip(size_t most, char &last) {
    if (atEnd_ || !file_ || most == 0)
        return 0;
    for (;;) {
        if (next_ < filled_) {
            const size_t taken = std::min(most, filled_ - next_);
            next_ += taken;
            last = buffer_[next_ - 1];
            return taken;
        }
        next_ = filled_ = 0;
        const size_t size = ReadPiece();
        if (size == 0) {
            atEnd_ = true;
            return 0;
        }
        const size_t characters =
            size - CountOf(std::string_view(buffer_.data(), size), kCarriageReturn);
        if (characters > 0 && characters <= most) {
            last = LastCharacter(buffer_.data(), size);
            return characters;
        }
        filled_ = WithoutCarriageReturns(buffer_.data(), size);
    }
}

std::string_view PlaylistStream::Block() {
    if (atEnd_ || !file_)
        return {};
    if (next_ == filled_ && !Refill()) {
        atEnd_ = true;
        return {};
    }
    return {buffer_.data() + next_, filled_ - next_};
}

bool PlaylistStream::Read(char &ch) {
    const std::string_view block = Block();
    if (block.empty())
        return false;
    ch = block.front();
    Take(1);
    return true;
}

void PlaylistStream::Close() {
    file_.reset();
}
