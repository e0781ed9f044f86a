// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/Descriptor.h"

#include <unistd.h>

// Closes the descriptor on destruction, unless Close already did and left -1.
Descriptor::~Descriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool Descriptor::Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}
