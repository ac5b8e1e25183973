#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "codes/kept_char.h"
#include "codes/to_sjis.h"
#include "platform/stream.h"
#include "shared/options.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using namespace std::string_literals;

// Streams hold 64 KiB buffers: kept out of the stack.
platform::Stream pass1_input;
platform::Stream pass1_work;

// Work file 1 after pass 1 over the given input bytes. The input is left
// at its end and the work file somewhere else first, to show that both are
// rewound.
std::string convert(CodeKind code, const std::string& input, int64_t* work_end = nullptr) {
    int in = test::memory_file(input);
    int work = test::memory_file("");
    platform::attach(pass1_input, in, platform::StreamMode::RANDOM, "input");
    platform::attach(pass1_work, dup(work), platform::StreamMode::RANDOM, "work1");
    while (platform::get_byte(pass1_input) >= 0) {
    }
    platform::seek(pass1_work, 7);
    codes::to_sjis(code, pass1_input, pass1_work);
    if (work_end) *work_end = platform::tell(pass1_work);
    platform::close(pass1_input);
    platform::close(pass1_work);
    std::string out = test::file_bytes(work);
    ::close(work);
    return out;
}

struct Pass1Case {
    const char* what;
    std::string input;
    std::string sjis;
};

void run_cases(CodeKind code, const std::vector<Pass1Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(convert(code, c.input), c.sjis) << c.what;
}

TEST(JisToSjis, ArithmeticInsideAndOutsideTheJisRange) {
    struct {
        uint16_t jis, sjis;
    } cases[] = {
        {0x3021, 0x889F}, {0x2422, 0x82A0}, {0x2121, 0x8140}, {0x215F, 0x817E},
        {0x2160, 0x8180}, {0x5E7E, 0x9FFC}, {0x5F21, 0xE040}, {0x7E7E, 0xEFFC},
        // Below row 0x21 the row is halved towards minus infinity.
        {0x2021, 0x809F}, {0x0D0A, 0x7729}, {0x0000, 0x707D}, {0x7F7F, 0xF09F},
    };
    for (auto c : cases) EXPECT_EQ(codes::jis_to_sjis(c.jis), c.sjis) << std::hex << c.jis;
}

TEST(Pass1, StartDropsAUtf16MarkAndUnderUtf8AUtf8Mark) {
    for (int code = CODE_JIS; code <= CODE_UNICODE_BE; ++code) {
        auto kind = static_cast<CodeKind>(code);
        EXPECT_EQ(convert(kind, "\xFF\xFE"), "") << code;
        EXPECT_EQ(convert(kind, "\xFE\xFF"), "") << code;
        EXPECT_EQ(convert(kind, ""), "") << code;
    }
    run_cases(CODE_SJIS, {
        {"little-endian mark", "\xFF\xFE" "AB", "AB"},
        {"big-endian mark", "\xFE\xFF" "AB", "AB"},
        {"mark later on", "A\xFF\xFE", "A\xFF\xFE"},
        {"one byte", "\xFF", "\xFF"},
        {"not a mark", "\xFE\xFE", "\xFE\xFE"},
        {"UTF-8 mark stays", "\xEF\xBB\xBF" "A", "\xEF\xBB\xBF" "A"},
    });
    run_cases(CODE_UNICODE, {{"mark then text", "\xFF\xFE" "A\0"s, "A"}});
    run_cases(CODE_UNICODE_BE, {{"mark then text", "\xFE\xFF\0A"s, "A"}});
    run_cases(CODE_UTF8, {
        {"UTF-8 mark", "\xEF\xBB\xBF" "A", "A"},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", ""},
        {"UTF-8 mark later on is U+FEFF, which shows nothing", "A\xEF\xBB\xBF", "A"},
        {"part of a UTF-8 mark", "\xEF\xBB" "A", "?A"},
    });
}

TEST(Pass1, CodesOutsideTheRangeWriteNothing) {
    for (int code : {0, 7, -1}) EXPECT_EQ(convert(static_cast<CodeKind>(code), "ABC"), "") << code;
}

TEST(Pass1, WorkFileEndsAfterItsLastByte) {
    int64_t end = -1;
    EXPECT_EQ(convert(CODE_EUC, "A\xB0\xA1", &end), "A\x88\x9F");
    EXPECT_EQ(end, 3);
}

TEST(Pass1, SjisCopiesEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    run_cases(CODE_SJIS, {
        {"all byte values", all + all, all + all},
        {"line ends", "a\r\nb\rc\n", "a\r\nb\rc\n"},
    });
}

TEST(Pass1, JisModes) {
    run_cases(CODE_JIS, {
        {"two-byte then ASCII", "\x1B$B\x30\x21\x24\x22\x1B(BA", "\x88\x9F\x82\xA0" "A"},
        {"ESC $@", "\x1B$@\x30\x21\x1B(JA", "\x88\x9F" "A"},
        {"ESC (H ends two-byte mode", "\x1B$B\x30\x21\x1B(HA", "\x88\x9F" "A"},
        {"top bits dropped in a pair", "\x1B$B\xB0\xA1", "\x88\x9F"},
        {"katakana designation", "\x1B(I\x31\x1B(B", "\xB1"},
        {"katakana ends two-byte mode", "\x1B$B\x30\x21\x1B(I\x31\x32\x1B(B", "\x88\x9F\xB1\xB2"},
        {"katakana mode outside 0x21-0x5F", "\x1B(I\x20\x60\r\n\x5F", "\x20\x60\r\n\xDF"},
        {"two-byte designation ends katakana", "\x1B(I\x31\x1B$B\x30\x21", "\xB1\x88\x9F"},
        {"8-bit bytes pass with modes off", "\xA1\xDF\xFF\x80", "\xA1\xDF\xFF\x80"},
        {"odd byte at the end dropped", "\x1B$B\x30\x21\x30", "\x88\x9F"},
        {"line end inside two-byte mode", "\x1B$B\r\n", "\x77\x29"},
        {"ESC and SO taken as second bytes", "\x1B$B\x30\x1B\x30\x0E", "\x88\x99\x88\x8C"},
        {"SI outside a run starts a pair", "\x1B$B\x0F\x30", "\x78\x4F"},
        {"SI outside a run passes with modes off", "A\x0F" "B", "A\x0F" "B"},
    });
}

TEST(Pass1, JisShiftOutRuns) {
    run_cases(CODE_JIS, {
        {"run", "\x0E\x31\x0F", "\xB1"},
        {"line end inside a run", "\x0E\x31\r\n\x32\x0F", "\xB1\r\n\xB2"},
        {"other bytes unchanged", "\x0E\x20\x60\x0E\x1B\x0F", "\x20\x60\x0E\x1B"},
        {"run ended by the input", "\x0E\x31\x32", "\xB1\xB2"},
        {"two-byte mode goes on after a run", "\x1B$B\x0E\x31\x0F\x30\x21", "\xB1\x88\x9F"},
        {"katakana mode goes on after a run", "\x1B(I\x0E\x0F\x31", "\xB1"},
        {"modes off stay off", "\x0E\x0F\x31", "\x31"},
    });
}

TEST(Pass1, JisEscapes) {
    run_cases(CODE_JIS, {
        {"ESC K pushes its second byte back", "\x1BK\x30\x21\x1BHA", "\x88\x9F" "A"},
        {"ESC K then an escape", "\x1BK\x1B(BA", "A"},
        {"ESC K then a shift-out run", "\x1BK\x0E\x31\x0F\x30\x21", "\xB1\x88\x9F"},
        {"ESC K at the end", "\x1BK", ""},
        {"ESC K, first byte of a pair at the end", "\x1BK\x30", ""},
        {"ESC H writes its second byte undecoded", "\x1B$B\x1BH\x30" "A", "\x30" "A"},
        {"ESC H lets an ESC through", "\x1BH\x1B" "A", "\x1B" "A"},
        {"ESC H at the end", "A\x1BH", "A"},
        {"unrecognised escape", "\x1B\x28\x5A", "\x1B\x28\x5A"},
        {"unrecognised escape keeps the modes", "\x1B$B\x1B(Z\x30\x21", "\x1B(Z\x88\x9F"},
        {"lone ESC at the end", "A\x1B", "A\x1B"},
        {"ESC and one byte at the end", "\x1B$", "\x1B$"},
        {"ESC ( at the end", "\x1B(", "\x1B("},
        {"zero first byte ends the written escape", "\x1B\0AB"s, "\x1B" "B"},
        {"zero second byte ends the written escape", "\x1B" "A\0B"s, "\x1B" "AB"},
        {"ESC ESC", "\x1B\x1B$B", "\x1B\x1B$B"},
    });
}

// ESC K hands its second byte back even where that byte is the first of a
// new buffer load.
TEST(Pass1, JisPushBackAcrossBufferLoads) {
    for (size_t pad : {65532, 65533, 65534, 65535, 65536, 131070}) {
        std::string in(pad, 'a');
        in += "\x1BK\x30\x21\x1B(Bz";
        EXPECT_EQ(convert(CODE_JIS, in), std::string(pad, 'a') + "\x88\x9F" "z") << pad;
    }
}

TEST(Pass1, Euc) {
    run_cases(CODE_EUC, {
        {"pair", "\xB0\xA1\xA4\xA2", "\x88\x9F\x82\xA0"},
        {"ASCII and line ends", "A\r\n\x7F", "A\r\n\x7F"},
        {"single shift 2", "\x8E\xB1\x8E\xDF", "\xB1\xDF"},
        {"single shift 2 takes any byte", "\x8E\r", "\r"},
        {"second byte not tested", "\xB0\x0A", "\x88\x88"},
        {"byte 0x80 starts a pair", "\x80\x41", "\x70\xBF"},
        {"SS3 is an ordinary pair", "\x8F\xA2\xAF\xB0\xA1", "\x78\x41\x88\x4F"},
        {"lead at the end dropped", "A\xA4", "A"},
        {"SS2 at the end dropped", "A\x8E", "A"},
    });
}

// Long runs of pairs and of ASCII are converted a block at a time: every
// pair of bytes from 0x80 up must still give what the pair arithmetic
// gives, at every alignment against the blocks and across buffer loads.
TEST(Pass1, EucLongRunsMatchThePairArithmetic) {
    std::string input, expected;
    for (int b1 = 0x80; b1 <= 0xFF; ++b1) {
        if (b1 == 0x8E) continue;
        for (int b2 = 0x80; b2 <= 0xFF; ++b2) {
            input += static_cast<char>(b1);
            input += static_cast<char>(b2);
            codes::SjisCode s = codes::jis_to_sjis(static_cast<uint16_t>(((b1 & 0x7F) << 8) | (b2 & 0x7F)));
            expected += static_cast<char>(s >> 8);
            expected += static_cast<char>(s & 0xFF);
        }
        // ASCII of varying length between the rows shifts the alignment.
        std::string ascii(static_cast<size_t>(b1 % 37), static_cast<char>('a' + b1 % 26));
        input += ascii + "\x8E\xB1";
        expected += ascii + "\xB1";
    }
    EXPECT_EQ(convert(CODE_EUC, input), expected);
}

TEST(Pass1, Utf16) {
    run_cases(CODE_UNICODE, {
        {"ASCII and hiragana", "\x41\x00\x42\x30"s, "\x41\x82\xA0"},
        {"line ends", "\r\0\n\0"s, "\r\n"},
        {"U+0000", "\0\0"s, "?"},
        {"one-byte values", "\x61\xFF\xA5\x00\x7F\x00"s, "\xA1\x5C\x7F"},
        {"ideograph", "\x00\x4E"s, "\x88\xEA"},
    });
    run_cases(CODE_UNICODE_BE, {
        {"ASCII and hiragana", "\x00\x41\x30\x42"s, "\x41\x82\xA0"},
        {"U+0000", "\0\0"s, "?"},
        {"wave dash and its full-width look-alike", "\x30\x1C\xFF\x5E"s, "\x81\x60\x81\x60"},
    });
}

// A surrogate pair is one code point; a surrogate without its partner and
// an odd last byte are one "?" each. The same units in both byte orders.
TEST(Pass1, Utf16SurrogatesAndOddBytes) {
    struct {
        const char* what;
        std::vector<uint16_t> units;
        std::string odd_byte;  // a last byte on its own
        std::string sjis;
    } cases[] = {
        {"pair", {'A', 0xD83D, 0xDE00, 'B'}, "", "A?B"},
        {"pair of a character that shows nothing", {'A', 0xDB40, 0xDD00, 'B'}, "", "AB"},
        {"lone high surrogate", {0xD83D, 'A'}, "", "?A"},
        {"lone low surrogate", {0xDE00, 'A'}, "", "?A"},
        {"low before high", {0xDE00, 0xD83D, 'A'}, "", "??A"},
        {"high, then a pair", {0xD83D, 0xD83D, 0xDE00}, "", "??"},
        {"high surrogate at the end", {'A', 0xD83D}, "", "A?"},
        {"odd last byte", {'A'}, "B", "A?"},
        {"high surrogate, then an odd last byte", {'A', 0xD83D}, "B", "A??"},
    };
    for (const auto& c : cases) {
        std::string le, be;
        for (uint16_t u : c.units) {
            le += static_cast<char>(u & 0xFF), le += static_cast<char>(u >> 8);
            be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
        }
        EXPECT_EQ(convert(CODE_UNICODE, le + c.odd_byte), c.sjis) << c.what << " (little-endian)";
        EXPECT_EQ(convert(CODE_UNICODE_BE, be + c.odd_byte), c.sjis) << c.what << " (big-endian)";
    }
}

TEST(Pass1, Utf8) {
    run_cases(CODE_UTF8, {
        {"three-byte form", "\xE3\x81\x82", "\x82\xA0"},
        {"two-byte form", "\xC3\xA9", "e"},
        {"ASCII", "A\r\n\x7F", "A\r\n\x7F"},
        {"U+0000", "\0"s, "?"},
        {"half-width katakana", "\xEF\xBD\xB1", "\xB1"},
        {"user-defined area", "\xEE\x80\x80", "\xF0\x40"},
        {"U+0080, the lowest two-byte form", "\xC2\x80", "\x80"},
        {"U+0800, the lowest three-byte form", "\xE0\xA0\x80", "?"},
        {"U+D7FF, the last before the surrogates", "\xED\x9F\xBF", "?"},
        {"U+FFFF", "\xEF\xBF\xBF", "?"},
        {"four-byte form", "\xF0\x9F\x98\x80", "?"},
        {"U+10000, the lowest four-byte form", "\xF0\x90\x80\x80", "?"},
        {"U+10FFFF, the highest code point", "\xF4\x8F\xBF\xBF", "?"},
        {"four-byte form of a character that shows nothing", "A\xF3\xA0\x84\x80" "B", "AB"},
        {"best fit: wave dash, no-break space, zero-width space, en dash",
         "\xE3\x80\x9C\xC2\xA0\xE2\x80\x8B\xE2\x80\x93", "\x81\x60 -"},
    });
}

// Every maximal start of a well-formed sequence, and every byte that
// starts none, is one "?"; decoding goes on with the byte that did not
// fit, whatever it is. The cases that end before the input does.
const std::vector<Pass1Case> UTF8_ILL_FORMED = {
    {"lone continuation byte", "\x80" "A", "?A"},
    {"two continuation bytes", "\x80\xBF", "??"},
    {"overlong U+0000", "\xC0\x80", "??"},
    {"overlong two-byte form", "\xC1\x81", "??"},
    {"overlong three-byte form", "\xE0\x81\x81", "???"},
    {"overlong four-byte form", "\xF0\x8F\xBF\xBF", "????"},
    {"surrogate", "\xED\xA0\x80", "???"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    {"bytes that lead nothing", "\xF5\xF8\xFE\xFF" "A", "????A"},
    {"lead followed by ASCII", "\xC3<b>", "?<b>"},
    {"start of a three-byte form followed by ASCII", "\xE3\x81<", "?<"},
    {"start of a four-byte form followed by ASCII", "\xF0\x9F\x98" "A", "?A"},
    {"start of a form followed by a lead", "\xE3\xE3\x81\x82", "?\x82\xA0"},
    {"a mixed run", "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d", "a???b?c??d"},
};

TEST(Pass1, Utf8IllFormed) {
    run_cases(CODE_UTF8, UTF8_ILL_FORMED);
    run_cases(CODE_UTF8, {
        {"two-byte form cut by the end", "A\xC3", "A?"},
        {"three-byte form cut by the end", "A\xE3\x81", "A?"},
        {"four-byte form cut by the end", "A\xF0\x9F\x98", "A?"},
    });
}

// Long runs of text are decoded many bytes at a time: every ill-formed
// shape must give the same inside a long run, between ASCII and Japanese
// text of varying length, as on its own.
TEST(Pass1, Utf8IllFormedInsideLongRuns) {
    std::string input, expected;
    for (int round = 0; round < 40; ++round) {
        for (const Pass1Case& c : UTF8_ILL_FORMED) {
            std::string ascii(static_cast<size_t>(round % 19), 'x');
            std::string kana, kana_sjis;
            for (int k = 0; k < round % 7; ++k) kana += "\xE3\x81\x82", kana_sjis += "\x82\xA0";
            input += ascii + c.input + kana;
            expected += ascii + c.sjis + kana_sjis;
        }
    }
    EXPECT_TRUE(convert(CODE_UTF8, input) == expected);
}

// A sequence may straddle two loads of the input buffer, or be cut by the
// end of a long input; a byte that does not fit is read again from the
// new load. Only what follows the padding is compared.
TEST(Pass1, SequencesAcrossBufferLoads) {
    auto after = [](CodeKind code, const std::string& pad, const std::string& tail, size_t pad_out) {
        std::string out = convert(code, pad + tail);
        return out.compare(0, pad_out, std::string(pad_out, 'a')) == 0 ? out.substr(pad_out) : "(padding changed)";
    };
    for (size_t pad : {131068, 131069, 131070, 131071, 131072}) {
        std::string a(pad, 'a'), le;
        EXPECT_EQ(after(CODE_UTF8, a, "\xF0\x9F\x98" "A\xE3\x81\x82" "\xF0\x9F\x98\x80", pad), "?A\x82\xA0?") << pad;
        EXPECT_EQ(after(CODE_UTF8, a, "\xE3\x81", pad), "?") << pad;
        for (size_t i = 0; i < pad / 2; ++i) le += "a\0"s;
        EXPECT_EQ(after(CODE_UNICODE, le, "\x3D\xD8" "B\0" "\x3D\xD8\x00\xDE" "\x3D\xD8" "C"s, pad / 2), "?B???") << pad;
    }
}

// Text in pieces of every shape the bulk decoders meet, chosen at random
// from a fixed seed: ASCII runs of any length, well-formed characters of
// the code, broken ones, and single shifts, so that every piece lands at
// every offset of a sixteen-byte block and across buffer loads. The one
// decoder that works a byte at a time (text_to_sjis, which never takes
// bytes in bulk) says what the whole document must give.
std::string mixed_text(CodeKind code, uint32_t seed, size_t size) {
    static const char* const EUC_PIECES[] = {"\xA4\xA2", "\xB0\xA1", "\x8E\xB1", "\x8E", "\xA4", "\x8F\xA2\xAF",
                                             "\x80\x41", "\xFF\xFE", "\xA4\r", "\xA1\xA1\xA1"};
    static const char* const UTF8_PIECES[] = {"\xE3\x81\x82", "\xE4\xB8\x80", "\xC3\xA9", "\xEF\xBD\xB1",
                                              "\xED\xA0\x80", "\xE0\x80\x80", "\xE3\x81", "\xC3", "\x80",
                                              "\xF0\x9F\x98\x80", "\xE2\x80\x94", "\xEF\xBF\xBD", "\xC2\xA0"};
    uint32_t x = seed;
    auto next = [&x]() { return x = x * 1103515245u + 12345u, x >> 16; };
    std::string text = "a";
    while (text.size() < size) {
        uint32_t r = next();
        if (r % 4 == 0) {
            text.append(1 + next() % 20, static_cast<char>('a' + next() % 26));
        } else if (code == CODE_EUC) {
            text += EUC_PIECES[next() % 10 < 7 ? next() % 2 : next() % 10];
        } else {
            text += UTF8_PIECES[next() % 13 < 8 ? next() % 3 : next() % 13];
        }
    }
    return text;
}

TEST(Pass1, BulkDecodingAgreesWithByteWiseDecoding) {
    for (CodeKind code : {CODE_EUC, CODE_UTF8}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            std::string text = mixed_text(code, seed, 300000);
            std::string expected(text.size() * 2, '\0');
            expected.resize(codes::text_to_sjis(code, text, expected.data(), expected.size()));
            EXPECT_TRUE(convert(code, text) == expected) << "code " << code << ", seed " << seed;
            // For UTF-8 output, where a character counts no more bytes
            // than it takes in the input, so that none is left out.
            options.output_code = CODE_UTF8;
            std::string kept(text.size() * codes::KEPT_GROWTH, '\0');
            kept.resize(codes::text_to_sjis_kept(code, text, kept.data(), text.size()));
            EXPECT_TRUE(convert(code, text) == kept) << "UTF-8 output, code " << code << ", seed " << seed;
            options = Options{};
        }
    }
}

// For UTF-8 output a character code page 932 has no own form for becomes
// a kept character (codes/kept_char.h), and a byte 0xFD of Shift_JIS,
// EUC-JP or JIS text, which is no character, becomes 0xFE, so that no
// text holds what looks like one.
TEST(Pass1, ForUtf8Output) {
    options.output_code = CODE_UTF8;
    const std::string kept_e = "\xFD\xA0\xA0\xA3\xC9", kept_smile = "\xFD\xA0\xBF\xB8\xA0";
    run_cases(CODE_UTF8, {
        {"own characters", "A\xE3\x81\x82\xEF\xBD\x9E", "A\x82\xA0\x81\x60"},
        {"kept characters", "\xC3\xA9\xF0\x9F\x98\x80", kept_e + kept_smile},
        {"among own ones, in bulk", "\xE3\x81\x82\xC3\xA9\xE3\x81\x82x", "\x82\xA0" + kept_e + "\x82\xA0x"},
        {"a replacement character of the text", "\xEF\xBF\xBD", "\xFD\xA0\xAF\xDF\xDD"},
        {"a space", "\xC2\xA0", " "},
        {"ill-formed bytes", "\xC3" "a\xED\xA0\x80", "?a???"},
        {"controls", "\xC2\x80\xC2\x85", "\x80?"},
        {"a mark at the start is dropped", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xFD\xA0\xAF\xDB\xDF"},
    });
    run_cases(CODE_UNICODE, {
        {"a surrogate pair", "\x3D\xD8\x00\xDE"s, kept_smile},
        {"a surrogate without its partner", "\x3D\xD8" "a\0"s, "?a"},
        {"an odd last byte", "a\0b"s, "a?"},
    });
    run_cases(CODE_UNICODE_BE, {{"a surrogate pair", "\xD8\x3D\xDE\x00"s, kept_smile}});
    run_cases(CODE_SJIS, {{"0xFD", "\x82\xA0\xFD\xA0\xA0\xA3\xC9\xFD", "\x82\xA0\xFE\xA0\xA0\xA3\xC9\xFE"}});
    run_cases(CODE_EUC, {
        {"0xFD after a single shift", "\x8E\xFD", "\xFE"},
        {"0xFD from the pair arithmetic", "\xB0\xFF", "\x88\xFE"},
    });
    run_cases(CODE_JIS, {{"0xFD outside two-byte mode", "\xFD\x1B$B\x30\x7F", "\xFE\x88\xFE"}});
    std::string long_sjis(200000, 'a');
    long_sjis[131071] = '\xFD';
    long_sjis[131072] = '\xFD';
    std::string long_kept = long_sjis;
    long_kept[131071] = long_kept[131072] = '\xFE';
    EXPECT_TRUE(convert(CODE_SJIS, long_sjis) == long_kept);
    options = Options{};
    run_cases(CODE_SJIS, {{"0xFD stays for Shift_JIS output", "\xFD", "\xFD"}});
    run_cases(CODE_UTF8, {{"and U+00E9 is e", "\xC3\xA9", "e"}});
}

TEST(Pass1, KeptCharactersAcrossBufferLoads) {
    options.output_code = CODE_UTF8;
    for (size_t pad : {131068, 131069, 131070, 131071, 131072}) {
        std::string out = convert(CODE_UTF8, std::string(pad, 'a') + "\xF0\x9F\x98\x80\xC3\xA9" "b");
        EXPECT_EQ(out.substr(pad), "\xFD\xA0\xBF\xB8\xA0\xFD\xA0\xA0\xA3\xC9" "b") << pad;
    }
    options = Options{};
}

}  // namespace
}  // namespace zemu
