// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// AddressSanitizer's allocator keeps freed memory a while to catch late
// use, so what is given back shows only with the system's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSystemAllocator = false;
#elif defined(__has_feature)
constexpr bool kSystemAllocator = !__has_feature(address_sanitizer);
#else
constexpr bool kSystemAllocator = true;
#endif
