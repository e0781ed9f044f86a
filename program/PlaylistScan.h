// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/text/AnsiString.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

class PlaylistStream;

// Where the scan shows its work: the list it writes, the hidden field that
// every character of a name passes through, and the progress bar.
class ScanSink {
  public:
    virtual ~ScanSink() = default;
    // Appends the pieces one after another. A list that cannot take one
    // throws, which ends the scan there with the pieces before it in the
    // list.
    virtual void AppendToList(std::initializer_list<std::string_view> pieces) = 0;
    // Puts the characters into the field one after another, and appends to
    // `name` what the field then holds after each.
    virtual void Stage(std::string_view chars, AnsiString &name) = 0;
    // The same for characters of a name that a backslash among or after
    // them starts again, so that none is kept; backslashes are not put in.
    virtual void StageDropped(std::string_view chars) = 0;
    virtual void EmptyStage() = 0;
    virtual void AdvanceBar() = 0;
};

// The scan's working values, which the options window holds as its fields.
// Each conversion sets the number and the bar's count before it starts; the
// scan sets the rest as it reads.
struct ScanValues {
    AnsiString CurrentName;
    int NextNumber = 0;
    int TickCounter = 0;
    char CurrentChar = 0;
};

// From the playlist's second character on: each name between the last
// backslash and the first dot after it becomes a numbered line of the list.
// It reads the playlist a block at a time, and shows the sink and leaves in
// the values exactly what reading it a character at a time would.
class PlaylistScan {
  public:
    // The bar moves once every `progressStep` counted reads.
    PlaylistScan(PlaylistStream &playlist, ScanSink &sink, ScanValues &values, int progressStep);
    void Run(bool lineBreakFirst);

  private:
    bool SkipToBackslash();
    bool CollectName();
    void CountReads(std::uint64_t reads);

    PlaylistStream &playlist_;
    ScanSink &sink_;
    ScanValues &values_;
    const int progressStep_;
};
