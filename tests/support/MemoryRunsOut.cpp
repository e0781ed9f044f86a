// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoryRunsOut.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

// Stands in for the global operators new and delete and wraps realloc, mmap and mremap, so that
// chosen allocations can be made to fail. A request made through these functions first passes
// Fails, which counts it and decides by the calling thread's plan. The constructor of
// MemoryRunsOut arms that plan and the destructor disarms it; unarmed, requests go straight on to
// the real allocator. A planned failure takes the form its caller already handles: bad_alloc, a
// null pointer, or ENOMEM with null or MAP_FAILED.
struct Plan {
    bool armed = false;
    size_t atLeast = 0;
    size_t nth = 0; // 0: by size
    size_t seen = 0;
    size_t failed = 0;
};

// One a thread, so that Qt's threads allocate as ever, and a step counts
// the same allocations on every run.
thread_local Plan plan;

bool Fails(size_t size) {
    Plan &now = plan;
    if (!now.armed)
        return false;
    // Counted before the comparison, so that the first allocation is number 1, as Nth counts.
    ++now.seen;
    // With nth 3 only the third request fails, whatever its size; with nth 0 and atLeast 100, a
    // request for 99 bytes passes and one for 100 fails.
    const bool fails = now.nth != 0 ? now.seen == now.nth : size >= now.atLeast;
    now.failed += fails ? 1 : 0;
    return fails;
}

void *Allocate(size_t size) {
    // A planned failure throws at once, without calling the new handler, and the retries below are
    // not counted again.
    if (Fails(size))
        throw std::bad_alloc();
    for (;;) {
        // malloc(0) may return null, which would look like memory running out, so an empty request
        // takes one byte.
        if (void *block = std::malloc(size == 0 ? 1 : size))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        // The handler may free some memory, throw or end the program; if it returns, the
        // allocation is tried again.
        handler();
    }
}

void *AllocateAligned(size_t size, std::align_val_t alignment) {
    if (Fails(size))
        throw std::bad_alloc();
    const auto align = static_cast<size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become (20 + 15) / 16 * 16 =
    // 32, and an empty request takes one full unit.
    const size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
    for (;;) {
        if (void *block = std::aligned_alloc(align, rounded))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// Only bad_alloc becomes null; any other exception, thrown by a new handler say, meets noexcept
// and ends the program.
template <class Call> void *OrNull(Call &&call) noexcept {
    try {
        return call();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace

MemoryRunsOut::MemoryRunsOut(size_t atLeast, size_t nth) {
    if (plan.armed) {
        std::fputs("MemoryRunsOut: one at a time\n", stderr);
        std::abort();
    }
    plan = {true, atLeast, nth, 0, 0};
}

MemoryRunsOut MemoryRunsOut::AtLeast(size_t bytes) {
    return MemoryRunsOut(bytes, 0);
}

MemoryRunsOut MemoryRunsOut::Nth(size_t nth) {
    // Zero is taken as 1, because a plan with nth 0 goes by size, and with atLeast 0 it would fail
    // every allocation.
    return MemoryRunsOut(0, nth == 0 ? 1 : nth);
}

MemoryRunsOut::~MemoryRunsOut() {
    // Only disarms: the counts stay until the next plan on this thread resets them.
    plan.armed = false;
}

size_t MemoryRunsOut::Seen() const {
    return plan.seen;
}

size_t MemoryRunsOut::Failed() const {
    return plan.failed;
}

// The replaceable allocation functions, all of them, so that every block
// is taken from malloc and given back to free alike, as AddressSanitizer
// checks.
void *operator new(size_t size) {
    return Allocate(size);
}
void *operator new[](size_t size) {
    return Allocate(size);
}
void *operator new(size_t size, const std::nothrow_t &) noexcept {
    return OrNull([size] { return Allocate(size); });
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
    return OrNull([size] { return Allocate(size); });
}
void *operator new(size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void *operator new[](size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void *operator new(size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    return OrNull([=] { return AllocateAligned(size, alignment); });
}
void *operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    return OrNull([=] { return AllocateAligned(size, alignment); });
}
void operator delete(void *block) noexcept {
    std::free(block);
}
void operator delete[](void *block) noexcept {
    std::free(block);
}
void operator delete(void *block, size_t) noexcept {
    std::free(block);
}
void operator delete[](void *block, size_t) noexcept {
    std::free(block);
}
void operator delete(void *block, const std::nothrow_t &) noexcept {
    std::free(block);
}
void operator delete[](void *block, const std::nothrow_t &) noexcept {
    std::free(block);
}
void operator delete(void *block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void *block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void *block, size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void *block, size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void *block, std::align_val_t, const std::nothrow_t &) noexcept {
    std::free(block);
}
void operator delete[](void *block, std::align_val_t, const std::nothrow_t &) noexcept {
    std::free(block);
}

// The pane store's blocks: the link of each test binary sends the layer's
// calls here (-Wl,--wrap), and these pass them on unless they are to fail.
extern "C" {
void *__real_realloc(void *block, size_t size);
void *__real_mmap(void *address, size_t length, int protection, int flags, int file, off_t offset);
void *__real_mremap(void *old, size_t oldSize, size_t newSize, int flags, ...);

void *__wrap_realloc(void *block, size_t size) {
    // As with a real failed realloc, the old block is untouched and still belongs to the caller.
    if (Fails(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_realloc(block, size);
}

void *__wrap_mmap(void *address, size_t length, int protection, int flags, int file, off_t offset) {
    if (Fails(length)) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return __real_mmap(address, length, protection, flags, file, offset);
}

void *__wrap_mremap(void *old, size_t oldSize, size_t newSize, int flags, ...) {
    void *newAddress = nullptr;
    // The fifth argument exists only with MREMAP_FIXED; reading it without that flag would be
    // undefined.
    if (flags & MREMAP_FIXED) {
        va_list rest;
        va_start(rest, flags);
        newAddress = va_arg(rest, void *);
        va_end(rest);
    }
    // The whole new size is judged, not the growth, so a shrinking call counts and can fail too.
    if (Fails(newSize)) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return __real_mremap(old, oldSize, newSize, flags, newAddress);
}
}
