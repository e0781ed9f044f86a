// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <new>

// From this many bytes on, a text is made for Qt only once there is room
// for it: the lines painted and what input methods see are far shorter.
constexpr size_t kRoomCheckedFrom = 64 << 10;

// Qt has no way to fail cleanly when memory runs out. So the room for a
// large text is asked for here, and given back at once, before Qt is asked
// to hold it: without it, the pane fails on its own side.
inline void CheckRoomFor(size_t bytes) {
    void *room = ::operator new(bytes, std::nothrow);
    if (!room)
        throw std::bad_alloc();
    ::operator delete(room);
}
