#pragma once
#include <array>
#include <cstdint>

#include "codes/unicode_map.h"

namespace zemu::codes {

// One entry of the best-fit table: a code point and its Shift_JIS value.
struct BestFit {
    uint16_t cp;       // the code point, which code page 932 leaves without a character
    SjisValue value;   // the Shift_JIS character of its JIS X 0208 code
};

// Generated data (tools/gen_cp932_tables.py). The code point of every
// two-byte Shift_JIS code, 0 where code page 932 has none: 189 entries per
// lead byte (0x81-0x9F, then 0xE0-0xFC), indexed by the second byte minus
// 0x40. The best fit is sorted by code point.
extern const std::array<uint16_t, 60 * 189> sjis_to_unicode_table;
extern const std::array<BestFit, 4> best_fit_table;

// The code point of a two-byte code, or 0 when code page 932 has none. The
// lead must be a Shift_JIS lead byte and the second byte 0x40-0x7E or
// 0x80-0xFC.
inline uint16_t sjis_to_unicode(uint8_t lead, uint8_t second) {
    int row = lead < 0xA0 ? lead - 0x81 : lead - 0xC1;
    return sjis_to_unicode_table[row * 189 + (second - 0x40)];
}

// A second chance for a code point that unicode_to_sjis leaves without a
// character: the character of the standard JIS X 0208 mapping (the wave
// dash U+301C, the double vertical line U+2016, the minus sign U+2212) and
// the em dash U+2014 as the horizontal bar 0x81 0x5C. 0 when there is none.
inline SjisValue sjis_best_fit(uint32_t cp) {
    for (const BestFit& f : best_fit_table)
        if (f.cp == cp) return f.value;
    return 0;
}

}  // namespace zemu::codes
