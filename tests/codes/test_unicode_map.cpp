#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "codes/unicode_map.h"

namespace zemu::codes {
namespace {

// The bytes a code point comes out as.
std::string written(uint16_t cp) {
    std::string out;
    emit_sjis_value(unicode_to_sjis(cp), [&](uint8_t b) { out.push_back(static_cast<char>(b)); });
    return out;
}

struct MapCase {
    uint16_t cp;
    std::string bytes;
};

void expect_written(const MapCase* begin, const MapCase* end) {
    for (const MapCase* c = begin; c != end; ++c)
        EXPECT_EQ(written(c->cp), c->bytes) << std::hex << "U+" << c->cp;
}

TEST(UnicodeMap, SingleBytes) {
    const MapCase cases[] = {
        {0x0041, "A"},          {0x000D, "\r"},         {0x000A, "\n"},
        {0x007F, "\x7F"},       {0x005C, "\x5C"},       {0x007E, "\x7E"},
        {0x0080, "\x80"},       {0xF8F0, "\xA0"},       {0xF8F1, "\xFD"},
        {0xF8F2, "\xFE"},       {0xF8F3, "\xFF"},       {0xFF61, "\xA1"},
        {0xFF9F, "\xDF"},
    };
    expect_written(std::begin(cases), std::end(cases));
}

TEST(UnicodeMap, NoCharacterIsOneQuestionMark) {
    const MapCase cases[] = {
        {0x0000, "?"}, {0x00A0, "?"}, {0x00A4, "?"}, {0x0081, "?"}, {0x009F, "?"},
        {0x301C, "?"}, {0x2014, "?"}, {0x2016, "?"}, {0x2212, "?"}, {0x203E, "?"},
        {0xFF00, "?"}, {0xFFFD, "?"}, {0xFFFF, "?"}, {0x9FA6, "?"}, {0x0390, "?"},
        {0x33CF, "?"}, {0x20AC, "?"}, {0x0457, "?"}, {0x9FA7, "?"}, {0xFA2F, "?"},
    };
    expect_written(std::begin(cases), std::end(cases));
}

// A code point no table covers has no character, as one its table leaves
// empty, up to the last code point and beyond.
TEST(UnicodeMap, OutsideEveryRangeIsNoCharacter) {
    for (uint32_t cp : {0x0100u, 0x0458u, 0x200Fu, 0xFEFFu, 0xD800u, 0xDFFFu, 0x038Fu, 0x2670u,
                        0x2FFFu, 0x33D0u, 0x4DFFu, 0x9FA8u, 0xE758u, 0xF8EFu, 0xFA30u, 0x10000u,
                        0x1F600u, 0x10FF00u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu})
        EXPECT_EQ(unicode_to_sjis(cp), 0) << std::hex << "U+" << cp;
    // Pass 1 takes three-byte forms in bulk whatever their second byte and
    // leaves a surrogate to the byte-wise decoder because it has no character.
    for (uint32_t cp = 0xD800; cp <= 0xDFFF; ++cp) EXPECT_EQ(unicode_to_sjis(cp), 0) << std::hex << "U+" << cp;
}

// The codes that differ from a plain JIS mapping, and the choice among
// duplicate codes: JIS X 0208, then NEC special, then IBM extension, never
// the NEC-selected copies.
TEST(UnicodeMap, CodePage932Choices) {
    const MapCase cases[] = {
        {0x3042, "\x82\xA0"}, {0x4E00, "\x88\xEA"}, {0x2015, "\x81\x5C"},
        {0xFF5E, "\x81\x60"}, {0x2225, "\x81\x61"}, {0xFF0D, "\x81\x7C"},
        {0xFFE0, "\x81\x91"}, {0xFFE1, "\x81\x92"}, {0xFFE2, "\x81\xCA"},
        {0x00D7, "\x81\x7E"}, {0x00F7, "\x81\x80"}, {0x2252, "\x81\xE0"},
        {0x221A, "\x81\xE3"}, {0x2160, "\x87\x54"}, {0x2116, "\x87\x82"},
        {0x3231, "\x87\x8A"}, {0x2235, "\x81\xE6"}, {0x2170, "\xFA\x40"},
        {0x2179, "\xFA\x49"}, {0xFF02, "\xFA\x57"}, {0xFF07, "\xFA\x56"},
        {0xFFE4, "\xFA\x55"}, {0xF929, "\xFA\xE0"}, {0xFA2D, "\xFC\x49"},
        {0x7E8A, "\xFA\x5C"}, {0x03B1, "\x83\xBF"}, {0x266F, "\x81\xF2"},
    };
    expect_written(std::begin(cases), std::end(cases));
}

TEST(UnicodeMap, UserDefinedArea) {
    const MapCase cases[] = {
        {0xE000, "\xF0\x40"}, {0xE03E, "\xF0\x7E"}, {0xE03F, "\xF0\x80"},
        {0xE0BB, "\xF0\xFC"}, {0xE0BC, "\xF1\x40"}, {0xE757, "\xF9\xFC"},
    };
    expect_written(std::begin(cases), std::end(cases));
}

TEST(UnicodeMap, Substitutes) {
    const MapCase cases[] = {
        {0x00A1, "!"},        {0x00A2, "\x81\x91"}, {0x00A3, "\x81\x92"},
        {0x00A5, "\x5C"},     {0x00A6, "|"},        {0x00A9, "c"},
        {0x00AB, "\x81\xE1"}, {0x00AC, "\x81\xCA"}, {0x00AD, "-"},
        {0x00AE, "R"},        {0x00AF, "\x81\x50"}, {0x00B5, "\x83\xCA"},
        {0x00B7, "\x81\x45"}, {0x00B8, "\x81\x43"}, {0x00BB, "\x81\xE2"},
        {0x00C6, "A"},        {0x00D8, "O"},        {0x00DF, "s"},
        {0x00E9, "e"},        {0x00FE, "t"},        {0x00FF, "y"},
        {0x3094, "\x83\x94"},
    };
    expect_written(std::begin(cases), std::end(cases));
}

// The last code point of each range is read from its table, and each table
// holds exactly the characters it should.
TEST(UnicodeMap, RangesAndTheirCharacters) {
    struct Range {
        uint16_t first, last;
        int with_character;
    };
    const Range ranges[] = {
        {0x0000, 0x00FF, 218}, {0x0390, 0x0457, 114}, {0x2010, 0x266F, 152},
        {0x3000, 0x33CF, 237}, {0x4E00, 0x9FA7, 6682}, {0xE000, 0xE757, 1880},
        {0xF8F0, 0xFA2F, 38},  {0xFF00, 0xFFFF, 163},
    };
    for (const Range& r : ranges) {
        int n = 0;
        for (uint32_t cp = r.first; cp <= r.last; ++cp) {
            if (unicode_to_sjis(cp)) ++n;
        }
        EXPECT_EQ(n, r.with_character) << std::hex << "U+" << r.first;
    }
}

}  // namespace
}  // namespace zemu::codes
