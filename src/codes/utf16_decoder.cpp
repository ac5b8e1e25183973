#include "codes/decoders.h"

namespace zemu::codes {

namespace {

using platform::Stream;

// The code point that a surrogate u stands for with the unit after it.
template <typename Reader, typename Unit>
uint32_t surrogate_pair(uint32_t u, Reader& in, Unit unit) {
    if (u >= 0xDC00) return NO_CHARACTER;
    int b3 = in.next();
    int b4 = b3 < 0 ? -1 : in.next();
    uint32_t low = b4 < 0 ? 0 : unit(b3, b4);
    if (low >= 0xDC00 && low <= 0xDFFF) return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
    if (b4 >= 0) in.put_back();
    if (b3 >= 0) in.put_back();
    return NO_CHARACTER;
}

// A high surrogate and the low surrogate after it are one code point. A
// surrogate without its partner, and an odd byte at the end, are one
// substitute each; what follows a lone high surrogate is read again from
// its first byte.
template <bool BIG_END, bool KEEP>
void decode_utf16_in(Stream& input, Stream& work1) {
    run_decoder<4, false>(input, work1, [](int b1, auto& in, auto& put) {
        auto unit = [](int first, int second) -> uint32_t {
            return static_cast<uint32_t>(BIG_END ? (first << 8) | second : first | (second << 8));
        };
        int b2 = in.next();
        if (b2 < 0) {
            put_code_point<KEEP>(put, NO_CHARACTER);
            return false;
        }
        uint32_t u = unit(b1, b2);
        if ((u & 0xF800) == 0xD800) u = surrogate_pair(u, in, unit);
        put_code_point<KEEP>(put, u);
        return true;
    });
}

}  // namespace

void decode_utf16(bool big_end, platform::Stream& input, platform::Stream& work1, bool keep) {
    if (keep) {
        if (big_end) decode_utf16_in<true, true>(input, work1);
        else decode_utf16_in<false, true>(input, work1);
    } else {
        if (big_end) decode_utf16_in<true, false>(input, work1);
        else decode_utf16_in<false, false>(input, work1);
    }
}

}  // namespace zemu::codes
