#include "codes/to_sjis.h"

#include <algorithm>
#include <cstring>

#include "codes/decoders.h"

namespace zemu::codes {

namespace {

using platform::get_byte;
using platform::Stream;

// A UTF-16 mark is dropped whatever the code, so that a document saved
// with one still converts under any /I switch. A UTF-8 mark is dropped
// only when the input is read as UTF-8; in any other code its bytes are
// text.
void skip_mark(CodeKind code, Stream& input) {
    int b1 = get_byte(input);
    int b2 = b1 < 0 ? -1 : get_byte(input);
    if ((b1 == 0xFF && b2 == 0xFE) || (b1 == 0xFE && b2 == 0xFF)) return;
    if (code == CODE_UTF8 && b1 == 0xEF && b2 == 0xBB && get_byte(input) == 0xBF) return;
    platform::rewind(input);
}

// keep: a byte 0xFD of the text goes in as 0xFE (unmark).
void copy_sjis(Stream& input, Stream& work1, bool keep) {
    for (;;) {
        uint32_t avail;
        const uint8_t* in = platform::fill_run(input, avail);
        if (avail == 0) return;
        if (keep) {
            for (const void* mark; (mark = std::memchr(in, KEPT_MARK, avail));) {
                uint32_t k = static_cast<uint32_t>(static_cast<const uint8_t*>(mark) - in);
                platform::put_bytes(work1, in, k);
                platform::put_byte(work1, KEPT_STANDIN);
                platform::skip_run(input, k + 1);
                in += k + 1;
                avail -= k + 1;
            }
        }
        platform::put_bytes(work1, in, avail);
        platform::skip_run(input, avail);
    }
}

}  // namespace

void to_sjis(CodeKind code, platform::Stream& input, platform::Stream& work1) {
    platform::rewind(input);
    platform::rewind(work1);
    skip_mark(code, input);
    const bool keep = keeps_characters();
    switch (code) {
    case CODE_JIS: decode_jis(input, work1, keep); break;
    case CODE_SJIS: copy_sjis(input, work1, keep); break;
    case CODE_EUC: decode_euc(input, work1, keep); break;
    case CODE_UNICODE: decode_utf16(false, input, work1, keep); break;
    case CODE_UTF8: decode_utf8(input, work1, keep); break;
    case CODE_UNICODE_BE: decode_utf16(true, input, work1, keep); break;
    default: break;
    }
}

size_t text_to_sjis(CodeKind code, std::string_view text, char* out, size_t cap) {
    if (code == CODE_EUC) return euc_text_to_sjis(text, out, cap);
    if (code == CODE_UTF8) return utf8_text_to_sjis(text, out, cap);
    size_t n = std::min(text.size(), cap);
    std::memcpy(out, text.data(), n);
    return n;
}

// Shift_JIS text is taken a character at a time, so that none is cut.
size_t text_to_sjis_kept(CodeKind code, std::string_view text, char* out, size_t cap) {
    if (code == CODE_EUC) return euc_text_to_sjis_kept(text, out, cap);
    if (code == CODE_UTF8) return utf8_text_to_sjis_kept(text, out, cap);
    size_t n = 0, counted = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t at = 0; at < text.size();) {
        CountedChar c = p[at] == KEPT_MARK ? CountedChar{1, 1} : counted_char(p + at, text.size() - at);
        if (counted + static_cast<size_t>(c.counts) > cap) break;
        std::memcpy(out + n, p + at, static_cast<size_t>(c.bytes));
        unmark(reinterpret_cast<uint8_t*>(out + n), static_cast<size_t>(c.bytes));
        n += static_cast<size_t>(c.bytes);
        counted += static_cast<size_t>(c.counts);
        at += static_cast<size_t>(c.bytes);
    }
    return n;
}

}  // namespace zemu::codes
