#pragma once
#include <cstdint>

#include "shared/code_kind.h"
#include "platform/stream.h"

namespace zemu::codes {

// Pass 1: the whole input, in the given code, into work file 1 as
// Shift_JIS. Rewinds both streams first; closes nothing.
void to_sjis(CodeKind code, platform::Stream& input, platform::Stream& work1);

// A Shift_JIS character as code charts write it (0x889F): first byte in
// the high half, second byte in the low half. SjisValue, what the code
// page 932 tables hold, has its bytes the other way round.
using SjisCode = uint16_t;

// JIS X 0208 row (high byte) and cell (low byte) to Shift_JIS.
SjisCode jis_to_sjis(uint16_t jis);

}  // namespace zemu::codes
