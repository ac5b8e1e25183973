// Every code point comes out the same whether a document holds the
// character itself, in UTF-8 or UTF-16, or a numeric reference to it; in
// UTF-8 output, as itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codes/best_fit.h"
#include "shared/options.h"
#include "support/render_doc.h"
#include "support/unicode_text.h"

namespace zemu {
namespace {

using test::utf16_of;
using test::utf8_of;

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

// Each line of the text is one code point of the list between brackets;
// names the first that is not.
void expect_each_kept(const std::string& text, const std::vector<uint32_t>& cps, const char* what) {
    size_t at = 0;
    for (uint32_t cp : cps) {
        std::string line = "[" + utf8_of(cp) + "]\r\n";
        if (text.compare(at, line.size(), line) != 0) {
            ADD_FAILURE() << what << std::hex << " U+" << cp << ": "
                          << testing::PrintToString(text.substr(at, text.find("\r\n", at) + 2 - at));
            return;
        }
        at += line.size();
    }
    EXPECT_EQ(at, text.size()) << what << ": more lines than code points";
}

// UTF-8 output keeps every code point from U+00A0 on, whether the document
// holds it in UTF-8, in UTF-16 or as a reference: one document per block,
// each code point on a line of its own between brackets. Left out are the
// surrogate halves and the spaces that every output writes as a blank;
// unassigned code points are kept too.
TEST(CodePoints, UtfEightOutputKeepsEveryCodePoint) {
    options = Options{};
    options.output_code = CODE_UTF8;
    constexpr uint32_t BLOCK = 0x10000;
    for (uint32_t first = 0xA0; first <= 0x10FFFF; first = (first & ~(BLOCK - 1)) + BLOCK) {
        std::string refs, chars;
        std::vector<uint32_t> cps;
        uint32_t end = std::min<uint32_t>((first & ~(BLOCK - 1)) + BLOCK, 0x110000);
        for (uint32_t cp = first; cp < end; ++cp) {
            if ((cp >= 0xD800 && cp <= 0xDFFF) || codes::is_wide_space(cp)) continue;
            char ref[16];
            std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(cp));
            refs += "[" + std::string(ref) + "]<BR>";
            chars += "[" + utf8_of(cp) + "]<BR>";
            cps.push_back(cp);
        }
        CodeKind utf16 = (first >> 16) % 2 ? CODE_UNICODE_BE : CODE_UNICODE;
        expect_each_kept(text_of(CODE_UTF8, chars), cps, "UTF-8");
        expect_each_kept(text_of(CODE_UTF8, refs), cps, "reference");
        expect_each_kept(text_of(utf16, chars), cps, "UTF-16");
    }
    options = Options{};
}

}  // namespace
}  // namespace zemu
