// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaylistStream.h"

#include "platform/text/ByteCount.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kCtrlZ = 26;
constexpr size_t kBufferSize = 65536;
// What a copy sixteen bytes at a time reads and writes past its bytes.
constexpr size_t kSlack = 64;

#ifdef __SSE2__
// Copies `size` bytes sixteen at a time: up to 15 more are read and written.
void CopySixteens(const char *from, size_t size, char *to) {
    for (size_t at = 0; at < size; at += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at)));
}

// Where the carriage returns are among 64 bytes, a bit each.
uint64_t CarriageReturnsIn(const char *bytes) {
    const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
    uint64_t places = 0;
    for (int sixteen = 0; sixteen < 4; ++sixteen) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes) + sixteen);
        places |= static_cast<uint64_t>(static_cast<unsigned>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, carriageReturn))))
                  << (16 * sixteen);
    }
    return places;
}
#endif

// Copies the bytes without their carriage returns: the length copied. Both
// have kSlack bytes of room after them. Where the machine can, 64 bytes are
// looked at together and the runs between their carriage returns copied
// whole, since a playlist has one about every fifty bytes.
size_t CopyWithoutCarriageReturns(const char *from, size_t size, char *to) {
    char *out = to;
    size_t at = 0;
#ifdef __SSE2__
    for (; at + 64 <= size; at += 64) {
        size_t run = 0;
        for (uint64_t places = CarriageReturnsIn(from + at); places != 0; places &= places - 1) {
            const auto place = static_cast<size_t>(__builtin_ctzll(places));
            CopySixteens(from + at + run, place - run, out);
            out += place - run;
            run = place + 1;
        }
        CopySixteens(from + at + run, 64 - run, out);
        out += 64 - run;
    }
#endif
    for (; at < size; ++at)
        if (from[at] != kCarriageReturn)
            *out++ = from[at];
    return static_cast<size_t>(out - to);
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
        buffer_.resize(kBufferSize + kSlack), read_.resize(kBufferSize + kSlack);
}

// The next piece of the file, up to the first Ctrl-Z, as it was read: its
// size, 0 once nothing is left. A read that fails part-way ends the text, as
// its end would.
size_t PlaylistStream::ReadPiece() {
    if (ctrlZ_)
        return 0;
    const long got = file_->Read(read_.data(), kBufferSize);
    if (got <= 0)
        return 0;
    size_t size = static_cast<size_t>(got);
    if (const void *end = std::memchr(read_.data(), kCtrlZ, size)) {
        size = static_cast<const char *>(end) - read_.data();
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
        filled_ = CopyWithoutCarriageReturns(read_.data(), size, buffer_.data());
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
            size - CountOf(std::string_view(read_.data(), size), kCarriageReturn);
        if (characters > 0 && characters <= most) {
            last = LastCharacter(read_.data(), size);
            return characters;
        }
        filled_ = CopyWithoutCarriageReturns(read_.data(), size, buffer_.data());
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
