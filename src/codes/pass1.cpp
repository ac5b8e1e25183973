#include "codes/pass1.h"

namespace zemu::codes {

void to_sjis(CodeKind, platform::Stream& input, platform::Stream& work1) {
    platform::rewind(input);
    platform::rewind(work1);
    for (int c; (c = platform::get_byte(input)) >= 0;) platform::put_byte(work1, static_cast<uint8_t>(c));
}

uint16_t jis_to_sjis(uint16_t jis) { return jis; }

}  // namespace zemu::codes
