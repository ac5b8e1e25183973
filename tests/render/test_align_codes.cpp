// Pass 3 in each output code and with each line end: escapes closed before
// every line end and at the end, substitutes that keep centred and
// right-aligned lines in place, and CR bytes of the text under /N0.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/options.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using test::align_only;
using test::C;
using test::L;
using test::R;

// The three JIS switches: to two-byte kanji, to one-byte half-width katakana, and back to ASCII.
// CASES builds its texts from them while the program starts, so they must be defined above it.
const std::string ESC_KANJI = "\x1B$B", ESC_KANA = "\x1B(I", ESC_ASCII = "\x1B(B";

// The text is compared byte for byte, so it spells out blanks, escapes and line ends.
struct CodedCase {
    const char* name;
    CodeKind code;
    bool crlf;
    int16_t width;
    std::string marked;
    std::string text;
};

// Blanks follow from the columns of the line: a centred line of two columns at width 79 gets 77 /
// 2 rounded up, so 39, and one at width 10 gets 4; right-aligned at width 10 it gets 8. The EUC-JP
// substitute is a two-byte question mark, which is why the 8 still holds. A literal is split after
// a hex escape where the next letter would be read as another hex digit, as in "\xB1" "A".
const std::vector<CodedCase> CASES = {
    {"JIS back in ASCII before every line end and at the end", CODE_JIS, 1, 79,
     L + "\x82\xA0\n" + C + "\xB1" "A\n" + L + "\x88\x9F",
     ESC_KANJI + "\x24\x22" + ESC_ASCII + "\r\n" + std::string(39, ' ') + ESC_KANA + "\x31" + ESC_ASCII + "A\r\n" +
         ESC_KANJI + "\x30\x21" + ESC_ASCII},
    {"JIS lines that stay in ASCII have no escape", CODE_JIS, 1, 79, L + "abc\n\n" + L + "d\n", "abc\r\n\r\nd\r\n"},
    {"a lead at the end of the text", CODE_JIS, 1, 79, L + "\x82\xA0\x82",
     ESC_KANJI + "\x24\x22" + ESC_ASCII + "?"},
    {"a lead at a line end", CODE_UTF8, 1, 79, L + "A\x82\n" + L + "\x40\n", "A?\r\n@\r\n"},
    {"a centred substitute keeps its place", CODE_UTF8, 1, 10, C + "\xFA\x40\n" + C + "\x82\xA0\n",
     std::string(4, ' ') + "\xE2\x85\xB0\r\n" + std::string(4, ' ') + "\xE3\x81\x82\r\n"},
    {"a right-aligned substitute ends at the width", CODE_EUC, 1, 10, R + "\xFA\x40\n" + R + "\x82\xA0\n",
     std::string(8, ' ') + "\xA1\xA9\r\n" + std::string(8, ' ') + "\xA4\xA2\r\n"},
    {"a centred line as wide as the width is copied", CODE_UTF8, 1, 4, C + "\x82\xA0\x82\xA2\n",
     "\xE3\x81\x82\xE3\x81\x84\r\n"},
    {"/N0 in Shift_JIS", CODE_SJIS, 0, 10, L + "a\r\x82\xA0\n\n" + R + "b\n" + C + "\n" + "c",
     "a\r\x82\xA0\n\n" + std::string(9, ' ') + "b\n\nc"},
    {"/N0 in EUC-JP", CODE_EUC, 0, 10, L + "a\r\x82\xA0\n\n" + R + "b\n" + C + "\n" + "c",
     "a\r\xA4\xA2\n\n" + std::string(9, ' ') + "b\n\nc"},
    {"/N0 in UTF-8", CODE_UTF8, 0, 10, L + "a\r\x82\xA0\n\n" + R + "b\n" + C + "\n" + "c",
     "a\r\xE3\x81\x82\n\n" + std::string(9, ' ') + "b\n\nc"},
    {"/N0 in ISO-2022-JP", CODE_JIS, 0, 10, L + "a\r\x82\xA0\n\n" + R + "b\n" + C + "\n" + "c",
     "a\r" + ESC_KANJI + "\x24\x22" + ESC_ASCII + "\n\n" + std::string(9, ' ') + "b\n\nc"},
    {"Shift_JIS with CR LF as laid out", CODE_SJIS, 1, 10, L + "a\x82\n" + C + "\xFA\x40\n",
     "a\x82\r\n" + std::string(4, ' ') + "\xFA\x40\r\n"},
};

TEST(AlignInOutputCode, ExactBytes) {
    for (const CodedCase& c : CASES) {
        // The options are global, so each case starts from the defaults and takes nothing over
        // from the one before.
        options = Options{};
        options.output_code = c.code;
        options.crlf_line_ends = c.crlf;
        options.line_width = c.width;
        EXPECT_EQ(align_only(c.marked), c.text) << c.name;
    }
    // Tests that run later in the same process find the defaults again.
    options = Options{};
}

// A line longer than any buffer, with two-byte characters across every
// buffer edge, comes out whole.
TEST(AlignInOutputCode, LongLeftLine) {
    // Three bytes a unit give 100000 units, and the four-byte units below reach 400000 bytes with
    // the same count. Three divides no power of two, so successive edges of such a buffer fall at
    // different places in the unit.
    std::string line;
    while (line.size() < 300000) line += "a\x82\xA0";
    std::string utf8;
    while (utf8.size() < 400000) utf8 += "a\xE3\x81\x82";
    options = Options{};
    options.output_code = CODE_UTF8;
    // Compared as a truth value, so a failure does not print two texts of 400000 bytes.
    EXPECT_TRUE(align_only(L + line + "\n") == utf8 + "\r\n");
    options = Options{};
}

}  // namespace
}  // namespace zemu
