#include "codes/detect.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "codes/jis_bytes.h"
#include "shared/sjis.h"

namespace zemu::codes {

namespace {

// The sample is the document's first SAMPLE_LIMIT bytes with a zero byte
// after them, so that the escape search can treat it as a text.
constexpr uint32_t SAMPLE_LIMIT = 16383;
// A META tag is looked for only near the start: a tag that begins, or
// whose ">" stands, at META_LIMIT or later is not seen.
constexpr uint32_t META_LIMIT = 10240;

std::array<uint8_t, SAMPLE_LIMIT + 1> sample;

// Whether the tag text holds the lower-case word at position at, with the
// tag's letters A-Z folded to lower case.
bool word_at(std::string_view tag, size_t at, std::string_view word) {
    if (tag.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (fold_case(tag[at + i]) != word[i]) return false;
    return true;
}

size_t find_word(std::string_view tag, std::string_view word) {
    for (size_t at = 0; at + word.size() <= tag.size(); ++at)
        if (word_at(tag, at, word)) return at;
    return std::string_view::npos;
}

// A META tag declares UTF-8 when it mentions "content" somewhere and its
// first "charset" is followed by = and the value utf-8, with blanks and
// one double quote allowed around the =. The value runs to the next double
// quote or the end of the tag, so "utf-8; level=1" is another value.
bool declares_utf8(std::string_view tag) {
    constexpr std::string_view CHARSET = "charset";
    constexpr std::string_view UTF8 = "utf-8";
    if (!word_at(tag, 0, "meta")) return false;
    if (find_word(tag, "content") == std::string_view::npos) return false;
    size_t at = find_word(tag, CHARSET);
    if (at == std::string_view::npos) return false;
    at += CHARSET.size();
    while (at < tag.size() && tag[at] == ' ') ++at;
    if (at < tag.size() && tag[at] == '=') ++at;
    while (at < tag.size() && tag[at] == ' ') ++at;
    if (at < tag.size() && tag[at] == '"') ++at;
    size_t end = at;
    while (end < tag.size() && tag[end] != '"') ++end;
    std::string_view value = tag.substr(at, end - at);
    return value.size() == UTF8.size() && word_at(value, 0, UTF8);
}

// Every tag that opens and closes within the first META_LIMIT bytes is
// looked at; a zero byte outside a tag ends the scan (a UTF-16 text
// without its mark stops here early).
bool meta_declares_utf8(uint32_t count) {
    uint32_t limit = count < META_LIMIT ? count : META_LIMIT;
    for (uint32_t i = 0; i < limit && sample[i] != 0; ++i) {
        if (sample[i] != '<') continue;
        uint32_t close = i + 1;
        while (close < limit && sample[close] != '>') ++close;
        if (close >= limit) return false;
        uint32_t end = i + 1;
        while (end < close && sample[end] != 0) ++end;
        std::string_view tag(reinterpret_cast<const char*>(sample.data()) + i + 1, end - (i + 1));
        if (declares_utf8(tag)) return true;
        i = close;
    }
    return false;
}

// JIS is told by one opening and one closing sequence anywhere in the
// sample text, in either order.
bool has_jis_escapes() {
    bool opening = false, closing = false;
    for (const uint8_t* p = sample.data(); *p; ++p) {
        if (*p == SHIFT_OUT) opening = true;
        else if (*p == SHIFT_IN) closing = true;
        else if (*p == ESC) {
            uint8_t c1 = p[1];
            uint8_t c2 = c1 ? p[2] : 0;
            if ((c1 == '$' && (c2 == 'B' || c2 == '@')) || c1 == 'K') opening = true;
            if ((c1 == '(' && (c2 == 'J' || c2 == 'H' || c2 == 'B')) || c1 == 'H') closing = true;
        }
        if (opening && closing) return true;
    }
    return false;
}

// EUC-JP text is mostly bytes 0xA1-0xDF, while Shift_JIS lead bytes lie
// outside that range. The text counts as EUC-JP while the bytes outside
// number at most a quarter of those inside (ties and plain ASCII included).
CodeKind count_bytes(uint32_t count) {
    uint32_t euc = 0, sjis = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b = sample[i];
        if (b >= 0xA1 && b <= 0xDF) ++euc;
        else if (b >= 0x80 && b != 0xA0) ++sjis;
    }
    return euc / 4 >= sjis ? CODE_EUC : CODE_SJIS;
}

}  // namespace

CodeKind detect_code(platform::Stream& input) {
    // Only the bytes asked for are read: the mark, then the sample.
    uint8_t mark[2];
    platform::rewind(input);
    if (platform::read_bytes(input, mark, 2) == 2) {
        if (mark[0] == 0xFF && mark[1] == 0xFE) return CODE_UNICODE;
        if (mark[0] == 0xFE && mark[1] == 0xFF) return CODE_UNICODE_BE;
    }

    platform::rewind(input);
    uint32_t count = platform::read_bytes(input, sample.data(), SAMPLE_LIMIT);
    sample[count] = 0;

    if (meta_declares_utf8(count)) return CODE_UTF8;
    if (has_jis_escapes()) return CODE_JIS;
    return count_bytes(count);
}

}  // namespace zemu::codes
