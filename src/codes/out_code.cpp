#include "codes/out_code.h"

#include <array>
#include <bit>
#include <cstring>

#include "codes/code_bytes.h"
#include "codes/kept_char.h"
#include "codes/lead_runs.h"
#include "codes/sjis_unicode_tables.h"
#include "shared/simd.h"
#include "shared/sjis.h"

#if ZEMU_SSE2 && defined(__x86_64__)
// The compiler warns of its own placeholders for undefined vector values
// inside these headers; nothing of this file is concerned.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

namespace zemu::codes {

namespace {

bool is_sjis_second(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

bool is_half_kana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

// Of the lead bytes, 0x81-0x9F and 0xE0-0xEF open the characters that are
// JIS X 0208 codes (rows 1-94); the inverse of the JIS arithmetic reaches
// exactly these. The IBM extensions and the user-defined area lie beyond.
bool has_jis_code(uint8_t lead) { return lead <= 0xEF; }

// The JIS X 0208 row and cell of a two-byte character with a JIS code, each
// 0x21-0x7E: the inverse of jis_to_sjis.
void sjis_to_jis(uint8_t lead, uint8_t second, uint8_t& row, uint8_t& cell) {
    row = static_cast<uint8_t>(((lead <= 0x9F ? lead - 0x81 : lead - 0xC1) << 1) + 0x21);
    if (second >= 0x9F) {
        row = static_cast<uint8_t>(row + 1);
        cell = static_cast<uint8_t>(second - 0x7E);
    } else {
        cell = static_cast<uint8_t>(second - (second >= 0x80 ? 0x20 : 0x1F));
    }
}

// JIS X 0208 1-9, the full-width question mark.
constexpr uint8_t JIS_SUBST_ROW = 0x21;
constexpr uint8_t JIS_SUBST_CELL = 0x29;

// What one character becomes, packed: up to three bytes, the first in the
// low byte, their count in bits 24-25, and TAKES_TWO when the character is
// two bytes of the text.
using Packed = uint32_t;
constexpr Packed TAKES_TWO = 1u << 28;

constexpr uint32_t count_of(Packed e) { return (e >> 24) & 3; }

constexpr Packed pack(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t count) {
    return b0 | (b1 << 8) | (b2 << 16) | (count << 24);
}

Packed pack_utf8(uint32_t cp) {
    if (cp < 0x80) return pack(cp, 0, 0, 1);
    if (cp < 0x800) return pack(0xC0 | (cp >> 6), 0x80 | (cp & 0x3F), 0, 2);
    return pack(0xE0 | (cp >> 12), 0x80 | ((cp >> 6) & 0x3F), 0x80 | (cp & 0x3F), 3);
}

// One output code as tables: every character by the two bytes it starts
// at (first byte in the high byte): a two-byte character when they are a
// lead and a second byte (TAKES_TWO), else what the first byte alone
// becomes; and every byte that is a character of its own (or none).
// Japanese text turns from kana to kanji to ASCII at random, so a
// character costs one lookup rather than a chain of tests.
struct CodeTable {
    std::array<Packed, 65536> chars;  // by first byte << 8 | the byte after it
    std::array<Packed, 256> singles;  // by the byte: itself, a half-width katakana, or "?"
};

Packed pair_in(CodeKind code, uint8_t lead, uint8_t second) {
    if (code == CODE_UTF8) {
        uint32_t cp = sjis_to_unicode(lead, second);
        return pack_utf8(cp ? cp : 0xFF1F) | TAKES_TWO;
    }
    uint8_t row = JIS_SUBST_ROW, cell = JIS_SUBST_CELL;
    if (has_jis_code(lead)) sjis_to_jis(lead, second, row, cell);
    uint32_t high = code == CODE_EUC ? 0x80 : 0;
    return pack(row | high, cell | high, 0, 2) | TAKES_TWO;
}

Packed single_in(CodeKind code, uint8_t b) {
    if (b < 0x80) return pack(b, 0, 0, 1);
    if (!is_half_kana(b)) return pack('?', 0, 0, 1);
    if (code == CODE_UTF8) return pack_utf8(0xFF61u + b - 0xA1);
    if (code == CODE_EUC) return pack(SS2, b, 0, 2);
    return pack(b - 0x80u, 0, 0, 1);
}

Packed char_in(CodeKind code, uint8_t first, uint8_t next) {
    if (is_sjis_lead(first) && is_sjis_second(next)) return pair_in(code, first, next);
    return single_in(code, first);
}

void build_table(CodeTable& t, CodeKind code) {
    for (int b = 0; b < 256; ++b) t.singles[b] = single_in(code, static_cast<uint8_t>(b));
    for (int w = 0; w < 65536; ++w) t.chars[w] = char_in(code, static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w));
}

// Built on first use, once for the run; a code never asked for costs
// nothing.
const CodeTable& table_for(CodeKind code) {
    static CodeTable utf8, euc, jis;
    static bool built_utf8, built_euc, built_jis;
    CodeTable& t = code == CODE_UTF8 ? utf8 : code == CODE_EUC ? euc : jis;
    bool& built = code == CODE_UTF8 ? built_utf8 : code == CODE_EUC ? built_euc : built_jis;
    if (!built) {
        build_table(t, code);
        built = true;
    }
    return t;
}

// The same entries worked out one character at a time, for the few texts
// of the console: building the tables for them would cost more than all
// the texts of a run.
struct EntryLookup {
    static constexpr bool has_table = false;
    CodeKind code;
    Packed pair(uint16_t w) const { return char_in(code, static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)); }
    Packed single(uint8_t b) const { return single_in(code, b); }
};

struct TableLookup {
    static constexpr bool has_table = true;
    const CodeTable& t;
    Packed pair(uint16_t w) const { return t.chars[w]; }
    Packed single(uint8_t b) const { return t.singles[b]; }
};

// Writes the packed bytes with one store of four where the byte order
// allows: what lies past the count is overwritten by what follows, or
// lies beyond the bytes counted.
uint8_t* put_packed(uint8_t* o, Packed e) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(o, &e, 4);
    } else {
        o[0] = static_cast<uint8_t>(e);
        o[1] = static_cast<uint8_t>(e >> 8);
        o[2] = static_cast<uint8_t>(e >> 16);
    }
    return o + count_of(e);
}

// The same, writing no byte beyond the count.
uint8_t* put_packed_exact(uint8_t* o, Packed e) {
    for (uint32_t k = 0; k < count_of(e); ++k) o[k] = static_cast<uint8_t>(e >> (8 * k));
    return o + count_of(e);
}

// A kept character's code point (U+00A0 on) in UTF-8, two to four bytes.
// With exact, nothing is written beyond them; else four bytes are stored
// at once, as put_packed stores.
inline uint8_t* put_utf8(uint8_t* o, uint32_t cp, bool exact = true) {
    uint32_t bytes, n;
    if (cp < 0x800) {
        bytes = (0xC0 | (cp >> 6)) | ((0x80 | (cp & 0x3F)) << 8);
        n = 2;
    } else if (cp < 0x10000) {
        bytes = (0xE0 | (cp >> 12)) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) | ((0x80 | (cp & 0x3F)) << 16);
        n = 3;
    } else {
        bytes = (0xF0 | (cp >> 18)) | ((0x80 | ((cp >> 12) & 0x3F)) << 8) | ((0x80 | ((cp >> 6) & 0x3F)) << 16) |
                ((0x80 | (cp & 0x3F)) << 24);
        n = 4;
    }
    if (!exact && std::endian::native == std::endian::little) std::memcpy(o, &bytes, 4);
    else
        for (uint32_t k = 0; k < n; ++k) o[k] = static_cast<uint8_t>(bytes >> (8 * k));
    return o + n;
}

// The code point of the kept character whose mark is at p, the four bytes
// after it at hand, or NOT_KEPT. The digits are tested together: a digit
// 0xA0-0xDF plus 0x20 has its two top bits set, a byte above carries out
// and has them clear (whatever it carries into), a byte below lacks one.
inline uint32_t kept_at(const uint8_t* p) {
    uint32_t digits;
    std::memcpy(&digits, p + 1, 4);
    if (((digits + 0x20202020u) & 0xC0C0C0C0u) != 0xC0C0C0C0u) return NOT_KEPT;
    uint32_t cp = (static_cast<uint32_t>(p[1] - KEPT_DIGIT) << 18) | (static_cast<uint32_t>(p[2] - KEPT_DIGIT) << 12) |
                  (static_cast<uint32_t>(p[3] - KEPT_DIGIT) << 6) | static_cast<uint32_t>(p[4] - KEPT_DIGIT);
    return is_keepable(cp) ? cp : NOT_KEPT;
}

// How each output code writes the kinds of character: an ASCII byte, a
// byte of its own from 0x80 up (a half-width katakana, or "?" for a byte
// that is no character, a lead without its second byte among them), and a
// two-byte character. Each writes at o and returns the new end.

// UTF-8 and EUC-JP keep no state: every character is its table entry.
// keeps: the code writes kept characters (UTF-8 alone).
struct StatelessOut {
    static constexpr bool stateless = true;
    static constexpr bool keeps = false;
    static uint8_t* enter_ascii(OutCodeState&, uint8_t* o) { return o; }
    static uint8_t* ascii(OutCodeState&, uint8_t* o, uint8_t b) {
        *o = b;
        return o + 1;
    }
    static uint8_t* single(OutCodeState&, uint8_t* o, uint8_t, Packed e) { return put_packed(o, e); }
    static uint8_t* pair(OutCodeState&, uint8_t* o, Packed e) { return put_packed(o, e); }
    static uint8_t* pair_exact(OutCodeState&, uint8_t* o, Packed e) { return put_packed_exact(o, e); }
};

struct Utf8Out : StatelessOut {
    static constexpr bool keeps = true;
};

// ISO-2022-JP writes an escape only where the character set changes.
struct JisOut {
    static constexpr bool stateless = false;
    static constexpr bool keeps = false;
    static uint8_t* shift_to(OutCodeState& st, uint8_t* o, uint8_t shift) {
        if (st.shift == shift) return o;
        st.shift = shift;
        o[0] = ESC;
        o[1] = shift == JIS_KANJI ? '$' : '(';
        o[2] = shift == JIS_KANA ? 'I' : 'B';
        return o + 3;
    }
    static uint8_t* enter_ascii(OutCodeState& st, uint8_t* o) { return shift_to(st, o, JIS_ASCII); }
    static uint8_t* ascii(OutCodeState& st, uint8_t* o, uint8_t b) {
        o = shift_to(st, o, JIS_ASCII);
        *o = b;
        return o + 1;
    }
    static uint8_t* single(OutCodeState& st, uint8_t* o, uint8_t b, Packed e) {
        o = shift_to(st, o, is_half_kana(b) ? JIS_KANA : JIS_ASCII);
        *o = static_cast<uint8_t>(e);
        return o + 1;
    }
    static uint8_t* pair(OutCodeState& st, uint8_t* o, Packed e) { return put_packed(shift_to(st, o, JIS_KANJI), e); }
    static uint8_t* pair_exact(OutCodeState& st, uint8_t* o, Packed e) {
        return put_packed_exact(shift_to(st, o, JIS_KANJI), e);
    }
};

// A run of ASCII bytes from p, copied sixteen at a time where the
// processor allows; returns where the run ends.
template <typename Code>
const uint8_t* ascii_run(OutCodeState& st, const uint8_t* p, const uint8_t* end, uint8_t*& o) {
    o = Code::enter_ascii(st, o);
#if ZEMU_SSE2
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
        unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
        unsigned k = high ? static_cast<unsigned>(__builtin_ctz(high)) : 16;
        o += k;
        p += k;
        if (high) return p;
    }
#endif
    while (p < end && *p < 0x80) *o++ = *p++;
    return p;
}

// Whole blocks of WIDE_BLOCK bytes at a time, for the codes that keep no
// state: the characters' starts are found for the whole block at once,
// and then sixteen characters at a time are looked up together and their
// bytes packed side by side. Built for processors with the 64-byte
// instructions, chosen when the program runs.
constexpr ptrdiff_t WIDE_BLOCK = 64;

#if ZEMU_SSE2 && defined(__x86_64__)
#define WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,popcnt")))

bool wide_blocks_available() {
    static const bool available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi2");
    return available;
}

// The bytes of v from lo to lo + count - 1, as a mask.
WIDE_TARGET inline uint64_t bytes_in(__m512i v, uint8_t lo, uint8_t count) {
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(lo))),
                                  _mm512_set1_epi8(static_cast<char>(count)));
}

// Sixteen characters (or the first count of them), given by their first
// bytes and the bytes after those: their table entries are gathered, and
// of each entry the bytes it counts are packed together and stored. The
// store writes 64 bytes, of which 48 at most are counted.
WIDE_TARGET inline uint8_t* put_group(const Packed* chars, uint8_t* o, __m128i firsts, __m128i afters, int count) {
    __m512i e;
    if (_mm_movemask_epi8(firsts) == 0) {
        // Sixteen ASCII characters (the padding of a centred line, a word
        // of English) are each their own byte.
        e = _mm512_or_si512(_mm512_cvtepu8_epi32(firsts), _mm512_set1_epi32(1 << 24));
    } else {
        __m512i index = _mm512_or_si512(_mm512_slli_epi32(_mm512_cvtepu8_epi32(firsts), 8), _mm512_cvtepu8_epi32(afters));
        e = _mm512_i32gather_epi32(index, chars, 4);
    }
    // Each entry's count in all four of its bytes; a byte is kept when its
    // place in the entry is below the count.
    const __m512i count_bytes = _mm512_set4_epi32(0x0F0F0F0F, 0x0B0B0B0B, 0x07070707, 0x03030303);
    __m512i counts = _mm512_and_si512(_mm512_shuffle_epi8(e, count_bytes), _mm512_set1_epi8(3));
    uint64_t keep = _mm512_cmplt_epu8_mask(_mm512_set1_epi32(0x03020100), counts);
    keep &= ~0ull >> (64 - 4 * count);
    _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, e));
    return o + __builtin_popcountll(keep);
}

// Converts blocks from p, where a character starts, while a block and the
// byte after it remain; returns where it stopped: before a block that
// holds a lead whose next byte cannot be its second byte, or (KEEPS) the
// mark of a kept character (left to the loop of characters), or with less
// than a block left. A block of ASCII
// goes over as it is. Every block holds 32 characters at least, since no
// two second bytes stand side by side; a lead that ends a block takes the
// byte after it.
template <bool KEEPS>
WIDE_TARGET const uint8_t* convert_blocks(const Packed* chars, const uint8_t* p, const uint8_t* end, uint8_t*& o) {
    while (end - p > WIDE_BLOCK) {
        __m512i v = _mm512_loadu_si512(p);
        __m512i after = _mm512_loadu_si512(p + 1);
        if (_mm512_movepi8_mask(v) == 0) {
            _mm512_storeu_si512(o, v);
            o += WIDE_BLOCK;
            p += WIDE_BLOCK;
            continue;
        }
        uint64_t leads = lead_starts(bytes_in(v, 0x81, 0x1F) | bytes_in(v, 0xE0, 0x1D));
        uint64_t seconds_after = bytes_in(after, 0x40, 0x3F) | bytes_in(after, 0x80, 0x7D);
        if (leads & ~seconds_after) break;
        if (KEEPS && bytes_in(v, KEPT_MARK, 1)) break;
        uint64_t starts = ~(leads << 1);
        __m512i firsts = _mm512_maskz_compress_epi8(starts, v);
        __m512i afters = _mm512_maskz_compress_epi8(starts, after);
        int count = __builtin_popcountll(starts);
        o = put_group(chars, o, _mm512_extracti32x4_epi32(firsts, 0), _mm512_extracti32x4_epi32(afters, 0), 16);
        o = put_group(chars, o, _mm512_extracti32x4_epi32(firsts, 1), _mm512_extracti32x4_epi32(afters, 1), 16);
        if (count > 32) {
            o = put_group(chars, o, _mm512_extracti32x4_epi32(firsts, 2), _mm512_extracti32x4_epi32(afters, 2),
                          count >= 48 ? 16 : count - 32);
            if (count > 48)
                o = put_group(chars, o, _mm512_extracti32x4_epi32(firsts, 3), _mm512_extracti32x4_epi32(afters, 3),
                              count - 48);
        }
        p += WIDE_BLOCK + static_cast<ptrdiff_t>(leads >> 63);
    }
    return p;
}
#else
bool wide_blocks_available() { return false; }
template <bool KEEPS>
const uint8_t* convert_blocks(const Packed*, const uint8_t* p, const uint8_t*, uint8_t*&) { return p; }
#endif

// The start of a kept character that turned out to be none: the mark is
// "?", and the digits read after it the bytes they are.
template <typename Lookup>
uint8_t* put_broken_kept(OutCodeState& st, const Lookup& t, uint8_t* o) {
    *o++ = '?';
    for (int i = st.kept_len - 2; i >= 0; --i)
        o = put_packed_exact(o, t.single(static_cast<uint8_t>(KEPT_DIGIT + ((st.kept_bits >> (6 * i)) & 0x3F))));
    st.kept_len = 0;
    st.kept_bits = 0;
    return o;
}

// Reads on in a kept character begun before p, up to its last digit or the
// end of the piece; returns where it stopped. A byte that is no digit ends
// it as none and is left to the caller.
template <typename Lookup>
const uint8_t* continue_kept(OutCodeState& st, const Lookup& t, const uint8_t* p, const uint8_t* end, uint8_t*& o) {
    for (; st.kept_len < KEPT_LEN && p < end; ++p) {
        if (!is_kept_digit(*p)) {
            o = put_broken_kept(st, t, o);
            return p;
        }
        st.kept_bits = (st.kept_bits << 6) | static_cast<uint32_t>(*p - KEPT_DIGIT);
        ++st.kept_len;
    }
    if (st.kept_len == KEPT_LEN) {
        if (is_keepable(st.kept_bits)) {
            o = put_utf8(o, st.kept_bits);
            st.kept_len = 0;
            st.kept_bits = 0;
        } else {
            --st.kept_len;  // the last digit, when no character, is read again
            st.kept_bits >>= 6;
            o = put_broken_kept(st, t, o);
            return p - 1;
        }
    }
    return p;
}

// One pass over a piece, by Shift_JIS characters. Each two bytes are
// looked up as a pair first, which is what most of a Japanese line is; a
// lone blank between pairs stays in the loop, and longer ASCII runs go
// sixteen bytes at a time. Japanese text changes between kana, kanji and
// ASCII too often for a chain of tests to be predicted, so a character
// costs one lookup.
//
// Some stores write beyond the bytes they count (four for fewer packed
// bytes, sixteen for a shorter ASCII run), never beyond the room: before a
// byte is taken, the output holds at most four bytes for every byte taken
// before it and one more, so the four bytes of room that each byte brings
// cover its store, and a sixteen-byte store is made only with sixteen
// bytes still to be taken. A waiting lead that turns out to stand alone
// adds its "?" to the first byte of a piece, which is then ASCII; its pair,
// when it has one, is written exactly.
//
// A code that keeps no state, converting through its tables, takes whole
// blocks at a time where the processor allows (see convert_blocks); a
// block it cannot take goes through the loop here, character by
// character, and the blocks resume after it.
template <typename Code, typename Lookup>
size_t convert_with(OutCodeState& st, const Lookup& t, const uint8_t* in, size_t n, uint8_t* out) {
    if (n == 0) return 0;
    uint8_t* o = out;
    const uint8_t* p = in;
    const uint8_t* end = in + n;
    if constexpr (Code::keeps) {
        if (st.kept_len) {
            p = continue_kept(st, t, p, end, o);
            if (p == end) return static_cast<size_t>(o - out);
        }
    }
    if (st.lead) {
        Packed e = t.pair(static_cast<uint16_t>(st.lead << 8 | p[0]));
        if (e & TAKES_TWO) {
            o = Code::pair_exact(st, o, e);
            ++p;
        } else {
            o = Code::ascii(st, o, '?');
        }
        st.lead = 0;
    }
    const uint8_t* last = end - 1;  // where a character has no byte after it
    bool blocks = false;
    if constexpr (Code::stateless && Lookup::has_table) blocks = wide_blocks_available();
    const uint8_t* blocks_from = p;  // where the blocks may be tried again
    while (p < last) {
        if constexpr (Code::stateless && Lookup::has_table) {
            if (blocks && p >= blocks_from) {
                p = convert_blocks<Code::keeps>(t.t.chars.data(), p, end, o);
                blocks_from = p + WIDE_BLOCK;
                if (p >= last) break;
            }
        }
        uint16_t w;
        std::memcpy(&w, p, 2);
        if constexpr (std::endian::native == std::endian::little) w = static_cast<uint16_t>(w << 8 | w >> 8);
        Packed e = t.pair(w);
        uint8_t b = p[0];
        if (e & TAKES_TWO) {
            o = Code::pair(st, o, e);
            p += 2;
        } else if (Code::keeps && b == KEPT_MARK) {
            uint32_t cp = end - p >= KEPT_LEN ? kept_at(p) : NOT_KEPT;
            if (cp != NOT_KEPT) {
                o = put_utf8(o, cp, false);
                p += KEPT_LEN;
            } else if (end - p < KEPT_LEN) {
                st.kept_len = 1;
                p = continue_kept(st, t, p + 1, end, o);
            } else {
                *o++ = '?';
                ++p;
            }
        } else if (b >= 0x80) {
            o = Code::single(st, o, b, t.single(b));
            ++p;
        } else if (p[1] >= 0x80) {
            o = Code::ascii(st, o, b);
            ++p;
        } else {
            p = ascii_run<Code>(st, p, end, o);
        }
    }
    if (p == last) {
        // The last byte: a lead waits for the next piece.
        uint8_t b = *p;
        if (b < 0x80) o = Code::ascii(st, o, b);
        else if (is_sjis_lead(b)) st.lead = b;
        else if (Code::keeps && b == KEPT_MARK) st.kept_len = 1;
        else o = Code::single(st, o, b, t.single(b));
    }
    return static_cast<size_t>(o - out);
}

// The smallest piece out_code_write hands over at a time; the output
// buffer is made to hold what it can become.
constexpr size_t STREAM_PIECE_MIN = 64;

}  // namespace

size_t out_code_convert(OutCodeState& st, const uint8_t* in, size_t n, uint8_t* out) {
    switch (st.code) {
    case CODE_UTF8: return convert_with<Utf8Out>(st, TableLookup{table_for(CODE_UTF8)}, in, n, out);
    case CODE_EUC: return convert_with<StatelessOut>(st, TableLookup{table_for(CODE_EUC)}, in, n, out);
    case CODE_JIS: return convert_with<JisOut>(st, TableLookup{table_for(CODE_JIS)}, in, n, out);
    default:
        std::memcpy(out, in, n);
        return n;
    }
}

size_t out_code_convert_short(OutCodeState& st, const uint8_t* in, size_t n, uint8_t* out) {
    switch (st.code) {
    case CODE_UTF8: return convert_with<Utf8Out>(st, EntryLookup{CODE_UTF8}, in, n, out);
    case CODE_EUC: return convert_with<StatelessOut>(st, EntryLookup{CODE_EUC}, in, n, out);
    case CODE_JIS: return convert_with<JisOut>(st, EntryLookup{CODE_JIS}, in, n, out);
    default:
        std::memcpy(out, in, n);
        return n;
    }
}

size_t out_code_end(OutCodeState& st, uint8_t* out) {
    uint8_t* o = out;
    if (st.code == CODE_JIS) o = JisOut::shift_to(st, o, JIS_ASCII);
    if (st.lead) {
        *o++ = '?';
        st.lead = 0;
    }
    if (st.kept_len) o = put_broken_kept(st, EntryLookup{st.code}, o);
    return static_cast<size_t>(o - out);
}

void out_code_write(OutCodeState& st, platform::Stream& s, const uint8_t* in, size_t n) {
    while (n > 0) {
        uint32_t room;
        uint8_t* o = platform::write_run(s, out_code_room(STREAM_PIECE_MIN), room);
        size_t k = (room - 1) / OUT_CODE_GROWTH;
        if (k > n) k = n;
        platform::commit_run(s, static_cast<uint32_t>(out_code_convert(st, in, k, o)));
        in += k;
        n -= k;
    }
}

void out_code_write_end(OutCodeState& st, platform::Stream& s) {
    uint32_t room;
    uint8_t* o = platform::write_run(s, OUT_CODE_END_MAX, room);
    platform::commit_run(s, static_cast<uint32_t>(out_code_end(st, o)));
}

}  // namespace zemu::codes
