// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Memory running out for real: a process whose address space may grow by
// only so much (RLIMIT_AS), as on a machine short of memory, where every
// allocation past the limit fails, Qt's own among them. The limit is for a
// process of its own: a test sets it in a death test's child, which the
// "threadsafe" style starts afresh, with none of the parent's threads or
// freed memory.
//
// AddressSanitizer reserves terabytes of address space for its shadow
// memory, so that no limit can work under it: there the test allocator
// (MemoryRunsOut.h) stands in.
#include "ProcessStatus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceCanBeLimited = false;
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// Lets this process's address space grow by at most `budget` bytes more.
// Free memory at the top of the heap goes back first, so that only the
// budget is left to allocate from without the address space growing.
inline bool LimitAddressSpace(size_t budget) {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
    const auto held = static_cast<rlim_t>(StatusKilobytes("VmSize:")) * 1024;
    const rlimit limit{held + budget, RLIM_INFINITY};
    return held > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
}

inline void LiftAddressSpaceLimit() {
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &none);
}

// Ends a death test's child: 0 when its checks found nothing, which they
// print as they meet it.
[[noreturn]] inline void ExitWithTheChecks() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
}
