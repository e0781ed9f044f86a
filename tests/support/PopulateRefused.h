// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

// The kernel's answer to having pages at once (MADV_POPULATE_WRITE) made a
// refusal with `error`, as a kernel before 5.14 (EINVAL) or one short of
// memory (ENOMEM) answers, on the thread that asks for it and for as long
// as the object lives. The test binaries' link sends the layer's madvise
// through here; every other advice goes on as asked.
class PopulateRefused {
  public:
    explicit PopulateRefused(int error);
    PopulateRefused(const PopulateRefused &) = delete;
    PopulateRefused &operator=(const PopulateRefused &) = delete;
    ~PopulateRefused();

    // How many were refused so far.
    size_t Refused() const;
};
