#include "codes/decoders.h"

#include "codes/code_bytes.h"
#include "codes/lead_runs.h"
#include "shared/simd.h"

namespace zemu::codes {

namespace {

#if ZEMU_SSE2
// The pairs of a block converted eight at a time by the same arithmetic as
// jis_to_sjis, in 16-bit lanes: a pair's first byte in the low half of its
// lane, and so its Shift_JIS first byte.
inline __m128i euc_pairs_to_sjis(__m128i v) {
    const __m128i low7 = _mm_set1_epi16(0x7F);
    __m128i j1 = _mm_and_si128(v, low7);
    __m128i j2 = _mm_and_si128(_mm_srli_epi16(v, 8), low7);
    __m128i s1 = _mm_add_epi16(_mm_srai_epi16(_mm_sub_epi16(j1, _mm_set1_epi16(0x21)), 1), _mm_set1_epi16(0x81));
    s1 = _mm_add_epi16(s1, _mm_and_si128(_mm_cmpgt_epi16(s1, _mm_set1_epi16(0x9F)), _mm_set1_epi16(0x40)));
    __m128i odd = _mm_cmpeq_epi16(_mm_and_si128(j1, _mm_set1_epi16(1)), _mm_set1_epi16(1));
    __m128i s2 = _mm_add_epi16(j2, _mm_sub_epi16(_mm_set1_epi16(0x7D), _mm_and_si128(odd, _mm_set1_epi16(0x5E))));
    s2 = _mm_sub_epi16(s2, _mm_cmpgt_epi16(s2, _mm_set1_epi16(0x7E)));
    return _mm_or_si128(_mm_and_si128(s1, _mm_set1_epi16(0xFF)), _mm_slli_epi16(s2, 8));
}

// Sixteen bits, one per byte of a block, as a mask of whole bytes.
inline __m128i bytes_of_bits(unsigned bits) {
    __m128i b = _mm_cvtsi32_si128(static_cast<int>(bits));
    b = _mm_unpacklo_epi8(b, b);
    b = _mm_unpacklo_epi16(b, b);
    b = _mm_shuffle_epi32(b, 0x50);  // bytes 0-7 see the low eight bits, 8-15 the high eight
    const __m128i bit = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    return _mm_cmpeq_epi8(_mm_and_si128(b, bit), bit);
}

// Bytes below 0x80 pass as they are; a byte from 0x80 up opens a pair, and
// in text every pair is two such bytes. A block of sixteen is converted
// whole when that holds throughout it and no pair opens with SS2: a run of
// high bytes is then pairs from its start, so a run that starts at an odd
// offset has its pairs in the lanes of the block shifted by one byte. Both
// alignments are converted and each byte takes its own; a pair that opens
// in the last byte waits for the next block. A block of any other shape
// is taken by rounds of one kind: the ASCII before the first high byte, or
// the whole pairs before the first ASCII byte or SS2. Blocks and rounds
// store sixteen bytes but advance only over what they took; the rest is
// written again by what follows.
struct EucBulk {
    static constexpr bool present = true;
    void operator()(const uint8_t*& p, const uint8_t* p_end, uint8_t*& o, const uint8_t* o_end) const {
        const __m128i ss2_byte = _mm_set1_epi8(static_cast<char>(SS2));
        while (p_end - p >= 17 && o_end - o >= 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
            unsigned ss2 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, ss2_byte)));
            unsigned runs_at_odd = static_cast<unsigned>(odd_runs(high));
            unsigned leads = static_cast<unsigned>(lead_starts(high));
            unsigned taken = leads & 0x8000u ? 15 : 16;
            unsigned in_block = (1u << taken) - 1;
            if (((leads << 1 ^ (high & ~leads)) & in_block) == 0 && (leads & ss2) == 0) {
                __m128i even = euc_pairs_to_sjis(v);
                __m128i odd = _mm_slli_si128(euc_pairs_to_sjis(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1))), 1);
                __m128i use_odd = bytes_of_bits(runs_at_odd);
                __m128i pairs = _mm_or_si128(_mm_and_si128(use_odd, odd), _mm_andnot_si128(use_odd, even));
                __m128i ascii = _mm_cmpgt_epi8(v, _mm_set1_epi8(-1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_or_si128(_mm_and_si128(ascii, v), _mm_andnot_si128(ascii, pairs)));
            } else if ((high & 1) == 0) {  // a block that failed has a high byte
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
                taken = static_cast<unsigned>(__builtin_ctz(high));
            } else {
                taken = static_cast<unsigned>(__builtin_ctz(~high | ss2 | 0x10000u)) & ~1u;
                if (taken == 0) return;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), euc_pairs_to_sjis(v));
            }
            p += taken;
            o += taken;
        }
    }
};
#else
using EucBulk = NoBulk;
#endif

// SS3 has no meaning here: 0x8F and the byte after it make an ordinary
// pair, and a third byte starts the next one.
template <typename In, typename Put>
inline bool euc_step(int b, In& in, Put& put) {
    if (b < 0x80) {
        put(static_cast<uint8_t>(b));
        return true;
    }
    int b2 = in.next();
    if (b2 < 0) return false;
    if (b == SS2)
        put(static_cast<uint8_t>(b2));
    else
        put_jis_pair(put, b, b2);
    return true;
}

}  // namespace

void decode_euc(platform::Stream& input, platform::Stream& work1, bool keep) {
    auto step = [](int b, auto& in, auto& put) { return euc_step(b, in, put); };
    if (keep) run_decoder<2, true>(input, work1, step, EucBulk{});
    else run_decoder<2, false>(input, work1, step, EucBulk{});
}

size_t euc_text_to_sjis(std::string_view text, char* out, size_t cap) {
    return decode_text(text, out, cap, [](int b, auto& in, auto& put) { return euc_step(b, in, put); });
}

size_t euc_text_to_sjis_kept(std::string_view text, char* out, size_t cap) {
    return decode_text_kept<true>(text, out, cap, [](int b, auto& in, auto& put) { return euc_step(b, in, put); });
}

}  // namespace zemu::codes
