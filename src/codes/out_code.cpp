#include "codes/out_code.h"

#include <cstring>

#include "shared/sjis.h"
#include "codes/code_bytes.h"
#include "codes/sjis_unicode_tables.h"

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

// Each output code as four writers, one per kind of character: an ASCII
// byte, a single byte that is no character, a half-width katakana, and a
// two-byte character. Each writes at o and returns the new end.

struct Utf8Out {
    static uint8_t* three(uint8_t* o, uint32_t cp) {
        o[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
        o[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        o[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        return o + 3;
    }
    static uint8_t* ascii(OutCodeState&, uint8_t* o, uint8_t b) {
        *o = b;
        return o + 1;
    }
    static uint8_t* bad(OutCodeState& st, uint8_t* o) { return ascii(st, o, '?'); }
    static uint8_t* kana(OutCodeState&, uint8_t* o, uint8_t b) { return three(o, 0xFF61u + b - 0xA1); }
    static uint8_t* pair(OutCodeState&, uint8_t* o, uint8_t lead, uint8_t second) {
        uint32_t cp = sjis_to_unicode(lead, second);
        if (cp == 0) cp = 0xFF1F;
        if (cp >= 0x800) return three(o, cp);
        o[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
        o[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        return o + 2;
    }
};

struct EucOut {
    static uint8_t* ascii(OutCodeState&, uint8_t* o, uint8_t b) {
        *o = b;
        return o + 1;
    }
    static uint8_t* bad(OutCodeState& st, uint8_t* o) { return ascii(st, o, '?'); }
    static uint8_t* kana(OutCodeState&, uint8_t* o, uint8_t b) {
        o[0] = SS2;
        o[1] = b;
        return o + 2;
    }
    static uint8_t* pair(OutCodeState&, uint8_t* o, uint8_t lead, uint8_t second) {
        uint8_t row = JIS_SUBST_ROW, cell = JIS_SUBST_CELL;
        if (has_jis_code(lead)) sjis_to_jis(lead, second, row, cell);
        o[0] = static_cast<uint8_t>(row | 0x80);
        o[1] = static_cast<uint8_t>(cell | 0x80);
        return o + 2;
    }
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
    static uint8_t* ascii(OutCodeState& st, uint8_t* o, uint8_t b) {
        o = shift_to(st, o, JIS_ASCII);
        *o = b;
        return o + 1;
    }
    static uint8_t* bad(OutCodeState& st, uint8_t* o) { return ascii(st, o, '?'); }
    static uint8_t* kana(OutCodeState& st, uint8_t* o, uint8_t b) {
        o = shift_to(st, o, JIS_KANA);
        *o = static_cast<uint8_t>(b - 0x80);
        return o + 1;
    }
    static uint8_t* pair(OutCodeState& st, uint8_t* o, uint8_t lead, uint8_t second) {
        uint8_t row = JIS_SUBST_ROW, cell = JIS_SUBST_CELL;
        if (has_jis_code(lead)) sjis_to_jis(lead, second, row, cell);
        o = shift_to(st, o, JIS_KANJI);
        o[0] = row;
        o[1] = cell;
        return o + 2;
    }
};

// One pass over a piece, by Shift_JIS characters. ASCII, the bulk of most
// lines, goes through the first test alone.
template <typename Code>
size_t convert_with(OutCodeState& st, const uint8_t* in, size_t n, uint8_t* out) {
    uint8_t* o = out;
    size_t i = 0;
    if (st.lead && n > 0) {
        if (is_sjis_second(in[0])) {
            o = Code::pair(st, o, st.lead, in[0]);
            i = 1;
        } else {
            o = Code::bad(st, o);
        }
        st.lead = 0;
    }
    while (i < n) {
        uint8_t b = in[i];
        if (b < 0x80) {
            o = Code::ascii(st, o, b);
            ++i;
        } else if (is_sjis_lead(b)) {
            if (i + 1 == n) {
                st.lead = b;
                break;
            }
            if (is_sjis_second(in[i + 1])) {
                o = Code::pair(st, o, b, in[i + 1]);
                i += 2;
            } else {
                o = Code::bad(st, o);
                ++i;
            }
        } else {
            o = is_half_kana(b) ? Code::kana(st, o, b) : Code::bad(st, o);
            ++i;
        }
    }
    return static_cast<size_t>(o - out);
}

// The smallest piece out_code_write hands over at a time; the output
// buffer is made to hold what it can become.
constexpr size_t STREAM_PIECE_MIN = 64;

}  // namespace

size_t out_code_convert(OutCodeState& st, const uint8_t* in, size_t n, uint8_t* out) {
    switch (st.code) {
    case CODE_UTF8: return convert_with<Utf8Out>(st, in, n, out);
    case CODE_EUC: return convert_with<EucOut>(st, in, n, out);
    case CODE_JIS: return convert_with<JisOut>(st, in, n, out);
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
