// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaylistScan.h"

#include "PlaylistStream.h"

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
        values_.CurrentName = "";
        if (!SkipToBackslash() || !CollectName())
            return;
        if (lineBreakFirst) {
            sink_.AppendToList("\n");
            lineBreakFirst = false;
        }
        sink_.AppendToList(AnsiString(values_.NextNumber));
        sink_.AppendToList(". ");
        sink_.AppendToList(values_.CurrentName);
        sink_.AppendToList("\n");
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

// Collects up to the first dot; a further backslash starts the name again.
// The dot is looked for once a block, so that a run of backslashes before
// it costs no more than one look.
bool PlaylistScan::CollectName() {
    for (;;) {
        std::string_view block = playlist_.Block();
        if (block.empty()) {
            CountReads(1);
            return false;
        }
        const char *dot = Find(block, '.');
        size_t untilDot = dot ? dot - block.data() : block.size();
        while (!block.empty()) {
            const char *backslash = Find(block.substr(0, untilDot), '\\');
            const char *stop = backslash ? backslash : dot;
            const size_t chars = stop ? stop - block.data() : block.size();
            if (chars > 0)
                sink_.Stage(block.substr(0, chars), values_.CurrentName);
            const size_t read = chars + (stop ? 1 : 0);
            playlist_.Take(read);
            values_.CurrentChar = block[read - 1];
            CountReads(read);
            if (!stop)
                break;
            if (stop == dot)
                return true;
            values_.CurrentName = "";
            block.remove_prefix(read);
            untilDot -= read;
        }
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
