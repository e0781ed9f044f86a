// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/files/FileContents.h"
#include "platform/text/AnsiString.h"

#include <memory>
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

  private:
    bool Refill();

    std::unique_ptr<RegularFileReader> file_; // only while open
    std::vector<char> buffer_;                // one character costs no system call
    size_t next_ = 0;
    size_t filled_ = 0;
    bool atEnd_ = false;
};
