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

} // namespace

std::string_view PaneInput::Next(std::string_view part, std::string &copy) {
    if (ended_ || part.empty())
        return {};
    if (PaneInputTakesAsItIs(part)) {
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
