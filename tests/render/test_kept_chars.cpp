// UTF-8 output keeps every character as the document gives it: written in
// a UTF-8 or UTF-16 document or as a reference in any document, also where
// code page 932 has no form for it or Shift_JIS output takes a look-alike.
// What is no character stays "?", white space stays a blank, and the
// columns of the layout count each kept character by its width.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shared/options.h"
#include "support/render_doc.h"
#include "support/unicode_text.h"

namespace zemu {
namespace {

using test::pass1;
using test::render_doc;

// Rows are filled in by position, so the order of the fields matters; a row without a setter
// simply ends after its text.
struct KeptCase {
    const char* name;
    std::string input;  // the document, in the code of the test
    std::string text;   // the whole output, in UTF-8
    // Left empty, the row runs with the options of the test. It must be checked before the call,
    // since calling an empty std::function throws.
    std::function<void(Options&)> set = {};  // what the case changes in the options
};

class KeptChars : public ::testing::Test {
protected:
    // A test that needs another output code sets it in its own body after this, as the Shift_JIS
    // parts below do.
    void SetUp() override {
        options = Options{};
        options.output_code = CODE_UTF8;
    }
    // Runs after a failed test too, so UTF-8 output does not leak into tests of other files.
    void TearDown() override { options = Options{}; }

    // Each document, read in the given code, gives its text.
    void expect(CodeKind code, const std::vector<KeptCase>& cases) {
        for (const KeptCase& c : cases) {
            // Saved for each row and put back after it: what a row sets ends with the row, while
            // what the test itself set before the call, such as the output code, holds for the
            // whole list.
            const Options before = options;
            if (c.set) c.set(options);
            // A failed EXPECT carries on, so the options are still put back below. An ASSERT would
            // leave the function here with the row's options in force for the next list of the
            // same test.
            EXPECT_EQ(render_doc(pass1(code, c.input)).text, c.text) << c.name;
            options = before;
        }
    }
    // The same documents, given in UTF-8, in UTF-16 of both byte orders.
    void expect_in_every_unicode_code(const std::vector<KeptCase>& cases) {
        expect(CODE_UTF8, cases);
        for (bool big_end : {false, true}) {
            // Only the input is coded anew. The expected text stays in UTF-8, as the output code
            // is the same for the three runs. Rows for this helper need well-formed UTF-8 input;
            // broken bytes go straight to expect().
            std::vector<KeptCase> utf16 = cases;
            for (KeptCase& c : utf16) c.input = test::utf16_of(c.input, big_end);
            expect(big_end ? CODE_UNICODE_BE : CODE_UNICODE, utf16);
        }
    }
};

std::function<void(Options&)> width(int w, bool wrap = false) {
    // Captured by value, because the setter runs long after this function has returned.
    return [w, wrap](Options& o) {
        // The option is narrower than int, so w has to fit in 16 bits.
        o.line_width = static_cast<int16_t>(w);
        o.force_wrap = wrap;
    };
}

// Counts copies, not bytes: 513 copies of a two-byte letter are 1026 bytes of UTF-8.
std::string repeat(const std::string& s, int n) { return test::repeat(s, n); }

TEST_F(KeptChars, CharactersOfTheTextKeepTheirCodePoint) {
    expect_in_every_unicode_code({
        {"outside code page 932", "café € ™ 한국어 😀", "café € ™ 한국어 😀\r\n"},
        {"where Shift_JIS takes a look-alike", "— 〜 ‖ − ‑–", "— 〜 ‖ − ‑–\r\n"},
        {"substitutes of the Latin-1 table", "ÀÉÍÓÚàéíóúÿ©®²³¹ºª¡¢£¥¦¬¯µ·¸«»ゔ",
         "ÀÉÍÓÚàéíóúÿ©®²³¹ºª¡¢£¥¦¬¯µ·¸«»ゔ\r\n"},
        {"code page 932's own characters", "あ漢～§×÷\\~ｱ①ⅰ￢", "あ漢～§×÷\\~ｱ①ⅰ￢\r\n"},
        {"a replacement character of the text", "a\uFFFDb", "a\uFFFDb\r\n"},
        {"private use, with a form of code page 932 or none", "\uE000\uE757\uE758\uF8F0\uF8F3\uF8FF\U000F0000\U0010FFFD",
         "\uE000\uE757\uE758\uF8F0\uF8F3\uF8FF\U000F0000\U0010FFFD\r\n"},
        {"unassigned code points", "\u0378\U0002FFFD\U000E0080", "\u0378\U0002FFFD\U000E0080\r\n"},
        {"inside markup", "<p align=center>é</p><ul><li>😀</ul>",
         "\r\n\r\n                                       é\r\n\r\n  * 😀\r\n\r\n"},
    });
}

TEST_F(KeptChars, ReferencesKeepTheirCodePointInEveryDocument) {
    // The documents are plain ASCII, the same bytes in the four input codes, so one list serves
    // them all. The number 65601 is 65536 + 65: cut to 16 bits it would come out as "A" instead of
    // U+10041.
    const std::vector<KeptCase> cases = {
        {"named", "&eacute;&mdash;&euro;&trade;&hearts;&OElig;&thetasym;", "é—€™♥Œϑ\r\n"},
        {"numeric", "&#xE9;&#233;&#X301C;&#x1F600;&#128512;&#65601;&#x10FFFF;", "éé〜😀😀\U00010041\U0010FFFF\r\n"},
        {"a replacement character", "&#xFFFD;", "\uFFFD\r\n"},
        {"private use", "&#xF8F0;&#xE000;", "\uF8F0\uE000\r\n"},
        {"own characters as Shift_JIS gives them", "&#x3042;&#xFF5E;&amp;&lt;", "あ～&<\r\n"},
    };
    expect(CODE_UTF8, cases);
    expect(CODE_SJIS, cases);
    expect(CODE_EUC, cases);
    expect(CODE_JIS, cases);
}

TEST_F(KeptChars, WhiteSpaceIsABlankAsInShiftJis) {
    // Two no-break spaces in the text give one blank, but two written as references give two. The
    // ideographic space is not treated as a blank and keeps its code point.
    expect_in_every_unicode_code({
        {"spaces of the text collapse", "a\u00A0\u00A0b\u2002\u2003c\u202Fd\u205Fe", "a b c d e\r\n"},
        {"the ideographic space is a character", "a\u3000b", "a\u3000b\r\n"},
        {"no-break spaces of references do not collapse", "a&nbsp;&nbsp;b&#xA0;&#xA0;c&#160;d", "a  b  c d\r\n"},
        {"nor other spaces of references", "a&ensp;&emsp;b&thinsp;&#x2000;c", "a  b  c\r\n"},
    });
}

TEST_F(KeptChars, OnlyTheMarkAtTheStartIsDropped) {
    // One mark is taken off the start of the input, so of two marks the second comes out as
    // U+FEFF. A reference at the start is text, not a mark, and stays.
    expect(CODE_UTF8, {
        {"a mark and a U+FEFF inside the text", "\xEF\xBB\xBF" "a\uFEFFb", "a\uFEFFb\r\n"},
        {"a reference at the start", "&#xFEFF;a", "\uFEFFa\r\n"},
        {"two marks at the start", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", "\uFEFFa\r\n"},
    });
    // The length is given because the text holds zero bytes, at the first of which a plain literal
    // would end. The same two bytes are the mark at the start and a character after the "a".
    expect(CODE_UNICODE, {{"UTF-16", std::string("\xFF\xFE" "a\0\xFF\xFE" "b\0", 8), "a\uFEFFb\r\n"}});
    expect(CODE_UNICODE_BE, {{"UTF-16", std::string("\xFE\xFF\0a\xFE\xFF\0b", 8), "a\uFEFFb\r\n"}});
}

TEST_F(KeptChars, TheScannersOwnTextsStay) {
    // The spelling decides, not the value: 169, 0169 and xA9 are one number, yet only the plain
    // decimal form and the name give the three-character text.
    expect(CODE_UTF8, {
        {"by name and by the plain number", "&copy;&#169;&reg;&#174;", "(C)(C)(R)(R)\r\n"},
        {"other forms name the characters", "&#xA9;&#xAE;&#0169;©®", "©®©©®\r\n"},
    });
}

TEST_F(KeptChars, WhatIsNoCharacterIsAQuestionMark) {
    // The count of question marks matters. A sequence cut short is one, however many of its bytes
    // are there, and so is a well-formed control such as C2 80. A surrogate or an overlong form is
    // no start of a sequence, so its bytes count singly: three for ED A0 80, two for C0 AF.
    expect(CODE_UTF8, {
        {"a byte that leads nothing", "a\x80" "b\xFF" "c", "a?b?c\r\n"},
        {"a sequence cut short", "a\xC3" "b\xE3\x81" "c\xF0\x9F\x98" "d", "a?b?c?d\r\n"},
        {"a surrogate in UTF-8", "\xED\xA0\x80", "???\r\n"},
        {"an overlong form", "\xC0\xAF", "??\r\n"},
        {"at the end of the input", "a\xF0\x9F", "a?\r\n"},
        {"controls", std::string("a\0b\xC2\x80" "c\xC2\x85" "d\xC2\x9F", 11), "a?b?c?d?\r\n"},
        {"references to no character", "&#xD800;&#xDFFF;&#-1;&#x110000;&#99999999;", "?????\r\n"},
        {"references to controls", "&#0;&#x80;&#x9F;&#", "????\r\n"},
    });
    // The bytes are low byte first: 00 D8 is the half U+D800 and 00 DC the half U+DC00, with an
    // "a" between them that keeps them from pairing.
    expect(CODE_UNICODE, {
        {"a surrogate without its partner", std::string("\x00\xD8" "a\0\x00\xDC", 6), "?a?\r\n"},
        {"an odd last byte", std::string("a\0b", 3), "a?\r\n"},
    });
}

// Shift_JIS, EUC-JP and JIS text comes out as UTF-8 output writes it
// today; the bytes of a kept character in such text are no kept character.
TEST_F(KeptChars, OtherInputCodesAsBefore) {
    // A byte that is no character gives an ASCII question mark, a well-formed pair without a
    // character the full-width one. A lead before a blank does not swallow it: 81 20 gives "?" and
    // the blank.
    expect(CODE_SJIS, {
        {"characters", "\x82\xA0\x87\x40\xED\x40\xFA\x40\x81\x60\xB1", "あ①纊ⅰ～ｱ\r\n"},
        {"bytes that are no character", "\x80\xA0\xFD\xFE\xFF", "?????\r\n"},
        {"a two-byte code without a character", "\x85\x40", "？\r\n"},
        {"a lead byte without its second byte", "\x81 x\x82", "? x?\r\n"},
        {"the bytes of a kept character", "\xFD\xA0\xA0\xA3\xC9", "???｣ﾉ\r\n"},
    });
    // The single shift takes 0xFD with it, so the two bytes give one question mark and the "a"
    // after them is read normally.
    expect(CODE_EUC, {
        {"characters", "\xA4\xA2\x8E\xB1", "あｱ\r\n"},
        {"a single shift before 0xFD", "\x8E\xFD" "a", "?a\r\n"},
    });
    // Both ways into another set are used: escapes around the two-byte character, then shift-out
    // and shift-in around 0x31, which is the katakana 0xB1 without its high bit.
    expect(CODE_JIS, {{"characters", "\x1B$B$\"\x1B(B\x0E\x31\x0F", "あｱ\r\n"}});
}

TEST_F(KeptChars, InvisibleCharactersAreKept) {
    expect_in_every_unicode_code({
        {"joiners and marks", "a\u200Bb\u200Cc\u200Dd\u200Ee\u200Ff\u2060g\u2061h\u2064i",
         "a\u200Bb\u200Cc\u200Dd\u200Ee\u200Ff\u2060g\u2061h\u2064i\r\n"},
        {"an emoji sequence", "👨\u200D👩\u200D👧 ❤\uFE0F", "👨\u200D👩\u200D👧 ❤\uFE0F\r\n"},
        {"variation selectors", "葛\U000E0100 葛\uFE00", "葛\U000E0100 葛\uFE00\r\n"},
        {"the soft hyphen", "co\u00ADop &shy;", "co\u00ADop \u00AD\r\n"},
        {"other format characters", "\u061C\u2066x\u2069", "\u061C\u2066x\u2069\r\n"},
    });
    // Set after the first list, so it holds for the row below only; there the invisible characters
    // vanish and the soft hyphen becomes "-".
    options.output_code = CODE_SJIS;
    expect(CODE_UTF8, {{"Shift_JIS output as before", "a\u200Bb\u00AD\uFE0Fc", "ab-c\r\n"}});
}

// Columns: code page 932's characters by their bytes, a kept character by
// its width (none for a combining mark or an invisible one, two for a
// wide one, else one), the four private-use single bytes as one.
TEST_F(KeptChars, CentredAndRightAlignedByColumns) {
    // In the first row 2 + 1 + 0 + 1 columns leave 6 of 10, so 3 blanks. An "e" with 300 marks is
    // one column, and 9 / 2 is rounded up to 5. Four emoji and an "x" make 9 and get one blank;
    // five make 10 and get none.
    expect(CODE_UTF8, {
        {"centred", "<center>😀é\u0301x</center>", "\r\n   😀é\u0301x\r\n", width(10)},
        {"right-aligned", "<div align=right>한국\u200Bx</div>", "\r\n     한국\u200Bx\r\n", width(10)},
        {"a private-use single byte is one column", "<div align=right>\uF8F0\uF8F1</div>", "\r\n        \uF8F0\uF8F1\r\n",
         width(10)},
        {"one column short of the width", "<div align=right>😀😀😀😀x</div>", "\r\n 😀😀😀😀x\r\n", width(10)},
        {"as wide as the width: as it stands", "<div align=right>😀😀😀😀😀</div>", "\r\n😀😀😀😀😀\r\n", width(10)},
        {"wider than the width", "<center>😀😀😀😀😀😀</center>", "\r\n😀😀😀😀😀😀\r\n", width(10)},
        {"marks without end on one column", "<center>e" + repeat("\u0301", 300) + "</center>",
         "\r\n     e" + repeat("\u0301", 300) + "\r\n", width(10)},
        {"Shift_JIS characters by their bytes beside them", "<div align=right>あé</div>", "\r\n       あé\r\n", width(10)},
        {"a last line without its line end", "<div align=right>😀", "\r\n         😀",
         [](Options& o) { o.line_width = 10, o.final_newline = false; }},
        {"in a list inside a table", "<center><table><tr><td>😀<td>é</table></center>", "\r\n   😀 é\r\n", width(10)},
    });
}

TEST_F(KeptChars, ForcedWrapByColumns) {
    // Nine letters and an emoji make 11 columns, so the emoji moves down; with eight it ends
    // exactly at 10. A single byte of katakana or private use is not put in the last column: after
    // nine letters it moves down although it would fit, after eight it stays.
    expect(CODE_UTF8, {
        {"a wide character never straddles the width", "xxxxxxxxx😀", "xxxxxxxxx\r\n😀\r\n", width(10, true)},
        {"it fits in the last two columns", "xxxxxxxx😀y", "xxxxxxxx😀\r\ny\r\n", width(10, true)},
        {"one column in the last column", "xxxxxxxxxéy", "xxxxxxxxxé\r\ny\r\n", width(10, true)},
        {"a character of no columns stays with the one before", "xxxxxxxxxx\u0301\u200By",
         "xxxxxxxxxx\u0301\u200B\r\ny\r\n", width(10, true)},
        {"wide characters only", "😀😀😀😀😀😀", "😀😀😀😀😀\r\n😀\r\n", width(10, true)},
        {"a private-use single byte as its byte", "xxxxxxxxx\uF8F0", "xxxxxxxxx\r\n\uF8F0\r\n", width(10, true)},
        {"from references and alternative texts", "x&#x1F600;<img alt=\"é😀\">", "x😀[é\r\n😀]\r\n",
         [](Options& o) {
             // Width 5 is filled by "x", the emoji, "[" and the accented letter (1 + 2 + 1 + 1),
             // so the break falls inside the alternative text.
             o.line_width = 5, o.force_wrap = true, o.image_replace = true, o.image_style = ImageStyle::ALT_TEXT;
         }},
        {"half-width katakana as before", "xxxxxxxxxｱｲ", "xxxxxxxxx\r\nｱｲ\r\n", width(10, true)},
        {"a two-byte character after one is not cut", "xxxxxxxxｱあ", "xxxxxxxxｱ\r\nあ\r\n", width(10, true)},
        {"nor after a private-use single byte", "xxxxxxxx\uF8F0あ", "xxxxxxxx\uF8F0\r\nあ\r\n", width(10, true)},
    });
}

// Unlike width(), this wraps unless told otherwise; the rows on alignment and joining pass false.
std::function<void(Options&)> readable(int w, bool wrap = true) {
    return [w, wrap](Options& o) {
        o.readable_layout = true;
        o.line_width = static_cast<int16_t>(w);
        o.force_wrap = wrap;
    };
}

// The readable layout's wrap keeps words whole, over kept letters too, and
// keeps a character that may not begin a line off its start; its join of
// Japanese lines takes a wide kept character for one of two columns.
TEST_F(KeptChars, ReadableLayoutByColumns) {
    // "xxxxxxx café" needs 7 + 1 + 4 = 12 columns, so the word moves whole and the blank at the
    // break is dropped. In the last row line ends between wide characters vanish, while the one
    // between the accented letter and "x" becomes a blank. Aligned blocks have no empty line
    // before them in this layout.
    expect(CODE_UTF8, {
        {"words with kept letters stay whole", "café café 😀😀😀 été", "café café\r\n😀😀😀 été\r\n", readable(10)},
        {"a word moves whole", "xxxxxxx café", "xxxxxxx\r\ncafé\r\n", readable(10)},
        {"a character that may not begin a line", "abc あいう😀。 x", "abc あいう\r\n😀。 x\r\n", readable(10)},
        {"marks of no columns stay with their letter", "xxxxxxxxxe\u0301\u0301\u0301 y", "xxxxxxxxxe\u0301\u0301\u0301\r\ny\r\n",
         readable(10)},
        {"a two-byte character after a single-byte katakana is not cut", "xxxxxxxxｱあy", "xxxxxxxxｱ\r\nあy\r\n",
         readable(10)},
        {"nor before a kept character", "xxxxxxxxxｱ😀y", "xxxxxxxxx\r\nｱ😀y\r\n", readable(10)},
        {"centred by columns", "<center>😀é</center>", "    😀é\r\n", readable(10, false)},
        {"right-aligned by columns", "<div align=right>e\u0301한</div>", "       e\u0301한\r\n", readable(10, false)},
        {"Japanese lines joined over a wide kept character", "あ\n😀\n𠮷\nい é\nx", "あ😀𠮷い é x\r\n", readable(79, false)},
    });
}

// The two options go together: the first has images replaced, the second picks the alternative
// text, which comes out in square brackets.
std::function<void(Options&)> alt_texts() {
    return [](Options& o) {
        o.image_replace = true;
        o.image_style = ImageStyle::ALT_TEXT;
    };
}

std::function<void(Options&)> link_targets() {
    return [](Options& o) {
        o.link_paths = true;
        // The limit rows use targets that are no web addresses, which would not be written if only
        // external links were shown.
        o.link_external_only = false;
    };
}

// The limits in bytes count a character with a code page 932 form by its
// Shift_JIS bytes and any other by its UTF-8 bytes, and never cut one.
TEST_F(KeptChars, LimitsCountUtf8BytesAndCutNoCharacter) {
    // Four short of the 1024-byte limit, so one four-byte character fills it exactly. With one "x"
    // more the total would be 1025, and the character is dropped whole. With three more, 1023 are
    // used and a two-byte Shift_JIS character no longer fits either.
    const std::string x1020 = repeat("x", 1020);
    expect(CODE_UTF8, {
        {"an alternative text that fills the limit", "<img alt=\"" + x1020 + "😀\">", "[" + x1020 + "😀]\r\n", alt_texts()},
        {"one byte more", "<img alt=\"x" + x1020 + "😀\">", "[x" + x1020 + "]\r\n", alt_texts()},
        {"two bytes of UTF-8", "<img alt=\"xx" + x1020 + "éx\">", "[xx" + x1020 + "é]\r\n", alt_texts()},
        {"a Shift_JIS character is not cut either", "<img alt=\"xxx" + x1020 + "あ\">", "[xxx" + x1020 + "]\r\n",
         alt_texts()},
        {"a private-use single byte counts one", "<img alt=\"" + repeat("\uF8F0", 2100) + "\">",
         "[" + repeat("\uF8F0", 1024) + "]\r\n", alt_texts()},
        {"a link target", "<a href=\"x" + x1020 + "😀\">t</a>", "t<x" + x1020 + ">\r\n", link_targets()},
        {"a link target of kept characters", "<a href=\"" + repeat("é", 513) + "\">t</a>", "t<" + repeat("é", 512) + ">\r\n",
         link_targets()},
        {"the /G4 text's alternative text", "<img alt=\"" + repeat("😀", 257) + "\">", "<" + repeat("😀", 256) + ">\r\n",
         [](Options& o) {
             o.image_replace = true, o.image_style = ImageStyle::USER_FORMAT;
             // copy() writes the four characters without a terminating zero, so the filled zeros
             // are what ends the format.
             o.image_format.fill('\0');
             std::string("<%s>").copy(o.image_format.data(), 4);
         }},
    });
}

TEST_F(KeptChars, TagAndEntityBuffersCountUtf8Bytes) {
    // The tag text counts from after "<". With "p " the longest is 2 + 10232 + 4 = 10238 bytes;
    // one more and the tag has no effect. In the first row 10238 are used and the emoji would make
    // 10242, past the 10240 that are captured, so it and the rest become text. In the entity name
    // "#6512345" takes eight of ten bytes, so the emoji stays outside and the number, beyond
    // U+10FFFF, is one "?".
    expect(CODE_UTF8, {
        {"a tag that fills the capture limit with a character that would pass it",
         "<p " + repeat("x", 10236) + "😀>after", "😀>after\r\n"},
        {"the longest tag text", "a<p " + repeat("x", 10232) + "😀>after", "a\r\n\r\nafter\r\n"},
        {"one byte longer", "a<p " + repeat("x", 10233) + "😀>after", "aafter\r\n"},
        {"more bytes than the limit, fewer counted", "a<p " + repeat("\uF8F0", 3000) + ">after", "a\r\n\r\nafter\r\n"},
        {"a Shift_JIS character at the capture limit", "<p " + repeat("x", 10237) + "あ>after", "あ>after\r\n"},
        {"a kept character in a numeric name", "&#65😀;b", "Ab\r\n"},
        {"a kept character that would pass the ten bytes", "&#6512345😀;", "?😀;\r\n"},
        {"a name of kept characters", "&é😀;", "&é😀;\r\n"},
    });
    // The same document as in the first row above, but here the emoji no longer spills into the
    // text: the tag is taken up to its ">" and dropped.
    options.output_code = CODE_SJIS;
    expect(CODE_UTF8, {
        {"Shift_JIS output counts the bytes as they stand", "<p " + repeat("x", 10236) + "😀>after", "after\r\n"},
    });
}

TEST_F(KeptChars, EverywhereTextGoes) {
    // The end of the input costs an open title its last bytes, and a kept character that the cut
    // reaches goes whole: of "abcdef", an emoji and "gh" only the six letters remain. The link row
    // sets just link_paths, as its http target counts as external.
    expect(CODE_UTF8, {
        {"the title", "<title>😀 &eacute; &#x1F600;&mdash;</title>x", "TITLE : 😀 é 😀—\r\n\r\nx\r\n"},
        {"a reference in the title cut by the ten bytes", "<title>&#6512345😀;</title>", "TITLE : ?😀;\r\n\r\n"},
        {"a title cut off by the end of the input", "<title>ab😀", "TITLE : a\r\n\r\n"},
        {"the end of the input cuts a kept character", "<title>abcdef😀gh", "TITLE : abcdef\r\n\r\n"},
        {"table cells", "<table><tr><td>é<td>😀<td>—</table>", "\r\né,😀,—\r\n",
         [](Options& o) { o.table_delimiter = TableDelimiter::COMMA; }},
        {"preformatted text", "<pre>é\t😀\n\u0301—</pre>", "\r\n\r\né\t😀\r\n\u0301—\r\n\r\n"},
        {"link targets", "<a href=\"http://é.jp/😀\">t</a>", "t<http://é.jp/😀>\r\n",
         [](Options& o) { o.link_paths = true; }},
        {"an alternative text", "<img alt=\"é😀\">", "[é😀]\r\n", alt_texts()},
        {"a comment and a script are still skipped", "<!-- é -->a<script>😀</script>b", "ab\r\n"},
    });
}

}  // namespace
}  // namespace zemu
