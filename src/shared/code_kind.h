#pragma once
#include <cstdint>

namespace zemu {

// The input codes. CODE_UNICODE_BE is only ever reached through a
// byte-order mark; the user cannot name it.
enum CodeKind : int16_t {
    CODE_AUTO = 0,
    CODE_JIS = 1,
    CODE_SJIS = 2,
    CODE_EUC = 3,
    CODE_UNICODE = 4,  // UTF-16 little-endian
    CODE_UTF8 = 5,
    CODE_UNICODE_BE = 6,
};

}  // namespace zemu
