// Every code point comes out the same whether a document holds the
// character itself, in UTF-8 or UTF-16, or a numeric reference to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "shared/options.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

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

void put_unit(std::string& s, uint32_t u, bool big_end) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    s += big_end ? hi : lo;
    s += big_end ? lo : hi;
}

// UTF-8 text (ASCII and the characters written by utf8_of) as UTF-16.
std::string utf16_of(const std::string& utf8, bool big_end) {
    std::string s;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<uint8_t>(utf8[i]);
        int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        i += static_cast<size_t>(n);
        if (cp < 0x10000) {
            put_unit(s, cp, big_end);
        } else {
            put_unit(s, 0xD800 + ((cp - 0x10000) >> 10), big_end);
            put_unit(s, 0xDC00 + ((cp - 0x10000) & 0x3FF), big_end);
        }
    }
    return s;
}

std::string text_of(CodeKind code, const std::string& utf8_html) {
    std::string input = code == CODE_UTF8 ? utf8_html : utf16_of(utf8_html, code == CODE_UNICODE_BE);
    return test::render_doc(test::pass1(code, input)).text;
}

// The line of each code point where two outputs first differ.
void expect_same_lines(const std::string& from_refs, const std::string& from_chars, uint32_t first,
                       const char* what) {
    if (from_refs == from_chars) return;
    size_t a = 0, b = 0;
    for (uint32_t cp = first; a < from_refs.size() && b < from_chars.size(); ++cp) {
        size_t ea = from_refs.find("\r\n", a), eb = from_chars.find("\r\n", b);
        std::string la = from_refs.substr(a, ea - a), lb = from_chars.substr(b, eb - b);
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xE000;
        if (la != lb) {
            ADD_FAILURE() << what << std::hex << " U+" << cp << ": reference " << testing::PrintToString(la)
                          << ", character " << testing::PrintToString(lb);
            return;
        }
        if (ea == std::string::npos || eb == std::string::npos) break;
        a = ea + 2, b = eb + 2;
    }
    ADD_FAILURE() << what << ": the outputs differ in length";
}

// One document per block of code points, each code point on a line of its
// own between brackets; the surrogate halves, which no UTF-8 or UTF-16
// text can hold, are left out.
TEST(CodePoints, ReferenceEqualsTheCharacterItself) {
    options = Options{};
    constexpr uint32_t BLOCK = 0x10000;
    for (uint32_t first = 0x80; first <= 0x10FFFF; first = (first & ~(BLOCK - 1)) + BLOCK) {
        std::string refs, chars;
        uint32_t end = std::min<uint32_t>((first & ~(BLOCK - 1)) + BLOCK, 0x110000);
        for (uint32_t cp = first; cp < end; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            char ref[16];
            std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(cp));
            refs += "[" + std::string(ref) + "]<BR>";
            chars += "[" + utf8_of(cp) + "]<BR>";
        }
        // UTF-16 in both byte orders, one block in the one and the next in the other.
        CodeKind utf16 = (first >> 16) % 2 ? CODE_UNICODE_BE : CODE_UNICODE;
        expect_same_lines(text_of(CODE_UTF8, refs), text_of(CODE_UTF8, chars), first, "UTF-8");
        expect_same_lines(text_of(utf16, refs), text_of(utf16, chars), first, "UTF-16");
    }
}

}  // namespace
}  // namespace zemu
