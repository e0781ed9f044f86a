// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/text/ByteCount.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Counts the occurrences of one byte, in blocks of sixteen where SSE2 is available; the plain loop
// at the end takes the remaining bytes, or the whole text without SSE2.
size_t CountOf(std::string_view text, char byte) {
    const char *bytes = text.data();
    const size_t size = text.size();
    size_t count = 0;
    size_t i = 0;
#ifdef __SSE2__
    // A byte counter for each of the sixteen places, summed up before it
    // can overflow.
    const __m128i wanted = _mm_set1_epi8(byte);
    while (i + 16 <= size) {
        __m128i counters = _mm_setzero_si128();
        // A counter grows by at most 1 a round, so 255 rounds just fit its eight bits.
        for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
            // A match compares as 0xFF, which is -1, so subtracting it adds 1.
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(chunk, wanted));
        }
        // This leaves two sums of eight counters each, one in either 64-bit half.
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < size; ++i)
        count += bytes[i] == byte ? 1 : 0;
    return count;
}
