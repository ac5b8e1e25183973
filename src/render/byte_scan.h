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

// Copies src[0, n) to dst up to the first byte that STOP stops at, writing
// at most `room` bytes; returns how many it copied. Sixteen bytes at a time
// where the processor allows, while sixteen are left on both sides: a
// block is stored whole, but only its bytes before the stop are counted.
// STOP::at(b) tests one byte; STOP::hits(v) (with SSE2) the sixteen of v,
// as a mask of whole bytes.
template <typename STOP>
inline uint32_t copy_until(const uint8_t* src, uint32_t n, uint8_t* dst, uint32_t room) {
    const uint32_t limit = n < room ? n : room;
    uint32_t k = 0;
#if ZEMU_SSE2
    for (; k + 16 <= limit; k += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), v);
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(STOP::hits(v)));
        if (mask) return k + static_cast<unsigned>(__builtin_ctz(mask));
    }
#endif
    for (; k < limit && !STOP::at(src[k]); ++k) dst[k] = src[k];
    return k;
}

// Bytes that may end a run of text: every byte up to 0x20 (the blanks and
// 0x1A among them), "&" and "<". The set is wider than the bytes the
// scanner acts on, so that sixteen bytes are tested by three comparisons;
// the scanner writes any other control byte that ends a copy as the text
// it is and copies on.
struct TextEnd {
    static bool at(uint8_t b) { return b <= 0x20 || b == '&' || b == '<'; }
#if ZEMU_SSE2
    static __m128i hits(__m128i v) {
        __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x20)), v);
        return _mm_or_si128(low, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))));
    }
#endif
};

// The end of a line of work file 2.
struct LineEnd {
    static bool at(uint8_t b) { return b == '\n'; }
#if ZEMU_SSE2
    static __m128i hits(__m128i v) { return _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')); }
#endif
};

inline uint32_t copy_text_bytes(const uint8_t* src, uint32_t n, uint8_t* dst, uint32_t room) {
    return copy_until<TextEnd>(src, n, dst, room);
}

// Bytes that end a run of tag text: ">", CR, LF and 0xFF.
struct TagEnd {
    static bool at(uint8_t b) { return b == '>' || b == '\r' || b == '\n' || b == 0xFF; }
#if ZEMU_SSE2
    static __m128i hits(__m128i v) {
        __m128i gt_cr = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
        __m128i lf_ff = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8(-1)));
        return _mm_or_si128(gt_cr, lf_ff);
    }
#endif
};

inline uint32_t copy_tag_bytes(const uint8_t* src, uint32_t n, uint8_t* dst, uint32_t room) {
    return copy_until<TagEnd>(src, n, dst, room);
}

}  // namespace zemu::render
