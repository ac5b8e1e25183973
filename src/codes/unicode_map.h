#pragma once
#include <cstdint>

#include "codes/cp932_tables.h"

namespace zemu::codes {

// A code page 932 character: first byte in the low half, second byte (or 0)
// in the high half; 0 means no character. (jis_to_sjis gives a SjisCode,
// first byte high.)
using SjisValue = uint16_t;

// One range test per table and one read; the ranges do not overlap. A code
// point no table covers has no character (0), like one its table leaves
// empty; everything above U+FFFF is such a code point. Inline, because
// pass 1 asks once per character of a Unicode document. Japanese text is
// made of kana, its punctuation and ideographs, which share the first table.
inline SjisValue unicode_to_sjis(uint32_t cp) {
    if (cp - 0x3000 <= 0x9FA7 - 0x3000) return kana_ideograph_table[cp - 0x3000];
    if (cp <= 0x00FF) return latin1_table[cp];
    if (cp >= 0x0390 && cp <= 0x0457) return greek_cyrillic_table[cp - 0x0390];
    if (cp >= 0x2010 && cp <= 0x266F) return symbols_table[cp - 0x2010];
    if (cp >= 0xE000 && cp <= 0xE757) return user_defined_table[cp - 0xE000];
    if (cp >= 0xF8F0 && cp <= 0xFA2F) return compatibility_table[cp - 0xF8F0];
    if (cp >= 0xFF00 && cp <= 0xFFFF) return fullwidth_table[cp - 0xFF00];
    return 0;
}

// The table's character only where it is the code point's own, so that
// UTF-8 output, which reads the work files back, writes the code point
// itself: no substitute (U+00E9 as "e", U+3094 as the katakana U+30F4), and
// none of the four private-use characters whose single bytes (0xA0,
// 0xFD-0xFF) are no characters in Shift_JIS text.
inline SjisValue unicode_to_sjis_own(uint32_t cp) {
    if (cp <= 0x00FF) return latin1_own_table[cp];
    if (cp == 0x3094 || cp - 0xF8F0 < 4) return 0;
    return unicode_to_sjis(cp);
}

// Writes a value's bytes through a byte sink: the first byte, or "?" when
// it is 0, then the second byte when it is not 0.
template <typename Sink>
inline void emit_sjis_value(SjisValue v, Sink&& sink) {
    uint8_t first = static_cast<uint8_t>(v & 0xFF);
    uint8_t second = static_cast<uint8_t>(v >> 8);
    sink(first ? first : static_cast<uint8_t>('?'));
    if (second) sink(second);
}

}  // namespace zemu::codes
