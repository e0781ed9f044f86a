// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/files/Descriptor.h"
#include "platform/text/AnsiString.h"

#include <cstddef>

// A file opened for reading only if it is a regular file, and without ever
// waiting to open it: a missing or unreadable file, a folder, and a pipe or
// device (which could block or never end) all leave it closed.
class RegularFileReader {
  public:
    explicit RegularFileReader(const AnsiString &fileName);

    bool IsOpen() const { return file_.get() >= 0; }
    // The file's size when it was opened.
    size_t Size() const { return size_; }
    // Up to `size` further bytes, never past Size(): how many were read, 0
    // at the end, and -1 when reading failed.
    long Read(char *buffer, size_t size);

  private:
    Descriptor file_;
    size_t size_ = 0;
    size_t offset_ = 0;
};
