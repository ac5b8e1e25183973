#include "codes/out_code.h"

#include <array>
#include <bit>
#include <cstring>

#include "codes/code_bytes.h"
#include "codes/sjis_unicode_tables.h"
#include "shared/simd.h"
#include "shared/sjis.h"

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
// low byte, and their count in the top byte.
using Packed = uint32_t;

constexpr Packed pack(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t count) {
    return b0 | (b1 << 8) | (b2 << 16) | (count << 24);
}

Packed pack_utf8(uint32_t cp) {
    if (cp < 0x80) return pack(cp, 0, 0, 1);
    if (cp < 0x800) return pack(0xC0 | (cp >> 6), 0x80 | (cp & 0x3F), 0, 2);
    return pack(0xE0 | (cp >> 12), 0x80 | ((cp >> 6) & 0x3F), 0x80 | (cp & 0x3F), 3);
}

// One output code as tables: every two-byte character by its two bytes
// (lead in the high byte; 0 where the first byte is no lead or the second
// no second byte), and every byte that is a character of its own (or
// none). Japanese text turns from kana to kanji to ASCII at random, so a
// character costs one lookup rather than a chain of tests. Only the rows
// of the lead bytes are ever written; the rest of the pair table stays
// untouched zero pages.
struct CodeTable {
    std::array<Packed, 65536> pairs;  // by lead << 8 | second byte; 0 for no two-byte character
    std::array<Packed, 256> singles;  // by the byte: itself, a half-width katakana, or "?"
};

Packed pair_in(CodeKind code, uint8_t lead, uint8_t second) {
    if (code == CODE_UTF8) {
        uint32_t cp = sjis_to_unicode(lead, second);
        return pack_utf8(cp ? cp : 0xFF1F);
    }
    uint8_t row = JIS_SUBST_ROW, cell = JIS_SUBST_CELL;
    if (has_jis_code(lead)) sjis_to_jis(lead, second, row, cell);
    uint32_t high = code == CODE_EUC ? 0x80 : 0;
    return pack(row | high, cell | high, 0, 2);
}

Packed single_in(CodeKind code, uint8_t b) {
    if (b < 0x80) return pack(b, 0, 0, 1);
    if (!is_half_kana(b)) return pack('?', 0, 0, 1);
    if (code == CODE_UTF8) return pack_utf8(0xFF61u + b - 0xA1);
    if (code == CODE_EUC) return pack(SS2, b, 0, 2);
    return pack(b - 0x80u, 0, 0, 1);
}

void build_table(CodeTable& t, CodeKind code) {
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_sjis_lead(static_cast<uint8_t>(lead))) continue;
        for (int second = 0x40; second <= 0xFC; ++second)
            if (is_sjis_second(static_cast<uint8_t>(second)))
                t.pairs[lead << 8 | second] = pair_in(code, static_cast<uint8_t>(lead), static_cast<uint8_t>(second));
    }
    for (int b = 0; b < 256; ++b) t.singles[b] = single_in(code, static_cast<uint8_t>(b));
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
    CodeKind code;
    Packed pair(uint16_t w) const {
        uint8_t lead = static_cast<uint8_t>(w >> 8), second = static_cast<uint8_t>(w);
        return is_sjis_lead(lead) && is_sjis_second(second) ? pair_in(code, lead, second) : 0;
    }
    Packed single(uint8_t b) const { return single_in(code, b); }
};

struct TableLookup {
    const CodeTable& t;
    Packed pair(uint16_t w) const { return t.pairs[w]; }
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
    return o + (e >> 24);
}

// The same, writing no byte beyond the count.
uint8_t* put_packed_exact(uint8_t* o, Packed e) {
    for (uint32_t k = 0; k < (e >> 24); ++k) o[k] = static_cast<uint8_t>(e >> (8 * k));
    return o + (e >> 24);
}

// How each output code writes the kinds of character: an ASCII byte, a
// byte of its own from 0x80 up (a half-width katakana, or "?" for a byte
// that is no character, a lead without its second byte among them), and a
// two-byte character. Each writes at o and returns the new end.

// UTF-8 and EUC-JP keep no state: every character is its table entry.
struct StatelessOut {
    static uint8_t* enter_ascii(OutCodeState&, uint8_t* o) { return o; }
    static uint8_t* ascii(OutCodeState&, uint8_t* o, uint8_t b) {
        *o = b;
        return o + 1;
    }
    static uint8_t* single(OutCodeState&, uint8_t* o, uint8_t, Packed e) { return put_packed(o, e); }
    static uint8_t* pair(OutCodeState&, uint8_t* o, Packed e) { return put_packed(o, e); }
    static uint8_t* pair_exact(OutCodeState&, uint8_t* o, Packed e) { return put_packed_exact(o, e); }
};

// ISO-2022-JP writes an escape only where the character set changes.
struct JisOut {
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
template <typename Code, typename Lookup>
size_t convert_with(OutCodeState& st, const Lookup& t, const uint8_t* in, size_t n, uint8_t* out) {
    if (n == 0) return 0;
    uint8_t* o = out;
    const uint8_t* p = in;
    const uint8_t* end = in + n;
    if (st.lead) {
        Packed e = t.pair(static_cast<uint16_t>(st.lead << 8 | p[0]));
        if (e) {
            o = Code::pair_exact(st, o, e);
            ++p;
        } else {
            o = Code::ascii(st, o, '?');
        }
        st.lead = 0;
    }
    const uint8_t* last = end - 1;  // where a character has no byte after it
    while (p < last) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        if constexpr (std::endian::native == std::endian::little) w = static_cast<uint16_t>(w << 8 | w >> 8);
        Packed e = t.pair(w);
        uint8_t b = p[0];
        if (e) {
            o = Code::pair(st, o, e);
            p += 2;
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
    case CODE_UTF8:
    case CODE_EUC: return convert_with<StatelessOut>(st, TableLookup{table_for(st.code)}, in, n, out);
    case CODE_JIS: return convert_with<JisOut>(st, TableLookup{table_for(CODE_JIS)}, in, n, out);
    default:
        std::memcpy(out, in, n);
        return n;
    }
}

size_t out_code_convert_short(OutCodeState& st, const uint8_t* in, size_t n, uint8_t* out) {
    switch (st.code) {
    case CODE_UTF8:
    case CODE_EUC: return convert_with<StatelessOut>(st, EntryLookup{st.code}, in, n, out);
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
