// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaylistScan.h"

#include "PlaylistStream.h"

#include <charconv>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Numbers run on past the largest one to the smallest, as 32-bit ones do.
int Following(int number) {
    return static_cast<int>(static_cast<unsigned>(number) + 1u);
}

const char *Find(std::string_view text, char wanted) {
    return static_cast<const char *>(std::memchr(text.data(), wanted, text.size()));
}

// The end of a name: the first dot of the text, and the last backslash
// before it, or of the whole text where it holds no dot; npos for either
// that is not there.
struct NameEnd {
    size_t dot = std::string_view::npos;
    size_t backslash = std::string_view::npos;
};

#ifdef __SSE2__
// Where a byte is among 64, a bit each.
uint64_t PlacesIn(const char *bytes, __m128i wanted) {
    uint64_t places = 0;
    for (int sixteen = 0; sixteen < 4; ++sixteen) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes) + sixteen);
        places |= static_cast<uint64_t>(
                      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted))))
                  << (16 * sixteen);
    }
    return places;
}
#endif

// Both found in one pass, 64 bytes at a time where the machine can: a name
// and the path before it mostly fit in one such look.
NameEnd FindNameEnd(std::string_view text) {
    NameEnd found;
    size_t at = 0;
#ifdef __SSE2__
    const __m128i dot = _mm_set1_epi8('.');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; at + 64 <= text.size(); at += 64) {
        const uint64_t dots = PlacesIn(text.data() + at, dot);
        uint64_t backslashes = PlacesIn(text.data() + at, backslash);
        if (dots != 0)
            backslashes &= (dots & -dots) - 1; // those before the first dot
        if (backslashes != 0)
            found.backslash = at + 63 - static_cast<size_t>(__builtin_clzll(backslashes));
        if (dots != 0) {
            found.dot = at + static_cast<size_t>(__builtin_ctzll(dots));
            return found;
        }
    }
#endif
    for (; at < text.size(); ++at) {
        if (text[at] == '.') {
            found.dot = at;
            return found;
        }
        if (text[at] == '\\')
            found.backslash = at;
    }
    return found;
}

// How many reads after `from` the 32-bit counter first equals `to`.
std::uint64_t ReadsUntil(int from, int to) {
    const std::uint32_t apart = static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from);
    return apart != 0 ? apart : std::uint64_t{1} << 32;
}

} // namespace

PlaylistScan::PlaylistScan(PlaylistStream &playlist, ScanSink &sink, ScanValues &values,
                           int progressStep)
    : playlist_(playlist), sink_(sink), values_(values), progressStep_(progressStep) {}

void PlaylistScan::Run(bool lineBreakFirst) {
    playlist_.Read(values_.CurrentChar);
    while (!playlist_.AtEnd() && playlist_.Read(values_.CurrentChar)) {
        values_.CurrentName.SetLength(0);
        if (!SkipToBackslash() || !CollectName())
            return;
        if (lineBreakFirst) {
            sink_.AppendToList({"\n"});
            lineBreakFirst = false;
        }
        char digits[16];
        const char *end = std::to_chars(digits, digits + sizeof digits, values_.NextNumber).ptr;
        // The line's four pieces, each appended in turn.
        sink_.AppendToList({std::string_view(digits, static_cast<size_t>(end - digits)), ". ",
                            values_.CurrentName.View(), "\n"});
        values_.NextNumber = Following(values_.NextNumber);
        sink_.EmptyStage();
    }
}

// Every read here counts, the one that finds the end too; false once the
// playlist has ended, and for a stream that is not open, which gives no
// character but never reports its end.
bool PlaylistScan::SkipToBackslash() {
    while (values_.CurrentChar != '\\') {
        const std::string_view block = playlist_.Block();
        if (block.empty()) {
            CountReads(1);
            return false;
        }
        const char *backslash = Find(block, '\\');
        const size_t read = backslash ? backslash - block.data() + 1 : block.size();
        playlist_.Take(read);
        values_.CurrentChar = block[read - 1];
        CountReads(read);
    }
    return true;
}

// Collects up to the first dot. A backslash starts the name again, so of
// what stands before the dot only the characters after the last backslash
// are kept; the others still go through the field.
bool PlaylistScan::CollectName() {
    for (;;) {
        const std::string_view block = playlist_.Block();
        if (block.empty()) {
            CountReads(1);
            return false;
        }
        const NameEnd end = FindNameEnd(block);
        const bool dot = end.dot != std::string_view::npos;
        const std::string_view name = block.substr(0, end.dot);
        std::string_view kept = name;
        if (end.backslash != std::string_view::npos) {
            sink_.StageDropped(name.substr(0, end.backslash));
            values_.CurrentName.SetLength(0);
            kept.remove_prefix(end.backslash + 1);
        }
        if (!kept.empty())
            sink_.Stage(kept, values_.CurrentName);
        const size_t read = name.size() + (dot ? 1 : 0);
        playlist_.Take(read);
        values_.CurrentChar = block[read - 1];
        CountReads(read);
        if (dot)
            return true;
    }
}

// As many progress ticks as reads: the bar moves each time the counter
// reaches the step, and the counter starts again from 0.
void PlaylistScan::CountReads(std::uint64_t reads) {
    std::uint64_t untilStep = ReadsUntil(values_.TickCounter, progressStep_);
    while (reads >= untilStep) {
        reads -= untilStep;
        sink_.AdvanceBar();
        values_.TickCounter = 0;
        untilStep = ReadsUntil(0, progressStep_);
    }
    values_.TickCounter = static_cast<int>(static_cast<std::uint32_t>(values_.TickCounter) + reads);
}
