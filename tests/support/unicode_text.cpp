/*
 * Converts between code points, UTF-8 and UTF-16 by bit arithmetic alone, without iconv. utf16_of
 * decodes with code_points_of and then writes 16-bit units; neither checks its input, so the text
 * must be well formed.
 */
#include "support/unicode_text.h"

namespace zemu::test {

std::string utf8_of(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

std::vector<uint32_t> code_points_of(const std::string& utf8) {
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<uint8_t>(utf8[i]);
        int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload: for n = 3 it is 0x3F >> 2 = 0x0F, so E3 81 82
        // starts from 3 and becomes U+3042.
        uint32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
        // The size check stops a sequence cut short from reading past the end.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
        i += static_cast<size_t>(n);
        cps.push_back(cp);
    }
    return cps;
}

namespace {

void put_unit(std::string& s, uint32_t u, bool big_end) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    s += big_end ? hi : lo;
    s += big_end ? lo : hi;
}

}  // namespace

std::string utf16_of(const std::string& utf8, bool big_end) {
    std::string s;
    for (uint32_t cp : code_points_of(utf8)) {
        if (cp < 0x10000) {
            put_unit(s, cp, big_end);
        } else {
            // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its low ten bits
            // 0x200 give DE00.
            put_unit(s, 0xD800 + ((cp - 0x10000) >> 10), big_end);
            put_unit(s, 0xDC00 + ((cp - 0x10000) & 0x3FF), big_end);
        }
    }
    return s;
}

}  // namespace zemu::test
