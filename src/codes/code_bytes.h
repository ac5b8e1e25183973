#pragma once
#include <cstdint>

namespace zemu::codes {

// The control bytes of JIS text: ESC opens a sequence that switches the
// character set ("$B", "(J", ...); SHIFT_OUT and SHIFT_IN open and close
// a run of half-width katakana.
constexpr uint8_t ESC = 0x1B;
constexpr uint8_t SHIFT_OUT = 0x0E;
constexpr uint8_t SHIFT_IN = 0x0F;

// The single shifts of EUC-JP: SS2 puts a half-width katakana byte after
// it, SS3 a JIS X 0212 pair.
constexpr uint8_t SS2 = 0x8E;
constexpr uint8_t SS3 = 0x8F;

}  // namespace zemu::codes
