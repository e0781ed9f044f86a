// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pane/PaneInput.h"

#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Where `c` is next in the text from `from`, or its end.
size_t Find(std::string_view text, char c, size_t from) {
    const void *at = std::memchr(text.data() + from, c, text.size() - from);
    return at ? static_cast<size_t>(static_cast<const char *>(at) - text.data()) : text.size();
}

// Every CR is followed by a LF and every LF follows a CR when there are as
// many of each as there are CR LF pairs. Most texts are so and need no
// copy; they are counted sixteen bytes at a time where the machine can.
bool HasOnlyCrLfBreaks(std::string_view text) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const size_t size = text.size();
    size_t returns = 0;
    size_t feeds = 0;
    size_t pairs = 0;
    size_t i = 0;
#ifdef __SSE2__
    // Byte counters, summed up before they can overflow.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const auto total = [](__m128i counters) {
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        return static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
               static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    };
    if (size > 0) {
        returns += bytes[0] == '\r';
        feeds += bytes[0] == '\n';
        i = 1;
    }
    while (i + 16 <= size) {
        __m128i crs = _mm_setzero_si128();
        __m128i lfs = _mm_setzero_si128();
        __m128i crlfs = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
            const __m128i before =
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i - 1));
            const __m128i isCr = _mm_cmpeq_epi8(block, cr);
            const __m128i isLf = _mm_cmpeq_epi8(block, lf);
            crs = _mm_sub_epi8(crs, isCr);
            lfs = _mm_sub_epi8(lfs, isLf);
            crlfs = _mm_sub_epi8(crlfs, _mm_and_si128(isLf, _mm_cmpeq_epi8(before, cr)));
        }
        returns += total(crs);
        feeds += total(lfs);
        pairs += total(crlfs);
    }
#endif
    for (; i < size; ++i) {
        returns += bytes[i] == '\r';
        feeds += bytes[i] == '\n';
        pairs += bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r';
    }
    return returns == feeds && feeds == pairs;
}

// Written byte by byte into room for the most it can take, every byte a
// break, so that a pasted megabyte takes a millisecond.
std::string CrLfBreaks(std::string_view text) {
    std::string result(2 * text.size(), '\0');
    char *out = result.data();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            *out++ = '\r';
            *out++ = '\n';
        } else {
            *out++ = c;
        }
    }
    result.resize(static_cast<size_t>(out - result.data()));
    return result;
}

// Longer parts, which are mostly whole texts and files with their own
// breaks, go straight to the counts above.
constexpr size_t kShortPart = 256;

// CR, LF and NUL are all below 14: a part without such a byte, as most
// short ones are, goes in as it is. Eight bytes are looked at together: a
// byte below 14 is one whose top bit subtracting 14 sets and it had not.
bool HasByteBelow14(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kTops = 0x8080808080808080;
    return ((word - kOnes * ('\r' + 1)) & ~word & kTops) != 0;
}

uint64_t Load(const char *bytes, size_t size) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, size);
    return word;
}

// The last word overlaps the one before it rather than being cut short, and
// a part of four to seven bytes is two words of four.
bool HasNoControlBytes(std::string_view part) {
    const char *bytes = part.data();
    const size_t size = part.size();
    if (size >= 8) {
        for (size_t i = 0; i + 8 < size; i += 8)
            if (HasByteBelow14(Load(bytes + i, 8)))
                return false;
        return !HasByteBelow14(Load(bytes + size - 8, 8));
    }
    if (size >= 4)
        return !HasByteBelow14(Load(bytes, 4) | Load(bytes + size - 4, 4) << 32);
    for (size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) <= '\r')
            return false;
    return true;
}

} // namespace

std::string_view PaneInput::Next(std::string_view part, std::string &copy) {
    if (ended_ || part.empty())
        return {};
    if (part.size() < kShortPart && HasNoControlBytes(part)) {
        afterCr_ = false;
        return part;
    }
    const size_t nul = Find(part, '\0', 0);
    ended_ = nul < part.size();
    part = part.substr(0, nul);
    // The last part's closing CR already became CR LF.
    if (afterCr_ && part.starts_with('\n'))
        part.remove_prefix(1);
    afterCr_ = part.ends_with('\r');
    // The part every line the program appends ends with.
    if (part == "\n")
        return "\r\n";
    if (HasOnlyCrLfBreaks(part))
        return part;
    copy = CrLfBreaks(part);
    return copy;
}

std::string_view PaneInputText(std::string_view text, std::string &copy) {
    PaneInput input;
    return input.Next(text, copy);
}

PaneInputCount PaneInputCounted(std::string_view text, std::string &copy) {
    if (text.size() < kShortPart && HasNoControlBytes(text))
        return {text, 0};
    if (text == "\n" || text == "\r" || text == "\r\n")
        return {"\r\n", 1};
    const std::string_view kept = PaneInputText(text, copy);
    return {kept, LineFeedsIn(kept)};
}

size_t LineFeedsIn(std::string_view text) {
    size_t feeds = 0;
    for (size_t at = Find(text, '\n', 0); at < text.size(); at = Find(text, '\n', at + 1))
        ++feeds;
    return feeds;
}
