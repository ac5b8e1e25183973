#pragma once
#include <cstdint>

namespace zemu::codes {

// A code page 932 character: first byte in the low half, second byte (or 0)
// in the high half; 0 means no character.
using SjisValue = uint16_t;

SjisValue unicode_to_sjis(uint16_t cp);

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
