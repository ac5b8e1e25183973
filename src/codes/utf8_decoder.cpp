#include "codes/decoders.h"

#include <algorithm>

#include "shared/simd.h"

namespace zemu::codes {

namespace {

// Sequences are read by the table of well-formed UTF-8: the range of the
// byte after the lead depends on the lead, so that overlong forms,
// surrogates and code points above U+10FFFF never begin; every later byte
// is 0x80-0xBF. The longest start of a sequence that fits the table, or a
// byte that can begin none, gives one substitute, and decoding goes on
// with the byte that did not fit, so no ASCII byte is ever swallowed.
struct Utf8Lead {
    uint8_t trailing;    // bytes that follow the lead; 0 for a byte that leads nothing
    uint8_t second_min;  // lowest byte allowed right after the lead
    uint8_t second_max;  // highest byte allowed right after the lead
};

constexpr Utf8Lead utf8_lead(int b) {
    if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
    if (b == 0xE0) return {2, 0xA0, 0xBF};
    if (b == 0xED) return {2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
    if (b == 0xF0) return {3, 0x90, 0xBF};
    if (b == 0xF4) return {3, 0x80, 0x8F};
    if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
    return {0, 0, 0};
}

constexpr std::array<Utf8Lead, 256> UTF8_LEADS = [] {
    std::array<Utf8Lead, 256> leads{};
    for (int b = 0; b < 256; ++b) leads[static_cast<size_t>(b)] = utf8_lead(b);
    return leads;
}();

// Both bytes are 0x80-0xBF.
inline bool both_trailing(uint32_t b2, uint32_t b3) { return ((b2 ^ 0x80) | (b3 ^ 0x80)) < 0x40; }

// Eight bytes as one number, the first in the lowest bits.
inline uint64_t load_le64(const uint8_t* p) {
    uint64_t w = 0;
    for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];
    return w;
}

// Runs of three-byte forms are the commonest shape of Japanese text, so
// two of them are taken at once from eight bytes when both are leads
// 0xE1-0xEF each followed by two trailing bytes and both have a character
// in the tables. Needs eight bytes at p and four of room at o.
template <bool KEEP>
inline bool put_two_three_byte_forms(const uint8_t*& p, uint8_t*& o) {
    uint64_t w = load_le64(p);
    if ((w & 0xC0C0F0C0C0F0ull) != 0x8080E08080E0ull || (w & 0x0F) == 0 || (w & 0x0F000000) == 0) return false;
    uint32_t cp1 = static_cast<uint32_t>(((w & 0x0F) << 12) | ((w >> 2) & 0xFC0) | ((w >> 16) & 0x3F));
    uint32_t cp2 = static_cast<uint32_t>(((w >> 12) & 0xF000) | ((w >> 26) & 0xFC0) | ((w >> 40) & 0x3F));
    SjisValue v1 = table_value<KEEP>(cp1), v2 = table_value<KEEP>(cp2);
    if (v1 == 0 || v2 == 0) return false;
    o[0] = static_cast<uint8_t>(v1);
    o[1] = static_cast<uint8_t>(v1 >> 8);
    o += v1 >> 8 ? 2 : 1;
    o[0] = static_cast<uint8_t>(v2);
    o[1] = static_cast<uint8_t>(v2 >> 8);
    o += v2 >> 8 ? 2 : 1;
    p += 6;
    return true;
}

// The forms most text is made of are taken in bulk: runs of U+0001-U+007F,
// which are their own code, and two- and three-byte forms whose every byte
// fits the table without a special range (leads 0xC2-0xDF and 0xE1-0xEF).
// The lead 0xED is taken too, though its second byte has a range of its
// own: past that range lie the surrogates, which no table covers, so they
// reach the step all the same. Anything else, and a character the tables
// lack, is left to the step, as is the last stretch of a buffer.
//
// Japanese text mixes the two kinds every few characters, so each round
// takes what stands at the position: an ASCII run (sixteen bytes at a time
// where the processor allows: a round stores sixteen but advances only
// over the leading ones of that kind) or one character, whose one or two
// bytes are stored at once and counted by what the table gave.
//
// KEEP (UTF-8 output) takes the characters the tables lack in bulk too,
// the four-byte forms among them, each as a kept character (kept_char.h).
template <bool KEEP>
struct Utf8Bulk {
    static constexpr bool present = true;
    void operator()(const uint8_t*& p, const uint8_t* p_end, uint8_t*& o, const uint8_t* o_end) const {
        // A character never writes more bytes than it reads (one for one,
        // at most two for two or three), so while p has moved less than
        // `steps` from where it started, at least four input bytes and two
        // bytes of room are left; and sixteen of each below `wide_steps`.
        // A kept character writes more than it reads, so KEEP measures
        // what is left at every round instead, and wants room for one.
        const uint8_t* const p0 = p;
        const uint8_t* const o0 = o;
        const ptrdiff_t steps = std::min(p_end - p0 - 3, o_end - o0 - 1);
        [[maybe_unused]] const ptrdiff_t wide_steps = std::min(p_end - p0 - 15, o_end - o0 - 15);
        const ptrdiff_t pair_steps = std::min(p_end - p0 - 7, o_end - o0 - 3);  // eight bytes in, four of room
        auto left = [&](ptrdiff_t in, ptrdiff_t room, ptrdiff_t below) {
            if constexpr (KEEP) return p_end - p >= in && o_end - o >= room;
            else return p - p0 < below;
        };
        while (left(4, KEPT_LEN, steps)) {
            uint32_t b1 = p[0];
            if (b1 - 1 < 0x7F) {
#if ZEMU_SSE2
                if (left(16, 16, wide_steps)) {
                    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
                    unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(v)) |
                                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
                    unsigned taken = stop ? static_cast<unsigned>(__builtin_ctz(stop)) : 16;
                    p += taken;
                    o += taken;
                    continue;
                }
#endif
                *o++ = static_cast<uint8_t>(b1);
                ++p;
                continue;
            }
            if (left(8, 4, pair_steps) && put_two_three_byte_forms<KEEP>(p, o)) continue;
            uint32_t b2 = p[1], b3 = p[2];
            uint32_t cp;
            int len;
            if (b1 - 0xE1 <= 0xEF - 0xE1 && both_trailing(b2, b3)) {
                cp = ((b1 & 0x0F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
                len = 3;
            } else if (b1 - 0xC2 <= 0xDF - 0xC2 && (b2 & 0xC0) == 0x80) {
                cp = ((b1 & 0x1F) << 6) | (b2 & 0x3F);
                len = 2;
            } else if (KEEP && b1 - 0xF0 <= 0xF4 - 0xF0 && both_trailing(b2, b3) && (p[3] & 0xC0) == 0x80) {
                cp = ((b1 & 0x07) << 18) | ((b2 & 0x3F) << 12) | ((b3 & 0x3F) << 6) | (p[3] & 0x3Fu);
                if (cp < 0x10000 || cp > 0x10FFFF) return;  // an overlong form, or beyond every code point
                len = 4;
            } else {
                return;
            }
            SjisValue v = table_value<KEEP>(cp);
            if (v == 0) {
                if constexpr (!KEEP) return;
                if (is_wide_space(cp)) {
                    v = ' ';
                } else if (is_keepable(cp)) {
                    p += len;
                    put_kept(cp, [&o](uint8_t b) { *o++ = b; });
                    continue;
                } else {
                    return;
                }
            }
            p += len;
            o[0] = static_cast<uint8_t>(v);
            o[1] = static_cast<uint8_t>(v >> 8);
            o += v >> 8 ? 2 : 1;
        }
    }
};

template <bool KEEP, typename In, typename Put>
inline bool utf8_step(int b1, In& in, Put& put) {
    if (b1 < 0x80) {
        put_code_point<KEEP>(put, static_cast<uint32_t>(b1));
        return true;
    }
    const Utf8Lead lead = UTF8_LEADS[static_cast<size_t>(b1)];
    if (lead.trailing == 0) {
        put_code_point<KEEP>(put, NO_CHARACTER);
        return true;
    }
    uint32_t cp = static_cast<uint32_t>(b1) & (0x3Fu >> lead.trailing);
    unsigned lo = lead.second_min, span = lead.second_max - lead.second_min;
    for (int i = 0; i < lead.trailing; ++i, lo = 0x80, span = 0x3F) {
        int b = in.next();
        if (static_cast<unsigned>(b) - lo > span) {  // the end of the input (-1) too
            put_code_point<KEEP>(put, NO_CHARACTER);
            if (b < 0) return false;
            in.put_back();
            return true;
        }
        cp = (cp << 6) | static_cast<uint32_t>(b & 0x3F);
    }
    put_code_point<KEEP>(put, cp);
    return true;
}

template <bool KEEP>
void decode_utf8_in(platform::Stream& input, platform::Stream& work1) {
    run_decoder<4, false>(input, work1, [](int b, auto& in, auto& put) { return utf8_step<KEEP>(b, in, put); },
                          Utf8Bulk<KEEP>{});
}

}  // namespace

void decode_utf8(platform::Stream& input, platform::Stream& work1, bool keep) {
    if (keep) decode_utf8_in<true>(input, work1);
    else decode_utf8_in<false>(input, work1);
}

size_t utf8_text_to_sjis(std::string_view text, char* out, size_t cap) {
    return decode_text(text, out, cap, [](int b, auto& in, auto& put) { return utf8_step<false>(b, in, put); });
}

size_t utf8_text_to_sjis_kept(std::string_view text, char* out, size_t cap) {
    return decode_text_kept<false>(text, out, cap,
                                   [](int b, auto& in, auto& put) { return utf8_step<true>(b, in, put); });
}

}  // namespace zemu::codes
