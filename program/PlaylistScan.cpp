// SPDX-License-Identifier: GPL-3.0-or-later

#include "PlaylistScan.h"

#include "PlaylistStream.h"

namespace {

// Numbers run on past the largest one to the smallest, as 32-bit ones do.
int Following(int number) {
    return static_cast<int>(static_cast<unsigned>(number) + 1u);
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

// False once the playlist has ended, and for a stream that is not open,
// which gives no character but never reports its end.
bool PlaylistScan::ReadCounted() {
    playlist_.Read(values_.CurrentChar);
    ProgressTick();
    return !playlist_.AtEnd() && playlist_.IsOpen();
}

bool PlaylistScan::SkipToBackslash() {
    while (values_.CurrentChar != '\\')
        if (!ReadCounted())
            return false;
    return true;
}

// Collects up to the first dot; a further backslash starts the name again.
bool PlaylistScan::CollectName() {
    for (;;) {
        if (!ReadCounted())
            return false;
        if (values_.CurrentChar == '\\') {
            values_.CurrentName = "";
        } else if (values_.CurrentChar == '.') {
            return true;
        } else {
            // The staging field leaves a NUL out of the name.
            values_.CurrentName += sink_.Stage(values_.CurrentChar);
        }
    }
}

void PlaylistScan::ProgressTick() {
    values_.TickCounter = Following(values_.TickCounter);
    if (values_.TickCounter == progressStep_) {
        sink_.AdvanceBar();
        values_.TickCounter = 0;
    }
}
