// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/files/Descriptor.h"
#include "platform/text/AnsiString.h"

#include <cstddef>

// A file opened for reading only if it is a regular file, and without ever
// waiting to open it: a missing or unreadable file, a folder, and a pipe or
// device (which could block or never end) all leave it closed.
//
// A file is read as it was when it was opened, never past the size it had
// then, so that the reader of one that another program keeps appending to
// ends. A file whose size reads 0, as the kernel's own files in /proc do
// whatever they hold, is read to its end instead, but no further than
// kMostUnsized, so that one that never ends (/proc/self/pagemap) ends too.
class RegularFileReader {
  public:
    // 2 GiB: more than any pane holds or Load counts, and round, as some
    // such files are read only in whole entries of 8 bytes.
    static constexpr size_t kMostUnsized = size_t{1} << 31;

    explicit RegularFileReader(const AnsiString &fileName);

    bool IsOpen() const { return file_.get() >= 0; }
    // The file's size when it was opened.
    size_t Size() const { return size_; }
    // At most how many more bytes Read gives: none once a read found the end.
    size_t Left() const;
    // Up to `size` further bytes, never more than Left(): how many were
    // read, 0 at the end, and -1 when reading failed.
    long Read(char *buffer, size_t size);
    // To be read again from its start: the same file, whatever its name now
    // names. False when that failed.
    bool Rewind();

  private:
    Descriptor file_;
    size_t size_ = 0;
    size_t offset_ = 0;
    bool atEnd_ = false;
};
