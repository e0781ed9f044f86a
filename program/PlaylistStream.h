// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/files/FileContents.h"
#include "platform/text/AnsiString.h"

#include <memory>
#include <string_view>
#include <vector>

// A playlist read as 8-bit characters, one per byte: every carriage return
// is dropped and the first Ctrl-Z ends the text, and so does the size the
// file had when it was opened, however it grows since. Load counts through
// it and the converter scans through it, so both see the same characters.
class PlaylistStream {
  public:
    // Only a regular file opens: a folder, a pipe or a device under the
    // playlist's name is a file that cannot be opened, which no read waits
    // on and none goes on reading for ever.
    void Open(const AnsiString &fileName);
    bool IsOpen() const { return file_ != nullptr; }
    // The next character, or false when none is left. A stream whose file
    // could not be opened gives none, and never reports its end.
    bool Read(char &ch);
    // True from the read that found no more characters on.
    bool AtEnd() const { return atEnd_; }
    void Close();

    // The characters read in and not yet taken, for a reader that goes
    // through them a block at a time: never empty while any are left. An
    // empty block is a read that found no more characters.
    std::string_view Block();
    // Takes the first `count` characters of the block.
    void Take(size_t count) { next_ += count; }

    // Reads up to `most` characters without keeping them, for a reader that
    // only counts: how many were read, 0 for a read that found no more, and
    // the last of them into `last`. No character is moved for it.
    size_t Skip(size_t most, char &last);

  private:
    size_t ReadPiece();
    bool Refill();

    std::unique_ptr<RegularFileReader> file_; // only while open
    // A piece as it was read, and the characters read in, carriage returns
    // left out, so that a block holds only the stream's own characters.
    std::vector<char> read_;
    std::vector<char> buffer_;
    size_t next_ = 0;
    size_t filled_ = 0;
    bool ctrlZ_ = false; // the text ends with what is read in
    bool atEnd_ = false;
};
