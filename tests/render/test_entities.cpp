#include <gtest/gtest.h>

#include <string>

#include "shared/options.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using test::render_doc;

struct EntityCase {
    std::string html;
    std::string text;  // the output, CR LF line ends
};

class Entities : public ::testing::Test {
protected:
    void SetUp() override { options = Options{}; }

    void expect_text(std::initializer_list<EntityCase> cases) {
        for (const EntityCase& c : cases) EXPECT_EQ(render_doc(c.html).text, c.text) << c.html;
    }
};

TEST_F(Entities, NamedGiveTheirCharacter) {
    expect_text({
        {"&amp;&lt;&gt;&quot;", "&<>\"\r\n"},
        {"x&lt;b&gt;y", "x<b>y\r\n"},
        {"&amp;lt;", "&lt;\r\n"},  // a result is text, not read again
        {"&alpha;", "\x83\xBF\r\n"},
        {"&Omega;", "\x83\xB6\r\n"},
        {"&larr;", "\x81\xA9\r\n"},
        {"&times;", "\x81\x7E\r\n"},
        {"&hellip;", "\x81\x63\r\n"},
        {"&yen;", "\x5C\r\n"},
        {"&micro;", "\x83\xCA\r\n"},
        {"&sup2;&szlig;&eacute;", "2se\r\n"},
        {"&diams;", "?\r\n"},
        {"&radic;&rarr;&rArr;&harr;&hArr;", "\x81\xE3\x81\xA8\x81\xCB?\x81\xCC\r\n"},
        {"&ang;&there4;&sum;&perp;", "\x81\xDA\x81\x88\x87\x94\x81\xDB\r\n"},
        {"&Sigma;&prime;&Prime;", "\x83\xB0\x81\x8C\x81\x8D\r\n"},
        {"&thorn;&THORN;", "tT\r\n"},
    });
}

// A known name goes through the same rules as a character in the input:
// the table, then the best fit, then one "?"; a character that shows
// nothing writes nothing, and the reference is still resolved.
TEST_F(Entities, WithoutCodePage932Character) {
    expect_text({
        {"&mdash;", "\x81\x5C\r\n"},
        {"&minus;", "\x81\x7C\r\n"},
        {"&ndash;", "-\r\n"},
        {"a&ensp;b&emsp;c&thinsp;d", "a b c d\r\n"},
        {"a&zwnj;&zwj;&lrm;&rlm;b", "ab\r\n"},
        {"&euro;", "?\r\n"},
        {"&thetasym;", "?\r\n"},
        {"&OElig;", "?\r\n"},
        {"&diams;&oline;", "??\r\n"},
    });
}

TEST_F(Entities, UnknownNamesStayLiteral) {
    expect_text({
        {"&fnof;", "&fnof;\r\n"},
        {"&AMP;", "&AMP;\r\n"},
        {"&Amp;", "&Amp;\r\n"},
        {"&ampx;", "&ampx;\r\n"},
        {"&am;", "&am;\r\n"},
        {"&;", "&;\r\n"},
    });
}

// A name is read from the input buffer: one that runs over its edge, at
// any place, reads as one that does not.
TEST_F(Entities, NamesAcrossTheBufferEdge) {
    const size_t edge = 1u << 17;
    const char* const names[] = {"&amp;x", "&ampx;y", "&amp<b>x", "&amp&lt;", "&thetasym;", "&abcdefghijk", "&amp\xff" "x"};
    for (const char* name : names) {
        for (size_t before = edge - 12; before <= edge + 1; ++before) {
            std::string pad(before, 'a');
            EXPECT_EQ(render_doc(pad + name).marked, pad + render_doc(name).marked) << name << " at " << before;
        }
    }
}

TEST_F(Entities, Numbers) {
    expect_text({
        {"&#65;&#x41;&#X41;", "AAA\r\n"},
        {"&#x4e00;&#X4E00;", "\x88\xEA\x88\xEA\r\n"},
        {"&#12354;", "\x82\xA0\r\n"},
        {"&#065;", "A\r\n"},
        {"&#65abc;", "A\r\n"},       // bytes after the number are ignored
        {"&#+65;", "A\r\n"},
        {"&#xff61;", "\xA1\r\n"},
        {"&#xE000;", "\xF0\x40\r\n"},
        {"&#0;", "?\r\n"},
        {"a&#xA0;b", "a b\r\n"},
        {"a&#160;b", "a b\r\n"},
        {"&#xA9;&#xAE;", "cR\r\n"},
        {"&#169;&#174;", "(C)(R)\r\n"},
        {"&#0169;", "c\r\n"},
    });
}

// A number names its code point itself, however large; one that names no
// code point (beyond U+10FFFF, negative, a surrogate half) is one "?".
TEST_F(Entities, NumbersNameTheirCodePoint) {
    expect_text({
        {"&#xFFFF;", "?\r\n"},
        {"&#x10000;", "?\r\n"},
        {"&#x10041;", "?\r\n"},
        {"&#65601;", "?\r\n"},
        {"&#x1F600;", "?\r\n"},
        {"&#x10FFFF;", "?\r\n"},
        {"&#1114111;", "?\r\n"},
        {"&#x110000;", "?\r\n"},
        {"&#1114112;", "?\r\n"},
        {"&#xFFFFFFF;", "?\r\n"},
        {"&#99999999;", "?\r\n"},
        {"&#xFFFFFFFF", "?\r\n"},  // the longest name, ten bytes
        {"&#-1;", "?\r\n"},
        {"&#-65471;", "?\r\n"},
        {"&#x-FFBF;", "?\r\n"},
        {"&#xD83D;&#xDE00;", "??\r\n"},
        {"&#xDFFF;", "?\r\n"},
        {"a&#xE0100;b&#917999;c", "abc\r\n"},
        {"&#x12354;&#x3042;", "?\x82\xA0\r\n"},
    });
}

// The edges of the formatted-input reading: a name that ends right after
// its prefix, or after a sign, reads as 0; a byte that cannot start a
// number makes the pattern fail; a hexadecimal number may carry a sign and
// a "0x"; white space before the number is skipped.
TEST_F(Entities, NumberEdges) {
    expect_text({
        {"&#;", "?\r\n"},
        {"&#x;", "?\r\n"},
        {"&#X;", "?\r\n"},
        {"&#-;", "?\r\n"},
        {"&#+;", "?\r\n"},
        {"&#x-;", "?\r\n"},
        {"&#y;", "&#y;\r\n"},
        {"&#xz;", "&#xz;\r\n"},
        {"&#Xg;", "&#Xg;\r\n"},
        {"&#-x41;", "&#-x41;\r\n"},
        {"&#x-41;", "?\r\n"},
        {"&#x0x41;", "A\r\n"},
        {"&#x0xg;", "?\r\n"},
        {"&#\t65;", "A\r\n"},
    });
}

// Under /Q a character from an entity is never split by the forced break:
// a two-byte character that would end past the width moves to the next
// line whole.
TEST_F(Entities, ForcedWrapKeepsCharactersWhole) {
    options.force_wrap = 1;
    options.line_width = 5;
    expect_text({
        {"abc&#x3042;d", "abc\x82\xA0\r\nd\r\n"},
        {"abcd&#x3042;e", "abcd\r\n\x82\xA0" "e\r\n"},
        {"abcd&amp;&alpha;&lt;", "abcd&\r\n\x83\xBF<\r\n"},
        {"abcd&zz;", "abcd&\r\nzz;\r\n"},
    });
}

}  // namespace
}  // namespace zemu
