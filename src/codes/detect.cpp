#include "codes/detect.h"

namespace zemu::codes {

CodeKind detect_code(platform::Stream&) { return CODE_SJIS; }

}  // namespace zemu::codes
