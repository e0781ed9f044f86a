// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

// Allocations that fail on demand, as they do when memory runs out, made on
// the thread that asks for it and for as long as the object lives. It
// reaches every operator new of the test binary (the layer's strings and
// tables, the standard library's, Qt's objects) and the pane store's own
// blocks, whose realloc, mmap and mremap the test binaries' link sends
// through here. Qt's texts come from malloc inside Qt and are left alone:
// only a real limit (RLIMIT_AS) makes those fail, and it cannot work under
// AddressSanitizer, where this is the way to run out of memory.
class MemoryRunsOut {
  public:
    // Every allocation of at least `bytes` fails, as once no block that
    // large is left.
    static MemoryRunsOut AtLeast(size_t bytes);
    // Only the `nth` allocation from now fails (1: the next one), so that
    // each allocation of a step can be made to fail in its turn.
    static MemoryRunsOut Nth(size_t nth);
    MemoryRunsOut(const MemoryRunsOut &) = delete;
    MemoryRunsOut &operator=(const MemoryRunsOut &) = delete;
    ~MemoryRunsOut();

    // The allocations asked for so far, and those that failed.
    size_t Seen() const;
    size_t Failed() const;

  private:
    MemoryRunsOut(size_t atLeast, size_t nth);
};
