// What a code point is written as: the code page 932 table's character,
// else the best fit, else one "?"; nothing for an invisible character. For
// UTF-8 output: the code point's own character, else a blank for a space,
// else "?" for what is no character, else a kept character.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codes/best_fit.h"

namespace zemu::codes {
namespace {

std::string written(uint32_t cp) {
    std::string out;
    emit_code_point(cp, [&](uint8_t b) { out.push_back(static_cast<char>(b)); });
    return out;
}

std::string written_for_utf8(uint32_t cp) {
    std::string out;
    emit_code_point<true>(cp, [&](uint8_t b) { out.push_back(static_cast<char>(b)); });
    return out;
}

struct Group {
    const char* what;
    std::vector<uint32_t> code_points;
    std::string bytes;  // what each of them writes
};

// Each group holds only code points the table leaves without a character:
// the best fit never overrides the table.
TEST(CodePoint, BestFitGroups) {
    const Group groups[] = {
        {"spaces", {0x00A0, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                    0x2009, 0x200A, 0x202F, 0x205F}, " "},
        {"invisibles", {0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x2060, 0xFEFF, 0xFE00, 0xFE07,
                        0xFE0F, 0xE0100, 0xE0150, 0xE01EF}, ""},
        {"dashes", {0x2011, 0x2012, 0x2013, 0x2043}, "-"},
        {"wave dash", {0x301C}, "\x81\x60"},
        {"double vertical line", {0x2016}, "\x81\x61"},
        {"minus sign", {0x2212}, "\x81\x7C"},
        {"em dash", {0x2014}, "\x81\x5C"},
    };
    for (const Group& g : groups) {
        for (uint32_t cp : g.code_points) {
            EXPECT_EQ(unicode_to_sjis(cp), 0) << g.what << std::hex << " U+" << cp;
            EXPECT_EQ(written(cp), g.bytes) << g.what << std::hex << " U+" << cp;
        }
    }
}

// Around every group, and for code points with no fit at all: the table's
// character where it has one, else a single "?".
TEST(CodePoint, NeighboursOfTheGroups) {
    const struct {
        uint32_t cp;
        std::string bytes;
    } cases[] = {
        {0x009F, "?"},        {0x00A1, "!"},        {0x1FFF, "?"},        {0x2010, "\x81\x5D"},
        {0x2015, "\x81\x5C"}, {0x2017, "?"},        {0x2030, "\x81\xF1"}, {0x2044, "?"},
        {0x205E, "?"},        {0x2061, "?"},        {0x2211, "\x87\x94"}, {0x301D, "\x87\x80"},
        {0xFDFF, "?"},        {0xFE10, "?"},        {0xFEFE, "?"},        {0xFF5E, "\x81\x60"},
        {0xFFFD, "?"},        {0xFFFF, "?"},        {0x10000, "?"},       {0x1F600, "?"},
        {0xE00FF, "?"},       {0xE01F0, "?"},       {0x10FFFF, "?"},      {0x0000, "?"},
        {NO_CHARACTER, "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.cp), c.bytes) << std::hex << "U+" << c.cp;
}

TEST(CodePoint, ForUtf8Output) {
    const struct {
        const char* what;
        uint32_t cp;
        std::string bytes;
    } cases[] = {
        {"ASCII", 0x41, "A"},
        {"a JIS X 0208 character", 0x3042, "\x82\xA0"},
        {"code page 932's own spelling", 0xFF5E, "\x81\x60"},
        {"Latin-1 with a code", 0x00A7, "\x81\x98"},
        {"half-width katakana", 0xFF71, "\xB1"},
        {"a user-defined character", 0xE000, "\xF0\x40"},
        {"a substitute of the table", 0x00E9, "\xFD\xA0\xA0\xA3\xC9"},
        {"the yen sign, which Shift_JIS writes as 0x5C", 0x00A5, "\xFD\xA0\xA0\xA2\xC5"},
        {"the table's other substitute", 0x3094, "\xFD\xA0\xA3\xA2\xB4"},
        {"a best fit", 0x301C, "\xFD\xA0\xA3\xA0\xBC"},
        {"a dash", 0x2013, "\xFD\xA0\xA2\xA0\xB3"},
        {"an invisible character", 0x200B, "\xFD\xA0\xA2\xA0\xAB"},
        {"the soft hyphen", 0x00AD, "\xFD\xA0\xA0\xA2\xCD"},
        {"a private-use single byte", 0xF8F0, "\xFD\xA0\xAF\xC3\xD0"},
        {"beyond the tables", 0x1F600, "\xFD\xA0\xBF\xB8\xA0"},
        {"the last code point", 0x10FFFF, "\xFD\xA4\xAF\xDF\xDF"},
        {"the replacement character", 0xFFFD, "\xFD\xA0\xAF\xDF\xDD"},
        {"spaces", 0x00A0, " "},
        {"more spaces", 0x205F, " "},
        {"the ideographic space is a character", 0x3000, "\x81\x40"},
        {"U+0080 keeps its byte", 0x0080, "\x80"},
        {"controls without a byte", 0x0085, "?"},
        {"U+0000", 0x0000, "?"},
        {"no character", NO_CHARACTER, "?"},
        {"a surrogate half", 0xD800, "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(written_for_utf8(c.cp), c.bytes) << c.what;
}

}  // namespace
}  // namespace zemu::codes
