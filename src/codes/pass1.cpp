#include "codes/pass1.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "codes/best_fit.h"
#include "codes/code_bytes.h"
#include "shared/simd.h"

namespace zemu::codes {

namespace {

using platform::get_byte;
using platform::Stream;

// A decoder is one step per lead byte: step(b, in, put) decodes the
// sequence that b opens, reading on through `in` as it needs, writes at
// most STEP_MAX bytes through put, and answers false when the input ended
// inside the sequence (which is then dropped).
//
// Most steps run straight over the buffers of both streams: while the
// input buffer holds at least the longest sequence a step can read and
// work file 1's buffer has room for its output, no end or room test is
// needed per byte. Near the end of a buffer the same step runs through
// the stream itself, which refills as it goes.
// A kept character is the longest output of a step (kept_char.h).
constexpr uint32_t STEP_MAX = KEPT_LEN;

// Under UTF-8 output a byte 0xFD of Shift_JIS, EUC-JP or JIS text, which is
// no character, goes into work file 1 as 0xFE, no character either: there
// 0xFD opens a kept character (kept_char.h) and nothing else.
inline void unmark(uint8_t* p, size_t n) {
    for (uint8_t* end = p + n; (p = static_cast<uint8_t*>(std::memchr(p, KEPT_MARK, static_cast<size_t>(end - p))));)
        *p++ = KEPT_STANDIN;
}

// Reads inside a run that is known to hold enough bytes.
struct RunReader {
    const uint8_t* p;
    int next() { return *p++; }
    void put_back() { --p; }
};

// Reads through the stream, which knows where the input ends.
struct StreamReader {
    Stream& s;
    int next() { return get_byte(s); }
    void put_back() { platform::seek(s, platform::tell(s) - 1); }
};

// A decoder may also take bytes in bulk: bulk(p, p_end, o, o_end) advances
// over what it can convert many bytes at a time (always ending where a
// sequence ends) and stops where a step is needed; it is tried again
// after every step.
struct NoBulk {
    void operator()(const uint8_t*&, const uint8_t*, uint8_t*&, const uint8_t*) const {}
    static constexpr bool present = false;
};

// UNMARK: every byte written goes through unmark.
template <uint32_t MAX_IN, bool UNMARK, typename Step, typename Bulk = NoBulk>
inline void run_decoder(Stream& input, Stream& work1, Step step, Bulk bulk = Bulk{}) {
    for (;;) {
        uint32_t avail, room;
        const uint8_t* in = platform::read_run(input, avail);
        if (avail >= MAX_IN) {
            uint8_t* out = platform::write_run(work1, STEP_MAX, room);
            const uint8_t* in_end = in + avail - (MAX_IN - 1);
            uint8_t* const out_end = out + room - (STEP_MAX - 1);
            RunReader rd{in};
            uint8_t* o = out;
            auto put = [&o](uint8_t b) { *o++ = b; };
            while (rd.p < in_end && o < out_end) {
                if constexpr (Bulk::present) {
                    bulk(rd.p, in + avail, o, out + room);
                    if (rd.p >= in_end || o >= out_end) break;
                }
                step(*rd.p++, rd, put);
            }
            platform::skip_run(input, static_cast<uint32_t>(rd.p - in));
            if constexpr (UNMARK) unmark(out, static_cast<size_t>(o - out));
            platform::commit_run(work1, static_cast<uint32_t>(o - out));
            continue;
        }
        int b = get_byte(input);
        if (b < 0) break;
        std::array<uint8_t, STEP_MAX> bytes;
        uint32_t n = 0;
        auto put = [&bytes, &n](uint8_t c) { bytes[n++] = c; };
        StreamReader rd{input};
        bool complete = step(b, rd, put);
        if constexpr (UNMARK) unmark(bytes.data(), n);
        platform::put_bytes(work1, bytes.data(), n);
        if (!complete) break;
    }
}

// Bytes 0x21-0x5F of a katakana run stand for the half-width katakana
// 0xA1-0xDF; everything else in the run passes as it is.
inline uint8_t katakana_byte(int b) {
    return static_cast<uint8_t>(b >= 0x21 && b <= 0x5F ? b + 0x80 : b);
}

// A two-byte JIS or EUC character: both bytes lose their top bit and go
// through the JIS arithmetic, first byte first.
template <typename Put>
inline void put_jis_pair(Put& put, int b1, int b2) {
    SjisCode s = jis_to_sjis(static_cast<uint16_t>(((b1 & 0x7F) << 8) | (b2 & 0x7F)));
    put(static_cast<uint8_t>(s >> 8));
    put(static_cast<uint8_t>(s));
}

// One code point as the reader gets it. U+0001-U+007F are their own code
// in code page 932, so the bulk of any HTML page skips the lookup. KEEP:
// the output is UTF-8, which keeps every character (emit_code_point).
template <bool KEEP, typename Put>
inline void put_code_point(Put& put, uint32_t cp) {
    if (cp - 1 < 0x7F) {
        put(static_cast<uint8_t>(cp));
        return;
    }
    emit_code_point<KEEP>(cp, put);
}

// The table's character for a code point, as KEEP asks for it.
template <bool KEEP>
inline SjisValue table_value(uint32_t cp) {
    return KEEP ? unicode_to_sjis_own(cp) : unicode_to_sjis(cp);
}

// A UTF-16 mark is dropped whatever the code, so that a document saved
// with one still converts under any /I switch. A UTF-8 mark is dropped
// only when the input is read as UTF-8; in any other code its bytes are
// text.
void skip_mark(CodeKind code, Stream& input) {
    int b1 = get_byte(input);
    int b2 = b1 < 0 ? -1 : get_byte(input);
    if ((b1 == 0xFF && b2 == 0xFE) || (b1 == 0xFE && b2 == 0xFF)) return;
    if (code == CODE_UTF8 && b1 == 0xEF && b2 == 0xBB && get_byte(input) == 0xBF) return;
    platform::rewind(input);
}

template <bool UNMARK>
void copy_sjis(Stream& input, Stream& work1) {
    for (;;) {
        uint32_t avail;
        const uint8_t* in = platform::read_run(input, avail);
        if (avail == 0) {
            int b = get_byte(input);
            if (b < 0) return;
            platform::put_byte(work1, UNMARK && b == KEPT_MARK ? KEPT_STANDIN : static_cast<uint8_t>(b));
            continue;
        }
        if constexpr (UNMARK) {
            for (const void* mark; (mark = std::memchr(in, KEPT_MARK, avail));) {
                uint32_t k = static_cast<uint32_t>(static_cast<const uint8_t*>(mark) - in);
                platform::put_bytes(work1, in, k);
                platform::put_byte(work1, KEPT_STANDIN);
                platform::skip_run(input, k + 1);
                in += k + 1;
                avail -= k + 1;
            }
        }
        platform::put_bytes(work1, in, avail);
        platform::skip_run(input, avail);
    }
}

// At most one of the two modes is on. A shift-out run is a state of its
// own on top of them: it neither reads nor changes the modes, and ends
// at the shift-in, which is not written.
struct JisState {
    bool two_byte = false;
    bool katakana = false;
    bool shift_out = false;
};

// The bytes after an ESC. A designation switches the modes and writes
// nothing; ESC K hands its second byte back to the input; ESC H lets its
// second byte through undecoded. Anything else is not ours and is written
// as it came, but only up to a zero byte among the bytes read.
template <typename Reader, typename Put>
void read_escape(Reader& in, Put& put, JisState& st) {
    int e1 = in.next();
    int e2 = e1 < 0 ? -1 : in.next();
    if (e2 >= 0 && e1 == '$' && (e2 == 'B' || e2 == '@')) {
        st.two_byte = true, st.katakana = false;
    } else if (e2 >= 0 && e1 == '(' && (e2 == 'J' || e2 == 'B' || e2 == 'H')) {
        st.two_byte = false, st.katakana = false;
    } else if (e2 >= 0 && e1 == '(' && e2 == 'I') {
        st.two_byte = false, st.katakana = true;
    } else if (e1 == 'K') {
        st.two_byte = true, st.katakana = false;
        if (e2 >= 0) in.put_back();
    } else if (e1 == 'H') {
        st.two_byte = false, st.katakana = false;
        if (e2 >= 0) put(static_cast<uint8_t>(e2));
    } else {
        put(static_cast<uint8_t>(ESC));
        if (e1 > 0) {
            put(static_cast<uint8_t>(e1));
            if (e2 > 0) put(static_cast<uint8_t>(e2));
        }
    }
}

template <bool UNMARK>
void decode_jis(Stream& input, Stream& work1) {
    JisState st;
    run_decoder<3, UNMARK>(input, work1, [&st](int b, auto& in, auto& put) {
        if (st.shift_out) {
            if (b == SHIFT_IN) st.shift_out = false;
            else put(katakana_byte(b));
        } else if (b == SHIFT_OUT) {
            st.shift_out = true;
        } else if (b == ESC) {
            read_escape(in, put, st);
        } else if (st.two_byte) {
            int b2 = in.next();
            if (b2 < 0) return false;
            put_jis_pair(put, b, b2);
        } else if (st.katakana) {
            put(katakana_byte(b));
        } else {
            put(static_cast<uint8_t>(b));
        }
        return true;
    });
}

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
            // Run starts at odd offsets; adding them carries through their
            // runs, which so drop out of `high`.
            unsigned odd_starts = high & ~(high << 1) & 0xAAAAu;
            unsigned odd_runs = high & ~(high + odd_starts);
            unsigned leads = (odd_runs & 0xAAAAu) | (high & ~odd_runs & 0x5555u);
            unsigned taken = leads & 0x8000u ? 15 : 16;
            unsigned in_block = (1u << taken) - 1;
            if (((leads << 1 ^ (high & ~leads)) & in_block) == 0 && (leads & ss2) == 0) {
                __m128i even = euc_pairs_to_sjis(v);
                __m128i odd = _mm_slli_si128(euc_pairs_to_sjis(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1))), 1);
                __m128i use_odd = bytes_of_bits(odd_runs);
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

template <bool UNMARK>
void decode_euc(Stream& input, Stream& work1) {
    run_decoder<2, UNMARK>(input, work1, [](int b, auto& in, auto& put) { return euc_step(b, in, put); }, EucBulk{});
}

// The code point that a surrogate u stands for with the unit after it.
template <typename Reader, typename Unit>
uint32_t surrogate_pair(uint32_t u, Reader& in, Unit unit) {
    if (u >= 0xDC00) return NO_CHARACTER;
    int b3 = in.next();
    int b4 = b3 < 0 ? -1 : in.next();
    uint32_t low = b4 < 0 ? 0 : unit(b3, b4);
    if (low >= 0xDC00 && low <= 0xDFFF) return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
    if (b4 >= 0) in.put_back();
    if (b3 >= 0) in.put_back();
    return NO_CHARACTER;
}

// A high surrogate and the low surrogate after it are one code point. A
// surrogate without its partner, and an odd byte at the end, are one
// substitute each; what follows a lone high surrogate is read again from
// its first byte.
template <bool BIG_END, bool KEEP>
void decode_utf16(Stream& input, Stream& work1) {
    run_decoder<4, false>(input, work1, [](int b1, auto& in, auto& put) {
        auto unit = [](int first, int second) -> uint32_t {
            return static_cast<uint32_t>(BIG_END ? (first << 8) | second : first | (second << 8));
        };
        int b2 = in.next();
        if (b2 < 0) {
            put_code_point<KEEP>(put, NO_CHARACTER);
            return false;
        }
        uint32_t u = unit(b1, b2);
        if ((u & 0xF800) == 0xD800) u = surrogate_pair(u, in, unit);
        put_code_point<KEEP>(put, u);
        return true;
    });
}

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
template <bool KEEP>
struct Utf8Bulk {
    static constexpr bool present = true;
    void operator()(const uint8_t*& p, const uint8_t* p_end, uint8_t*& o, const uint8_t* o_end) const {
        // A character never writes more bytes than it reads (one for one,
        // at most two for two or three), so while p has moved less than
        // `steps` from where it started, at least four input bytes and two
        // bytes of room are left; and sixteen of each below `wide_steps`.
        const uint8_t* const p0 = p;
        const uint8_t* const o0 = o;
        const ptrdiff_t steps = std::min(p_end - p0 - 3, o_end - o0 - 1);
        [[maybe_unused]] const ptrdiff_t wide_steps = std::min(p_end - p0 - 15, o_end - o0 - 15);
        const ptrdiff_t pair_steps = std::min(p_end - p0 - 7, o_end - o0 - 3);  // eight bytes in, four of room
        while (p - p0 < steps) {
            uint32_t b1 = p[0];
            if (b1 - 1 < 0x7F) {
#if ZEMU_SSE2
                if (p - p0 < wide_steps) {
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
            if (p - p0 < pair_steps && put_two_three_byte_forms<KEEP>(p, o)) continue;
            uint32_t b2 = p[1], b3 = p[2];
            uint32_t cp;
            int len;
            if (b1 - 0xE1 <= 0xEF - 0xE1 && both_trailing(b2, b3)) {
                cp = ((b1 & 0x0F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
                len = 3;
            } else if (b1 - 0xC2 <= 0xDF - 0xC2 && (b2 & 0xC0) == 0x80) {
                cp = ((b1 & 0x1F) << 6) | (b2 & 0x3F);
                len = 2;
            } else {
                return;
            }
            SjisValue v = table_value<KEEP>(cp);
            if (v == 0) return;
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
void decode_utf8(Stream& input, Stream& work1) {
    run_decoder<4, false>(input, work1, [](int b, auto& in, auto& put) { return utf8_step<KEEP>(b, in, put); },
                          Utf8Bulk<KEEP>{});
}

// Reads a text in memory, which ends where its view ends.
struct TextReader {
    const uint8_t* p;    // the next byte to read
    const uint8_t* end;  // just after the text's last byte
    int next() { return p < end ? *p++ : -1; }
    void put_back() { --p; }
};

// The decoders of the given code, written for UTF-8 output (KEEP) or not.
template <bool KEEP>
void decode(CodeKind code, Stream& input, Stream& work1) {
    switch (code) {
    case CODE_JIS: decode_jis<KEEP>(input, work1); break;
    case CODE_SJIS: copy_sjis<KEEP>(input, work1); break;
    case CODE_EUC: decode_euc<KEEP>(input, work1); break;
    case CODE_UNICODE: decode_utf16<false, KEEP>(input, work1); break;
    case CODE_UTF8: decode_utf8<KEEP>(input, work1); break;
    case CODE_UNICODE_BE: decode_utf16<true, KEEP>(input, work1); break;
    default: break;
    }
}

}  // namespace

void to_sjis(CodeKind code, Stream& input, Stream& work1) {
    platform::rewind(input);
    platform::rewind(work1);
    skip_mark(code, input);
    if (keeps_characters()) decode<true>(code, input, work1);
    else decode<false>(code, input, work1);
}

size_t text_to_sjis(CodeKind code, std::string_view text, char* out, size_t cap) {
    const auto* begin = reinterpret_cast<const uint8_t*>(text.data());
    TextReader in{begin, begin + text.size()};
    size_t n = 0;
    auto put = [&](uint8_t b) {
        if (n < cap) out[n++] = static_cast<char>(b);
    };
    for (int b = in.next(); b >= 0; b = in.next()) {
        bool complete = true;
        if (code == CODE_EUC) complete = euc_step(b, in, put);
        else if (code == CODE_UTF8) complete = utf8_step<false>(b, in, put);
        else put(static_cast<uint8_t>(b));
        if (!complete) break;
    }
    return n;
}

// Each step gives one character, which is taken whole or not at all.
size_t text_to_sjis_kept(CodeKind code, std::string_view text, char* out, size_t cap) {
    const auto* begin = reinterpret_cast<const uint8_t*>(text.data());
    TextReader in{begin, begin + text.size()};
    size_t n = 0, counted = 0;
    std::array<uint8_t, KEPT_LEN> ch;
    size_t len = 0;
    auto put = [&](uint8_t b) { ch[len++] = b; };
    for (int b = in.next(); b >= 0; b = in.next()) {
        len = 0;
        bool complete = true;
        if (code == CODE_EUC) {
            complete = euc_step(b, in, put);
        } else if (code == CODE_UTF8) {
            complete = utf8_step<true>(b, in, put);
        } else {
            put(static_cast<uint8_t>(b));
            CountedChar c = counted_char(in.p - 1, static_cast<size_t>(in.end - in.p) + 1);
            if (c.bytes == 2) put(static_cast<uint8_t>(in.next()));
        }
        if (code != CODE_UTF8) unmark(ch.data(), len);
        if (len == 0) {
            if (!complete) break;
            continue;
        }
        CountedChar c = counted_char(ch.data(), len);
        if (counted + static_cast<size_t>(c.counts) > cap) break;
        std::memcpy(out + n, ch.data(), len);
        n += len;
        counted += static_cast<size_t>(c.counts);
        if (!complete) break;
    }
    return n;
}

// Rows pair up into Shift_JIS lead bytes, the odd row taking the lower
// half of the trail range. Values outside 0x21-0x7E are not refused: they
// go through the same arithmetic, rounding the row towards minus infinity.
SjisCode jis_to_sjis(uint16_t jis) {
    int j1 = jis >> 8;
    int j2 = jis & 0xFF;
    int s1 = ((j1 - 0x21) >> 1) + 0x81;
    if (s1 > 0x9F) s1 += 0x40;
    int s2 = j2 + ((j1 & 1) ? 0x1F : 0x7D);
    if (s2 >= 0x7F) ++s2;
    return static_cast<SjisCode>((s1 << 8) | s2);
}

}  // namespace zemu::codes
