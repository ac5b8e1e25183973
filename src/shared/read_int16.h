#pragma once
#include <cstdint>

namespace zemu {

// Which bytes a number may be preceded by.
enum class LeadingSpace : uint8_t {
    BLANK_AND_TAB,  // 0x20 and TAB only
    WHITE_SPACE,    // 0x20 and TAB, LF, VT, FF, CR
};

// A decimal number read the way a decimal integer conversion reads text:
// the leading space, one optional sign, then digits up to the first other
// byte; 0 when no digit follows. Only the low 16 bits of the number are
// kept, so an overlong number wraps instead of saturating.
inline int16_t read_int16(const char* text, LeadingSpace space) {
    while (*text == ' ' || *text == '\t' || (space == LeadingSpace::WHITE_SPACE && *text >= '\n' && *text <= '\r')) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*text - '0'));
    if (negative) value = static_cast<uint16_t>(0u - value);
    return static_cast<int16_t>(value);
}

}  // namespace zemu
