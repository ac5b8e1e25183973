#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/code_kind.h"
#include "platform/stream.h"

namespace zemu::codes {

// Pass 1: the whole input, in the given code, into work file 1 as
// Shift_JIS. Rewinds both streams first; closes nothing.
void to_sjis(CodeKind code, platform::Stream& input, platform::Stream& work1);

// A short text in EUC-JP or UTF-8 (any other code: taken as Shift_JIS)
// into Shift_JIS, character by character as pass 1 converts a document: a
// character cut off at the end of the text is dropped in EUC-JP and one
// "?" in UTF-8, like any broken sequence. At most cap bytes
// are written, the rest is passed over; returns how many were written.
size_t text_to_sjis(CodeKind code, std::string_view text, char* out, size_t cap);

// The same for UTF-8 output, which keeps every character (kept_char.h): a
// character the tables have no own form for becomes a kept character,
// and cap counts bytes as the limits do (kept_count), so out must have
// room for KEPT_GROWTH * cap bytes. A character that would pass cap is
// not taken, nor is anything after it.
size_t text_to_sjis_kept(CodeKind code, std::string_view text, char* out, size_t cap);

// A Shift_JIS character as code charts write it (0x889F): first byte in
// the high half, second byte in the low half. SjisValue, what the code
// page 932 tables hold, has its bytes the other way round.
using SjisCode = uint16_t;

// JIS X 0208 row (high byte) and cell (low byte) to Shift_JIS. Rows pair
// up into Shift_JIS lead bytes, the odd row taking the lower half of the
// trail range. Values outside 0x21-0x7E are not refused: they go through
// the same arithmetic, rounding the row towards minus infinity. Inline, as
// the JIS and EUC-JP decoders run it for every pair.
inline SjisCode jis_to_sjis(uint16_t jis) {
    int j1 = jis >> 8;
    int j2 = jis & 0xFF;
    int s1 = ((j1 - 0x21) >> 1) + 0x81;
    if (s1 > 0x9F) s1 += 0x40;
    int s2 = j2 + ((j1 & 1) ? 0x1F : 0x7D);
    if (s2 >= 0x7F) ++s2;
    return static_cast<SjisCode>((s1 << 8) | s2);
}

}  // namespace zemu::codes
