// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaylistScan.h"

#include "PlaylistStream.h"

#include <charconv>
#include <cstring>

namespace {

// Numbers run on past the largest one to the smallest, as 32-bit ones do.
int Following(int number) {
    return static_cast<int>(static_cast<unsigned>(number) + 1u);
}

const char *Find(std::string_view text, char wanted) {
    return static_cast<const char *>(std::memchr(text.data(), wanted, text.size()));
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
        const char *dot = Find(block, '.');
        const std::string_view name = block.substr(0, dot ? dot - block.data() : block.size());
        std::string_view kept = name;
        if (const void *backslash = ::memrchr(name.data(), '\\', name.size())) {
            const size_t dropped = static_cast<const char *>(backslash) - name.data();
            sink_.StageDropped(name.substr(0, dropped));
            values_.CurrentName.SetLength(0);
            kept.remove_prefix(dropped + 1);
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
