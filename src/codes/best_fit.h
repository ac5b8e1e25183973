#pragma once
#include <cstdint>

#include "codes/kept_char.h"
#include "codes/sjis_unicode_tables.h"
#include "codes/unicode_map.h"

namespace zemu::codes {

// What a decoder puts for bytes that form no character, and what a number
// that names no character stands for: beyond every code point, so that
// it is told from a U+FFFD of the text, which UTF-8 output keeps; it
// comes out as one "?", as U+FFFD does in Shift_JIS.
constexpr uint32_t NO_CHARACTER = 0x110000;

// Characters code page 932 lacks whose nearest Shift_JIS form a reader
// takes for the same thing: the spaces of every width are a blank, and the
// hyphens and dashes no wider than a hyphen are "-".
inline bool is_wide_space(uint32_t cp) {
    return cp == 0x00A0 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F;
}

inline bool is_narrow_dash(uint32_t cp) {
    return (cp >= 0x2011 && cp <= 0x2013) || cp == 0x2043;
}

// Characters that only steer the text around them (zero-width space and
// joiners, direction marks, the word joiner, a byte order mark inside the
// text, variation selectors): they show nothing, so they write nothing.
inline bool is_invisible(uint32_t cp) {
    return (cp >= 0x200B && cp <= 0x200F) || cp == 0x2060 || cp == 0xFEFF ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF);
}

// The character for a visible code point the tables leave without one:
// the JIS X 0208 character that code page 932 files under another code
// point, a blank or "-"; 0 (one "?") when nothing near it exists.
inline SjisValue best_fit(uint32_t cp) {
    if (is_wide_space(cp)) return ' ';
    if (is_narrow_dash(cp)) return '-';
    return sjis_best_fit(cp);
}

// One code point as the reader gets it, whether it came from the input's
// bytes or from a character reference: the table's character, else the
// best fit, else one "?"; nothing at all for an invisible character.
//
// KEEP, for UTF-8 output: the code point's own character, else a blank for
// a space (as above), else "?" for what is no character (a control of
// U+0000-U+009F without a byte of its own, NO_CHARACTER), and else the
// code point as a kept character (kept_char.h).
template <bool KEEP = false, typename Sink>
inline void emit_code_point(uint32_t cp, Sink&& sink) {
    if constexpr (KEEP) {
        SjisValue v = unicode_to_sjis_own(cp);
        if (v == 0) {
            if (is_wide_space(cp)) {
                v = ' ';
            } else if (is_keepable(cp)) {
                put_kept(cp, sink);
                return;
            }
        }
        emit_sjis_value(v, sink);
    } else {
        SjisValue v = unicode_to_sjis(cp);
        if (v == 0) {
            if (is_invisible(cp)) return;
            v = best_fit(cp);
        }
        emit_sjis_value(v, sink);
    }
}

}  // namespace zemu::codes
