// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaylistStream.h"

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

// A read that fails part-way ends the text, as its end would.
bool PlaylistStream::Refill() {
    next_ = filled_ = 0;
    while (!ctrlZ_ && filled_ == 0) {
        const long got = file_->Read(buffer_.data(), buffer_.size());
        if (got <= 0)
            return false;
        size_t size = static_cast<size_t>(got);
        if (const void *end = std::memchr(buffer_.data(), kCtrlZ, size)) {
            size = static_cast<const char *>(end) - buffer_.data();
            ctrlZ_ = true;
        }
        filled_ = WithoutCarriageReturns(buffer_.data(), size);
    }
    return filled_ > 0;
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
