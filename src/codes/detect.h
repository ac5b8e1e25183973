#pragma once
#include "shared/code_kind.h"
#include "platform/stream.h"

namespace zemu::codes {

// Decides the code of an input from its first bytes (at most 16386 are
// read: a mark of up to three, then the sample); answers CODE_JIS to
// CODE_UNICODE_BE, never CODE_AUTO.
CodeKind detect_code(platform::Stream& input);

}  // namespace zemu::codes
