// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaylistStream.h"

namespace {
constexpr int kCarriageReturn = 13;
constexpr int kCtrlZ = 26;
constexpr size_t kBufferSize = 65536;
} // namespace

void PlaylistStream::Open(const AnsiString &fileName) {
    atEnd_ = false;
    next_ = filled_ = 0;
    file_ = std::make_unique<RegularFileReader>(fileName);
    if (!file_->IsOpen())
        file_.reset();
    else if (buffer_.empty())
        buffer_.resize(kBufferSize);
}

// A read that fails part-way ends the text, as its end would.
bool PlaylistStream::Refill() {
    const long got = file_->Read(buffer_.data(), buffer_.size());
    next_ = 0;
    filled_ = got > 0 ? static_cast<size_t>(got) : 0;
    return filled_ > 0;
}

bool PlaylistStream::Read(char &ch) {
    if (atEnd_ || !file_)
        return false;
    for (;;) {
        if (next_ == filled_ && !Refill()) {
            atEnd_ = true;
            return false;
        }
        const auto next = static_cast<unsigned char>(buffer_[next_++]);
        if (next == kCtrlZ) {
            atEnd_ = true;
            return false;
        }
        if (next != kCarriageReturn) {
            ch = static_cast<char>(next);
            return true;
        }
    }
}

void PlaylistStream::Close() {
    file_.reset();
}
