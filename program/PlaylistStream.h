#pragma once

#include "AnsiString.h"

#include <fstream>

// A playlist read as 8-bit characters, one per byte: every carriage return
// is dropped and the first Ctrl-Z ends the text. Load counts through it and
// the converter scans through it, so both see the same characters.
class PlaylistStream {
  public:
    void Open(const AnsiString &fileName);
    bool IsOpen() const { return open_; }
    // The next character, or false when none is left. A stream whose file
    // could not be opened gives none, and never reports its end.
    bool Read(char &ch);
    // True from the read that found no more characters on.
    bool AtEnd() const { return atEnd_; }
    void Close();

  private:
    std::filebuf file_; // buffered: one character costs no system call
    bool open_ = false;
    bool atEnd_ = false;
};
