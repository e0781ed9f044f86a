// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PlaylistScan.h"
#include "PlaylistStream.h"

// The scan read a character at a time, each counted read ticking the bar
// on its own: the plain form of the rules that the block scan keeps, and the
// model it is checked against.
class CharacterScan {
  public:
    CharacterScan(PlaylistStream &playlist, ScanSink &sink, ScanValues &values, int progressStep)
        : playlist_(playlist), sink_(sink), values_(values), progressStep_(progressStep) {}

    void Run(bool lineBreakFirst) {
        playlist_.Read(values_.CurrentChar);
        while (!playlist_.AtEnd() && playlist_.Read(values_.CurrentChar)) {
            values_.CurrentName = "";
            if (!SkipToBackslash() || !CollectName())
                return;
            if (lineBreakFirst) {
                sink_.AppendToList({"\n"});
                lineBreakFirst = false;
            }
            // The line's four pieces, one step each.
            const AnsiString number(values_.NextNumber);
            sink_.AppendToList({number.View()});
            sink_.AppendToList({". "});
            sink_.AppendToList({values_.CurrentName.View()});
            sink_.AppendToList({"\n"});
            values_.NextNumber = Following(values_.NextNumber);
            sink_.EmptyStage();
        }
    }

  private:
    static int Following(int number) {
        return static_cast<int>(static_cast<unsigned>(number) + 1u);
    }

    bool ReadCounted() {
        playlist_.Read(values_.CurrentChar);
        ProgressTick();
        return !playlist_.AtEnd() && playlist_.IsOpen();
    }

    bool SkipToBackslash() {
        while (values_.CurrentChar != '\\')
            if (!ReadCounted())
                return false;
        return true;
    }

    bool CollectName() {
        for (;;) {
            if (!ReadCounted())
                return false;
            if (values_.CurrentChar == '\\')
                values_.CurrentName = "";
            else if (values_.CurrentChar == '.')
                return true;
            else
                sink_.Stage({&values_.CurrentChar, 1}, values_.CurrentName);
        }
    }

    void ProgressTick() {
        values_.TickCounter = Following(values_.TickCounter);
        if (values_.TickCounter == progressStep_) {
            sink_.AdvanceBar();
            values_.TickCounter = 0;
        }
    }

    PlaylistStream &playlist_;
    ScanSink &sink_;
    ScanValues &values_;
    const int progressStep_;
};
