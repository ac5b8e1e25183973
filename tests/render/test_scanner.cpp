// The document scanner: tag capture and its limits, comments, META tags,
// the scanner's own entities, 0x1A and the end of the document.

#include <gtest/gtest.h>

#include "shared/options.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using test::render_doc;

struct ScanCase {
    const char* what;
    std::string html;
    std::string marked;
};

class Scan : public ::testing::TestWithParam<ScanCase> {
protected:
    void SetUp() override { options = Options{}; }
};

TEST_P(Scan, MarkedLines) {
    const ScanCase& c = GetParam();
    EXPECT_EQ(render_doc(c.html).marked, c.marked) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Scan,
    ::testing::Values(
        ScanCase{"spaces collapse", "alpha  beta", "alpha beta\n"},
        ScanCase{"unknown tags vanish", "<b>x</b> <FONT size=2>y</FONT>", "x y\n"},
        ScanCase{"a comment holding > is skipped whole", "a<!-- x > y -->b", "ab\n"},
        ScanCase{"<!-> opens a comment up to the next ->", "a<!->x->b", "ab\n"},
        ScanCase{"a quoted META value may hold >", "a<META content=\"x>y\">b", "ab\n"},
        ScanCase{"a single-quoted one may not", "a<meta content='x>y'>b", "ay'>b\n"},
        ScanCase{"a quote not after = or blank is plain", "a<META x\"y>b", "ab\n"},
        ScanCase{"an unterminated comment swallows the rest", "a<!-- b", "a\n"},
        ScanCase{"copy, reg and their numbers", "&copy;&#169;&reg;&#174;", "(C)(C)(R)(R)\n"},
        ScanCase{"two nbsp stay two spaces", "a&nbsp;&#160;b", "a  b\n"},
        ScanCase{"names are case-sensitive", "&COPY;", "&COPY;\n"},
        ScanCase{"& and < end a name and are read again", "&copy<b>x&copy&reg", "(C)x(C)(R)\n"},
        ScanCase{"an entity at the very end", "x&copy", "x(C)\n"},
        ScanCase{"eleven letters come out literally", "&abcdefghijk;", "&abcdefghijk;\n"},
        ScanCase{"& before a space", "a & b", "a & b\n"},
        ScanCase{"an unknown name comes out with its & and ;", "&zz;x", "&zz;x\n"},
        ScanCase{"0x1A is dropped", "a\x1a" "b", "ab\n"},
        ScanCase{"0xFF ends a tag capture", "a<b\xff" "c", "ac\n"},
        ScanCase{"an empty document ends with a line end", "", "\n"},
        ScanCase{"CR LF in preformatted text is one line break", "<PRE>x\r\ny</PRE>",
                 "\n\nx\n<[left__]>y\n\n"},
        ScanCase{"LF CR is two", "<PRE>x\n\ry</PRE>", "\n\nx\n<[left__]>\n<[left__]>y\n\n"},
        ScanCase{"a lone CR is one", "<PRE>x\ry</PRE>", "\n\nx\n<[left__]>y\n\n"},
        ScanCase{"an LF after a tag after a CR is a break of its own", "<PRE>x\r<b>\ny</PRE>",
                 "\n\nx\n<[left__]>\n<[left__]>y\n\n"},
        ScanCase{"blanks and TABs stay in preformatted text", "<PRE>  a  b\t</PRE>", "\n\n  a  b\t\n\n"},
        ScanCase{"<!--> is a whole comment", "a<!-->b", "ab\n"},
        ScanCase{"a quote after a blank opens a META value", "a<META x \"y>z\">b", "ab\n"},
        ScanCase{"line ends inside the opening of a comment or META", "a<!\n-- x > -->b<ME\r\nTA x=\"y>z\">c",
                 "abc\n"},
        ScanCase{"a blank ends an entity name and is consumed", "a&copy b", "a(C)b\n"}));

class ScanOptions : public ::testing::Test {
protected:
    void SetUp() override { options = Options{}; }
};

TEST_F(ScanOptions, SwitchesThatTheScannerReads) {
    options.strip_eof = 0;
    EXPECT_EQ(render_doc("a\x1a" "b").marked, "a\x1a" "b\n");
    options = Options{};
    options.final_newline = 0;
    EXPECT_EQ(render_doc("a").marked, "a");
    EXPECT_EQ(render_doc("").marked, "");
    options = Options{};
    options.strip_spaces = 0;
    EXPECT_EQ(render_doc("a   b").marked, "a   b\n");
}

TEST_F(ScanOptions, GateAndFinalLineEnd) {
    options.html_only = 1;
    // Before the gate opens, text is not written but an entity is.
    EXPECT_EQ(render_doc("a&copy;b <HTML>c").marked, "(C)c\n");
    options = Options{};
    options.final_newline = 0;
    // An open list ends its line whatever /F says; an empty last line gets none.
    EXPECT_EQ(render_doc("<UL><LI>a").marked, "\n\n<[left__]>  * a\n");
    EXPECT_EQ(render_doc("a<BR>").marked, "a\n<[left__]>");
}

TEST_F(ScanOptions, TagLimits) {
    // 10238 bytes of tag text still reach the handler (and are ignored
    // there); one byte more and the tag is dropped. Either way nothing of
    // it is text.
    std::string tag(10238, 'x');
    EXPECT_EQ(render_doc("a<" + tag + ">b").marked, "ab\n");
    EXPECT_EQ(render_doc("a<" + tag + "y>b").marked, "ab\n");
    // A capture that fills 10240 bytes without ">" leaves the rest as text.
    std::string full(10240, 'x');
    EXPECT_EQ(render_doc("a<" + full + "rest>b").marked, "arest>b\n");
    // Line ends inside a tag are not kept and do not count.
    std::string with_breaks = std::string(5000, 'x') + "\r\n" + std::string(5238, 'x');
    EXPECT_EQ(render_doc("a<" + with_breaks + ">b").marked, "ab\n");
}

TEST_F(ScanOptions, TextOfAnyLengthStaysInFixedBuffers) {
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "word&copy; ";
    auto r = render_doc(big);
    EXPECT_EQ(r.marked.size(), 20000u * 8);
    EXPECT_EQ(r.text.size(), 20000u * 8 + 1);
}

}  // namespace
}  // namespace zemu
