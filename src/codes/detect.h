#pragma once
#include "shared/code_kind.h"
#include "platform/stream.h"

namespace zemu::codes {

// Decides the code of an input from its first bytes (at most 16386 are
// read: a mark of up to three, then the sample); answers CODE_JIS to
// CODE_UNICODE_BE, never CODE_AUTO. What it reads stays in the stream's
// buffer, so that the sample takes the mark's bytes from there and pass 1
// the sample's: no byte of the file is read twice.
CodeKind detect_code(platform::Stream& input);

}  // namespace zemu::codes
