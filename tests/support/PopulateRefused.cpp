// SPDX-License-Identifier: GPL-3.0-or-later

#include "PopulateRefused.h"

#include <cerrno>
#include <sys/mman.h>

namespace {

// Fails populate requests in place of the real madvise while the calling thread's record holds an
// error; the constructor fills that record and the destructor clears it.
struct Refusal {
    int error = 0; // 0: none
    size_t refused = 0;
};

thread_local Refusal refusal;

} // namespace

PopulateRefused::PopulateRefused(int error) {
    // Replaces the thread's record instead of stacking it, so two objects must not overlap.
    refusal = {error, 0};
}

PopulateRefused::~PopulateRefused() {
    refusal = {};
}

size_t PopulateRefused::Refused() const {
    return refusal.refused;
}

extern "C" {
int __real_madvise(void *address, size_t length, int advice);

int __wrap_madvise(void *address, size_t length, int advice) {
#ifdef MADV_POPULATE_WRITE
    if (refusal.error != 0 && advice == MADV_POPULATE_WRITE) {
        ++refusal.refused;
        errno = refusal.error;
        return -1;
    }
#endif
    return __real_madvise(address, length, advice);
}
}
