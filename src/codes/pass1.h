#pragma once
#include <cstdint>

#include "shared/code_kind.h"
#include "platform/stream.h"

namespace zemu::codes {

// Pass 1: the whole input, in the given code, into work file 1 as
// Shift_JIS. Rewinds both streams first; closes nothing.
void to_sjis(CodeKind code, platform::Stream& input, platform::Stream& work1);

// JIS X 0208 row (high byte) and cell (low byte) to Shift_JIS, first byte
// in the high byte.
uint16_t jis_to_sjis(uint16_t jis);

}  // namespace zemu::codes
