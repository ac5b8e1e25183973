/*
 * Passes ASCII code points through unchanged; others become 0x3F3F.
 */
#include "codes/unicode_map.h"

namespace zemu::codes {

// Only U+0000 gives 0.
SjisValue unicode_to_sjis(uint16_t cp) { return cp < 0x80 ? cp : 0x3F3F; }

}  // namespace zemu::codes
