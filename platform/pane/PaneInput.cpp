// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pane/PaneInput.h"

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

// Most texts have only CR LF breaks and need no copy: every LF stands right
// after a CR, and every CR right before a LF. Sixteen bytes are looked at
// together where the machine can: the places of their LFs must be those of
// their CRs moved on by one, a CR at the end of the sixteen moving on into
// the next.
bool HasOnlyCrLfBreaks(std::string_view text) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const size_t size = text.size();
    bool afterCr = false;
    size_t i = 0;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr)));
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)));
        if ((((crs << 1) | (afterCr ? 1u : 0u)) & 0xFFFFu) != lfs)
            return false;
        afterCr = (crs & 0x8000u) != 0;
    }
#endif
    for (; i < size; ++i) {
        if ((bytes[i] == '\n') != afterCr)
            return false;
        afterCr = bytes[i] == '\r';
    }
    return !afterCr;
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

struct BreakBytes {
    size_t crs = 0;
    size_t lfs = 0;
    size_t crLfs = 0; // CRs with a LF right after them
};

// The CRs, the LFs and the pairs of them in a text. Where the machine can,
// thirty-two bytes are looked at together, as two sixteens, each byte
// beside the next for the pairs, and counted in a byte of each of sixteen
// lanes, which are added up before they could pass 255.
BreakBytes CountBreakBytes(std::string_view text) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const size_t size = text.size();
    BreakBytes count;
    size_t i = 0;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const auto sum = [zero](__m128i lanes) {
        const __m128i halves = _mm_sad_epu8(lanes, zero);
        return static_cast<size_t>(_mm_cvtsi128_si32(halves)) +
               static_cast<size_t>(_mm_extract_epi16(halves, 4));
    };
    const auto load = [bytes](size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at));
    };
    // The last byte of each 32 is compared with the one after it.
    while (i + 33 <= size) {
        __m128i crs = zero;
        __m128i lfs = zero;
        __m128i crLfs = zero;
        for (int round = 0; round < 127 && i + 33 <= size; ++round, i += 32) {
            const __m128i first = load(i);
            const __m128i second = load(i + 16);
            const __m128i firstCr = _mm_cmpeq_epi8(first, cr);
            const __m128i secondCr = _mm_cmpeq_epi8(second, cr);
            crs = _mm_sub_epi8(crs, _mm_add_epi8(firstCr, secondCr));
            lfs = _mm_sub_epi8(lfs,
                               _mm_add_epi8(_mm_cmpeq_epi8(first, lf), _mm_cmpeq_epi8(second, lf)));
            crLfs = _mm_sub_epi8(
                crLfs, _mm_add_epi8(_mm_and_si128(firstCr, _mm_cmpeq_epi8(load(i + 1), lf)),
                                    _mm_and_si128(secondCr, _mm_cmpeq_epi8(load(i + 17), lf))));
        }
        count.crs += sum(crs);
        count.lfs += sum(lfs);
        count.crLfs += sum(crLfs);
    }
#endif
    for (; i < size; ++i) {
        if (bytes[i] == '\n') {
            ++count.lfs;
        } else if (bytes[i] == '\r') {
            ++count.crs;
            if (i + 1 < size && bytes[i + 1] == '\n')
                ++count.crLfs;
        }
    }
    return count;
}

// What the rule keeps of a part before its line breaks are seen to: the
// bytes up to a NUL, which ends the text, less a LF that starts the part
// where a CR ended the last one, as that CR already counts as CR LF.
std::string_view PartUpToItsEnd(std::string_view part, bool &ended, bool &afterCr) {
    const size_t nul = Find(part, '\0', 0);
    ended = nul < part.size();
    part = part.substr(0, nul);
    if (afterCr && part.starts_with('\n'))
        part.remove_prefix(1);
    afterCr = part.ends_with('\r');
    return part;
}

} // namespace

// As PaneInput::Next takes the part: a CR that ends it already counts as
// CR LF, so a LF that starts the next adds nothing.
void PaneInputSize::Next(std::string_view part) {
    if (ended_ || part.empty())
        return;
    part = PartUpToItsEnd(part, ended_, afterCr_);
    const BreakBytes count = CountBreakBytes(part);
    const size_t lone = count.crs + count.lfs - 2 * count.crLfs;
    bytes_ += part.size() + lone;
    lineBreaks_ += count.crLfs + lone;
}

std::string_view PaneInput::Next(std::string_view part, std::string &copy) {
    if (ended_ || part.empty())
        return {};
    if (PaneInputTakesAsItIs(part)) {
        afterCr_ = false;
        return part;
    }
    part = PartUpToItsEnd(part, ended_, afterCr_);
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

PaneInputCount PaneInputCountedInFull(std::string_view text, std::string &copy) {
    if (text == "\r" || text == "\r\n")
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
