#pragma once
#include <algorithm>
#include <cstdint>

#include "shared/simd.h"

namespace zemu::render {

// The index of the first byte of p[0, n) that is one of STOPS, or n. The
// scanner's runs of plain text and of tag text end only at such bytes, so
// they are searched sixteen bytes at a time where the processor allows.
//
// When every stop byte lies below 0x80, sixteen bytes that are all above
// the highest of them (as a page of Japanese text is) are passed over
// after a single comparison.
template <uint8_t... STOPS>
inline uint32_t find_first_of(const uint8_t* p, uint32_t n) {
    uint32_t k = 0;
#if ZEMU_SSE2
    constexpr uint8_t TOP = std::max({STOPS...});
    for (; k + 16 <= n; k += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        if constexpr (TOP < 0x80) {
            __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(static_cast<char>(TOP))), v);
            if (_mm_movemask_epi8(low) == 0) continue;
        }
        __m128i hit = _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(STOPS))))), ...);
        int mask = _mm_movemask_epi8(hit);
        if (mask) return k + static_cast<uint32_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; k < n; ++k)
        if (((p[k] == STOPS) || ...)) return k;
    return n;
}

}  // namespace zemu::render
