#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/code_kind.h"
#include "platform/stream.h"

namespace zemu::codes {

// The output codes: text is laid out in Shift_JIS and written out in one of
// these, character by character. A character is a lead byte (0x81-0x9F,
// 0xE0-0xFC) with the byte after it when that is 0x40-0x7E or 0x80-0xFC,
// and any other byte alone. A two-byte character the output code lacks
// becomes the full-width "？", so that it keeps its two columns; a single
// byte that is no character becomes "?".
//
// The conversion runs over pieces of a line. A lead byte that ends a piece
// waits in the state for the next one; out_code_end closes a line (or the
// text), so that a lead without its second byte becomes "?" and ISO-2022-JP
// text is back in ASCII before the line end.
//
// UTF-8 writes a kept character (codes/kept_char.h) as its code point; one
// that a piece cuts off waits in the state likewise. Bytes that only look
// like the start of one are the bytes they are: the mark "?", its digits
// half-width katakana (or "?" for 0xA0).

// The character set an ISO-2022-JP text is in, as its last escape chose.
enum JisShift : uint8_t {
    JIS_ASCII = 0,  // ESC ( B, where every text begins and every line ends
    JIS_KANJI = 1,  // ESC $ B, JIS X 0208
    JIS_KANA = 2,   // ESC ( I, half-width katakana as 0x21-0x5F
};

struct OutCodeState {
    CodeKind code = CODE_SJIS;  // CODE_SJIS, CODE_EUC, CODE_JIS or CODE_UTF8
    uint8_t shift = JIS_ASCII;  // ISO-2022-JP: the set the text is in now
    uint8_t lead = 0;           // a lead byte whose second byte is still to come, or 0
    uint8_t kept_len = 0;       // UTF-8: bytes of a kept character read so far (mark and digits), 0 when none
    uint32_t kept_bits = 0;     // the six bits of each of its digits read so far, the first highest
};

// The most bytes one input byte can become: a half-width katakana or a
// "?" after an escape.
constexpr size_t OUT_CODE_GROWTH = 4;
// What a piece may write besides for the bytes left over from the piece
// before: a lead that stands alone ("?"), or the start of a kept
// character that turns out to be none: "?" and three digits as half-width
// katakana.
constexpr size_t OUT_CODE_CARRY = 10;
// The most bytes out_code_end writes: a "?" after the escape to ASCII, or
// the start of a kept character as above.
constexpr size_t OUT_CODE_END_MAX = OUT_CODE_CARRY;

// Room a piece of n bytes needs at the output.
constexpr size_t out_code_room(size_t n) { return OUT_CODE_GROWTH * n + OUT_CODE_CARRY; }

// Converts n Shift_JIS bytes into the output code at out, which has room
// for out_code_room(n) bytes; returns how many bytes it wrote. Shift_JIS
// goes over as it is.
size_t out_code_convert(OutCodeState& st, const uint8_t* in, size_t n, uint8_t* out);

// The same bytes for a short text (the console's), each character worked
// out as it comes instead of through tables built for the whole code.
size_t out_code_convert_short(OutCodeState& st, const uint8_t* in, size_t n, uint8_t* out);

// Closes a line or the text: a waiting lead becomes "?", and ISO-2022-JP
// returns to ASCII if it is elsewhere. Returns the bytes written at out (at
// most OUT_CODE_END_MAX).
size_t out_code_end(OutCodeState& st, uint8_t* out);

// The same two, writing into a stream.
void out_code_write(OutCodeState& st, platform::Stream& s, const uint8_t* in, size_t n);
void out_code_write_end(OutCodeState& st, platform::Stream& s);

}  // namespace zemu::codes
