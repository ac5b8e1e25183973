#pragma once
#include <array>
#include <cstdint>

namespace zemu::codes {

// The Unicode to code page 932 tables, one per covered range of code
// points, indexed by the code point minus the range's first code point.
// Generated data (tools/gen_cp932_tables.py); a code point outside every
// range has no table at all.
extern const std::array<uint16_t, 0x0100> latin1_table;           // U+0000-U+00FF
extern const std::array<uint16_t, 0x00C8> greek_cyrillic_table;   // U+0390-U+0457
extern const std::array<uint16_t, 0x0660> symbols_table;          // U+2010-U+266F
extern const std::array<uint16_t, 0x6FA8> kana_ideograph_table;   // U+3000-U+9FA7, nothing in U+33D0-U+4DFF
extern const std::array<uint16_t, 0x0758> user_defined_table;     // U+E000-U+E757
extern const std::array<uint16_t, 0x0140> compatibility_table;    // U+F8F0-U+FA2F
extern const std::array<uint16_t, 0x0100> fullwidth_table;        // U+FF00-U+FFFF

// latin1_table without its substitutes (U+00E9 as "e" and the like): what
// UTF-8 output, which keeps every character, takes from that range.
extern const std::array<uint16_t, 0x0100> latin1_own_table;       // U+0000-U+00FF

}  // namespace zemu::codes
