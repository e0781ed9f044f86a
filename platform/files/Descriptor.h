// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <utility>

// An open file descriptor, closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    void Swap(Descriptor &other) { std::swap(fd_, other.fd_); }
    // Closes it now, for a caller that must know whether that worked.
    bool Close();

  private:
    int fd_;
};
