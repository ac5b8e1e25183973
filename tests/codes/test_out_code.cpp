// Shift_JIS lines in each output code: the exact bytes per kind of
// character, the substitutes, ISO-2022-JP escapes, lines handed over in
// pieces, and the stream writer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "codes/out_code.h"
#include "codes/to_sjis.h"
#include "support/render_doc.h"

namespace zemu::codes {
namespace {

// One piece through out_code_convert, into exactly the room it may take,
// so that the sanitizer sees a store beyond it.
std::string piece_in(OutCodeState& st, const std::string& sjis, size_t from, size_t n) {
    std::vector<uint8_t> out(out_code_room(n));
    size_t k = out_code_convert(st, reinterpret_cast<const uint8_t*>(sjis.data()) + from, n, out.data());
    EXPECT_LE(k, out.size());
    return std::string(reinterpret_cast<const char*>(out.data()), k);
}

std::string end_of(OutCodeState& st) {
    std::vector<uint8_t> out(OUT_CODE_END_MAX);
    size_t k = out_code_end(st, out.data());
    EXPECT_EQ(st.shift, JIS_ASCII);
    EXPECT_EQ(st.lead, 0);
    return std::string(reinterpret_cast<const char*>(out.data()), k);
}

// One line through out_code_convert and out_code_end.
std::string line_in(CodeKind code, const std::string& sjis) {
    OutCodeState st;
    st.code = code;
    std::string text = piece_in(st, sjis, 0, sjis.size());
    return text + end_of(st);
}

const std::string ESC_KANJI = "\x1B$B", ESC_KANA = "\x1B(I", ESC_ASCII = "\x1B(B";

struct CodeCase {
    const char* name;
    std::string sjis;
    std::string utf8, euc, jis;
};

const std::vector<CodeCase> CASES = {
    {"ascii", "Ab 1~\\\t\r", "Ab 1~\\\t\r", "Ab 1~\\\t\r", "Ab 1~\\\t\r"},
    {"hiragana", "\x82\xA0", "\xE3\x81\x82", "\xA4\xA2", ESC_KANJI + "\x24\x22" + ESC_ASCII},
    {"kanji", "\x88\x9F", "\xE4\xBA\x9C", "\xB0\xA1", ESC_KANJI + "\x30\x21" + ESC_ASCII},
    {"row 1 in code page 932 spelling", "\x81\x5C\x81\x60\x81\x61\x81\x7C",
     "\xE2\x80\x95\xEF\xBD\x9E\xE2\x88\xA5\xEF\xBC\x8D", "\xA1\xBD\xA1\xC1\xA1\xC2\xA1\xDD",
     ESC_KANJI + "\x21\x3D\x21\x41\x21\x42\x21\x5D" + ESC_ASCII},
    {"Latin-1 in two bytes", "\x81\x7E", "\xC3\x97", "\xA1\xDF", ESC_KANJI + "\x21\x5F" + ESC_ASCII},
    {"half-width katakana", "\xB1\xDF\xA1", "\xEF\xBD\xB1\xEF\xBE\x9F\xEF\xBD\xA1", "\x8E\xB1\x8E\xDF\x8E\xA1",
     ESC_KANA + "\x31\x5F\x21" + ESC_ASCII},
    {"NEC row 13", "\x87\x40", "\xE2\x91\xA0", "\xAD\xA1", ESC_KANJI + "\x2D\x21" + ESC_ASCII},
    {"IBM extension", "\xFA\x40", "\xE2\x85\xB0", "\xA1\xA9", ESC_KANJI + "\x21\x29" + ESC_ASCII},
    {"NEC-selected IBM extension", "\xED\x40", "\xE7\xBA\x8A", "\xF9\xA1", ESC_KANJI + "\x79\x21" + ESC_ASCII},
    {"user-defined area", "\xF0\x40\xF9\xFC", "\xEE\x80\x80\xEE\x9D\x97", "\xA1\xA9\xA1\xA9",
     ESC_KANJI + "\x21\x29\x21\x29" + ESC_ASCII},
    {"two bytes code page 932 does not decode", "\x85\x40", "\xEF\xBC\x9F", "\xA9\xA1",
     ESC_KANJI + "\x29\x21" + ESC_ASCII},
    {"edges of the JIS rows", "\x9F\xFC\xE0\x40\xEF\xFC", "\xE6\xBB\x8C\xE6\xBC\xBE\xEF\xBC\x9F",
     "\xDE\xFE\xDF\xA1\xFE\xFE", ESC_KANJI + "\x5E\x7E\x5F\x21\x7E\x7E" + ESC_ASCII},
    {"stray bytes", "\x80\xA0\xFD\xFE\xFF", "?????", "?????", "?????"},
    {"a lead before a byte that cannot follow it", "\x82 \x82\x7F", "? ?\x7F", "? ?\x7F", "? ?\x7F"},
    {"a lead at the line end", "A\x82", "A?", "A?", "A?"},
    {"a lead at the line end after kanji", "\x82\xA0\x82", "\xE3\x81\x82?", "\xA4\xA2?",
     ESC_KANJI + "\x24\x22" + ESC_ASCII + "?"},
    {"no escape that changes nothing", "\x82\xA0\x82\xA2 \xB1\xB2\x82\xA0", "\xE3\x81\x82\xE3\x81\x84 \xEF\xBD\xB1\xEF\xBD\xB2\xE3\x81\x82",
     "\xA4\xA2\xA4\xA4 \x8E\xB1\x8E\xB2\xA4\xA2",
     ESC_KANJI + "\x24\x22\x24\x24" + ESC_ASCII + " " + ESC_KANA + "\x31\x32" + ESC_KANJI + "\x24\x22" + ESC_ASCII},
    {"a stray byte among kanji goes back to ASCII", "\x82\xA0\x80\x82\xA0", "\xE3\x81\x82?\xE3\x81\x82",
     "\xA4\xA2?\xA4\xA2", ESC_KANJI + "\x24\x22" + ESC_ASCII + "?" + ESC_KANJI + "\x24\x22" + ESC_ASCII},
    {"kept characters, which only UTF-8 writes", "\xFD\xA0\xA0\xA3\xC9\xFD\xA0\xBF\xB8\xA0", "\xC3\xA9\xF0\x9F\x98\x80",
     "???\x8E\xA3\x8E\xC9??\x8E\xBF\x8E\xB8?", "???" + ESC_KANA + "\x23\x49" + ESC_ASCII + "??" + ESC_KANA + "\x3F\x38" + ESC_ASCII + "?"},
    {"the start of a kept character that is none", "\xFD\xA1\xA2 x", "?\xEF\xBD\xA1\xEF\xBD\xA2 x",
     "?\x8E\xA1\x8E\xA2 x", "?" + ESC_KANA + "\x21\x22" + ESC_ASCII + " x"},
    {"digits beyond every code point", "\xFD\xA4\xB0\xA0\xA0", "?\xEF\xBD\xA4\xEF\xBD\xB0??", "?\x8E\xA4\x8E\xB0??",
     "?" + ESC_KANA + "\x24\x30" + ESC_ASCII + "??"},
    {"a kept character after a lead byte", "\x82\xFD\xA0\xA0\xA3\xC9", "?\xC3\xA9", "????\x8E\xA3\x8E\xC9",
     "????" + ESC_KANA + "\x23\x49" + ESC_ASCII},
    {"a kept character cut off by the line end", "a\xFD\xA0\xA0", "a???", "a???", "a???"},
    {"empty", "", "", "", ""},
};

TEST(OutCode, EachCharacterInEachCode) {
    for (const CodeCase& c : CASES) {
        EXPECT_EQ(line_in(CODE_SJIS, c.sjis), c.sjis) << c.name;
        EXPECT_EQ(line_in(CODE_UTF8, c.sjis), c.utf8) << c.name;
        EXPECT_EQ(line_in(CODE_EUC, c.sjis), c.euc) << c.name;
        EXPECT_EQ(line_in(CODE_JIS, c.sjis), c.jis) << c.name;
    }
}

// A line may reach the converter in pieces that part a lead from its
// second byte; the result is the one of the whole line.
TEST(OutCode, PiecesGiveWhatTheWholeLineGives) {
    std::string all;
    for (const CodeCase& c : CASES) all += c.sjis;
    all += std::string(40, 'a') + "\xB1" + std::string(17, 'b') + "\x82\xA0";
    for (CodeKind code : {CODE_UTF8, CODE_EUC, CODE_JIS}) {
        std::string whole = line_in(code, all);
        for (size_t cut = 0; cut <= all.size(); ++cut) {
            OutCodeState st;
            st.code = code;
            std::string text = piece_in(st, all, 0, cut);
            text += piece_in(st, all, cut, 0);
            text += piece_in(st, all, cut, all.size() - cut);
            ASSERT_EQ(text + end_of(st), whole) << "code " << code << " cut at " << cut;
        }
    }
}

// The worst a piece can grow: a lead waiting from the piece before that
// turns out to stand alone, and each byte after it, each after an escape;
// and in UTF-8 the start of a kept character in the piece before that
// turns out to be none, its mark and three digits, each a half-width
// katakana.
TEST(OutCode, RoomCoversTheLargestGrowth) {
    uint8_t out[64];
    OutCodeState st;
    st.code = CODE_JIS;
    const uint8_t first[] = {0xB1, 0x82};
    const uint8_t worst[] = {0x20, 0xB1, 0x20, 0xB1};
    out_code_convert(st, first, 2, out);
    EXPECT_EQ(out_code_convert(st, worst, 4, out), OUT_CODE_GROWTH * 4 + 1);
    EXPECT_LE(OUT_CODE_GROWTH * 4 + 1, out_code_room(4));

    OutCodeState utf8;
    utf8.code = CODE_UTF8;
    const uint8_t kept_start[] = {0xB1, 0xFD, 0xA1, 0xA2, 0xA3};
    const uint8_t no_digit[] = {' '};
    out_code_convert(utf8, kept_start, 5, out);
    EXPECT_EQ(out_code_convert(utf8, no_digit, 1, out), OUT_CODE_CARRY + 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), OUT_CODE_CARRY + 1), "?\uFF61\uFF62\uFF63 ");
    EXPECT_LE(OUT_CODE_CARRY + 1, out_code_room(1));
}

// Every two-byte character with a JIS code becomes two EUC-JP bytes of
// rows and cells 1-94, which the input side's arithmetic turns back into it.
TEST(OutCode, EucIsTheInverseOfTheJisArithmetic) {
    for (int lead = 0x81; lead <= 0xEF; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int second = 0x40; second <= 0xFC; ++second) {
            if (second == 0x7F) continue;
            std::string euc = line_in(CODE_EUC, {static_cast<char>(lead), static_cast<char>(second)});
            ASSERT_EQ(euc.size(), 2u);
            for (char e : euc) ASSERT_TRUE(static_cast<uint8_t>(e) >= 0xA1 && static_cast<uint8_t>(e) <= 0xFE)
                << std::hex << lead << " " << second;
            uint16_t back = jis_to_sjis(static_cast<uint16_t>(((euc[0] & 0x7F) << 8) | (euc[1] & 0x7F)));
            ASSERT_EQ(back, (lead << 8) | second) << std::hex << lead << " " << second;
        }
    }
}

// A line longer than the stream's buffer, with a two-byte character at
// every offset, written in pieces: the same as converting it whole.
TEST(OutCode, StreamWriterMatchesTheBufferConversion) {
    std::string line;
    while (line.size() < 3 * platform::STREAM_BUF_SIZE) line += "a\x82\xA0\xB1";
    for (CodeKind code : {CODE_SJIS, CODE_UTF8, CODE_EUC, CODE_JIS}) {
        int fd = test::memory_file("");
        platform::Stream* s = new platform::Stream;
        platform::attach(*s, dup(fd), platform::StreamMode::APPEND, "out");
        OutCodeState st;
        st.code = code;
        const uint8_t* in = reinterpret_cast<const uint8_t*>(line.data());
        out_code_write(st, *s, in, 5);
        out_code_write(st, *s, in + 5, line.size() - 5);
        out_code_write_end(st, *s);
        platform::close(*s);
        delete s;
        EXPECT_TRUE(test::file_bytes(fd) == line_in(code, line)) << "code " << code;
        close(fd);
    }
}


// The console's conversion works each character out as it comes; it must
// give the bytes of the tables, for every pair and every single byte.
TEST(OutCode, ShortTextsGiveTheBytesOfTheTables) {
    std::string text;
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int second = 0x30; second <= 0xFF; ++second) {
            text += static_cast<char>(lead);
            text += static_cast<char>(second);
            text += 'a';
        }
    for (int b = 0; b < 256; ++b) text += static_cast<char>(b);
    const uint8_t* in = reinterpret_cast<const uint8_t*>(text.data());
    for (CodeKind code : {CODE_UTF8, CODE_EUC, CODE_JIS}) {
        std::vector<uint8_t> by_table(out_code_room(text.size())), by_char(out_code_room(text.size()));
        OutCodeState a{code}, b{code};
        size_t n = out_code_convert(a, in, text.size(), by_table.data());
        size_t m = out_code_convert_short(b, in, text.size(), by_char.data());
        ASSERT_EQ(n, m) << code;
        EXPECT_EQ(0, std::memcmp(by_table.data(), by_char.data(), n)) << code;
        EXPECT_EQ(a.shift, b.shift);
        EXPECT_EQ(a.lead, b.lead);
    }
}

// Long texts go through whole blocks where the processor has the wide
// instructions: random texts of every length up to a few blocks, cut into
// pieces at random, with leads before bytes that cannot follow them, leads
// at block ends, stray bytes and all-ASCII stretches, must give the bytes
// of the character-by-character conversion.
TEST(OutCode, BlocksGiveTheBytesOfTheCharacterLoop) {
    uint32_t x = 2463534242u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    const uint8_t kinds[][2] = {{0x82, 0xA0}, {0x88, 0x9F}, {0xEA, 0xA4}, {0xFA, 0x40}, {0xF0, 0x9F}, {0x81, 0x7F},
                                {0x9F, 0x0D}, {0xE0, 0xFD}, {0x81, 0x81}, {0xB1, 0}, {0x80, 0}, {0xA0, 0},
                                {0xFD, 0}, {0xFF, 0}, {'a', 0}, {' ', 0}, {'\n', 0}};
    // Kept characters (and the starts of some that are none), in UTF-8 only.
    const char* const kept[] = {"\xFD\xA0\xA0\xA3\xC9", "\xFD\xA0\xBF\xB8\xA0", "\xFD\xA4\x8F\xBF\xBF", "\xFD\xA1\xA2"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        size_t length = next() % 400;
        bool plain = next() % 4 == 0;
        while (text.size() < length) {
            if (!plain && next() % 8 == 0) {
                text += kept[next() % 4];
                continue;
            }
            const uint8_t* k = kinds[plain ? 14 + next() % 3 : next() % (sizeof kinds / sizeof kinds[0])];
            text += static_cast<char>(k[0]);
            if (k[1]) text += static_cast<char>(k[1]);
            if (next() % 50 == 0) plain = !plain;
        }
        for (CodeKind code : {CODE_UTF8, CODE_EUC}) {
            OutCodeState by_char{code};
            std::vector<uint8_t> expected(out_code_room(text.size()) + OUT_CODE_END_MAX);
            const uint8_t* in = reinterpret_cast<const uint8_t*>(text.data());
            size_t n = out_code_convert_short(by_char, in, text.size(), expected.data());
            n += out_code_end(by_char, expected.data() + n);
            OutCodeState st{code};
            std::string got;
            for (size_t from = 0; from < text.size();) {
                size_t piece = next() % 3 == 0 ? text.size() - from : 1 + next() % (text.size() - from);
                got += piece_in(st, text, from, piece);
                from += piece;
            }
            got += end_of(st);
            ASSERT_EQ(got, std::string(reinterpret_cast<const char*>(expected.data()), n))
                << "code " << code << " round " << round;
        }
    }
}

}  // namespace
}  // namespace zemu::codes
