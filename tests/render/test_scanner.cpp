// The document scanner: tag capture and its limits, comments, META tags,
// the scanner's own entities, 0x1A and the end of the document.

#include <gtest/gtest.h>

#include "shared/options.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using test::render_doc;

class Scanner : public test::RenderTest {};

TEST_F(Scanner, TagsCommentsAndMeta) {
    expect_cases({
        {"unknown tags vanish", "<b>x</b> <FONT size=2>y</FONT>", "x y\n"},
        {"a comment holding > is skipped whole", "a<!-- x > y -->b", "ab\n"},
        {"<!-> opens a comment up to the next ->", "a<!->x->b", "ab\n"},
        {"<!--> is a whole comment", "a<!-->b", "ab\n"},
        {"an unterminated comment swallows the rest", "a<!-- b", "a\n"},
        {"a quoted META value may hold >", "a<META content=\"x>y\">b", "ab\n"},
        {"a single-quoted one may not", "a<meta content='x>y'>b", "ay'>b\n"},
        {"a quote not after = or blank is plain", "a<META x\"y>b", "ab\n"},
        {"a quote after a blank opens a META value", "a<META x \"y>z\">b", "ab\n"},
        {"line ends inside the opening of a comment or META", "a<!\n-- x > -->b<ME\r\nTA x=\"y>z\">c",
         "abc\n"},
        {"0xFF ends a tag capture", "a<b\xff" "c", "ac\n"},
        {"a comment ends at -> after other > and -", "a<!-- - > -x> >- -->b", "ab\n"},
        {"a comment ends at the first ->", "a<!--->b", "ab\n"},
    });
}

TEST_F(Scanner, Entities) {
    expect_cases({
        {"copy, reg and their numbers", "&copy;&#169;&reg;&#174;", "(C)(C)(R)(R)\n"},
        {"two nbsp stay two spaces", "a&nbsp;&#160;b", "a  b\n"},
        {"names are case-sensitive", "&COPY;", "&COPY;\n"},
        {"& and < end a name and are read again", "&copy<b>x&copy&reg", "(C)x(C)(R)\n"},
        {"an entity at the very end", "x&copy", "x(C)\n"},
        {"eleven letters come out literally", "&abcdefghijk;", "&abcdefghijk;\n"},
        {"& before a space", "a & b", "a & b\n"},
        {"an unknown name comes out with its & and ;", "&zz;x", "&zz;x\n"},
        {"a blank ends an entity name and is consumed", "a&copy b", "a(C)b\n"},
    });
}

TEST_F(Scanner, WhiteSpaceAndLineEnds) {
    expect_cases({
        {"spaces collapse", "alpha  beta", "alpha beta\n"},
        {"/S0 keeps them", "a   b", "a   b\n", [](Options& o) { o.strip_spaces = 0; }},
        {"CR LF in preformatted text is one line break", "<PRE>x\r\ny</PRE>", "\n\nx\n<[left__]>y\n\n"},
        {"LF CR is two", "<PRE>x\n\ry</PRE>", "\n\nx\n<[left__]>\n<[left__]>y\n\n"},
        {"a lone CR is one", "<PRE>x\ry</PRE>", "\n\nx\n<[left__]>y\n\n"},
        {"an LF after a tag after a CR is a break of its own", "<PRE>x\r<b>\ny</PRE>",
         "\n\nx\n<[left__]>\n<[left__]>y\n\n"},
        {"blanks and TABs stay in preformatted text", "<PRE>  a  b\t</PRE>", "\n\n  a  b\t\n\n"},
        {"preformatted text opened and closed amid text", "a\n<PRE>x\r\ny  z\t</PRE>\nb  c",
         "a\n\nx\n<[left__]>y  z\t\n\nb c\n"},
        {"/M: the gate opened and closed amid text", "a <HTML>b  c</HTML> d<HTML>e", "b c\n",
         [](Options& o) { o.html_only = 1; }},
        {"a long run of blanks in preformatted text", "<PRE>a" + std::string(1300, ' ') + "b</PRE>",
         "\n\na" + std::string(1300, ' ') + "b\n\n"},
    });
}

// A comment is searched for its end a buffer at a time: its "->" on the
// input buffer's edge, split by it or not, ends it where it ends anywhere.
TEST_F(Scanner, CommentsAcrossTheBufferEdge) {
    const size_t edge = 1u << 17;
    const std::string open = "a<!--";
    for (size_t before = edge - 4; before <= edge + 1; ++before) {
        std::string body;
        while (body.size() < before - open.size()) body += "x>-y- > ";
        body.resize(before - open.size(), 'z');
        EXPECT_EQ(render_doc(open + body + "->b").marked, "ab\n") << before;
        EXPECT_EQ(render_doc(open + body + "\xff" "b>c").marked, "ab>c\n") << before;
    }
}

// Blanks of preformatted text are written a run at a time from the input
// buffer: a run across its edge gives what it gives anywhere else.
TEST_F(Scanner, PreformattedBlanksAcrossTheBufferEdge) {
    const size_t edge = 1u << 17;
    const std::string open = "<PRE>";
    for (size_t before = edge - 4; before <= edge + 1; ++before) {
        std::string text = std::string(before - open.size() - 3, 'x') + std::string(6, ' ') + "y";
        EXPECT_EQ(render_doc(open + text + "</PRE>").marked, "\n\n" + text + "\n\n") << before;
    }
}

TEST_F(Scanner, EofByteGateAndFinalLineEnd) {
    const auto no_final_newline = [](Options& o) { o.final_newline = 0; };
    expect_cases({
        {"0x1A is dropped", "a\x1a" "b", "ab\n"},
        {"/E0 keeps it", "a\x1a" "b", "a\x1a" "b\n", [](Options& o) { o.strip_eof = 0; }},
        {"an empty document ends with a line end", "", "\n"},
        {"/F0: no line end added", "a", "a", no_final_newline},
        {"/F0: an empty document stays empty", "", "", no_final_newline},
        // An open list ends its line whatever /F says; an empty last line gets none.
        {"/F0: an open list ends its line", "<UL><LI>a", "\n\n<[left__]>  * a\n", no_final_newline},
        {"/F0: an empty last line gets no line end", "a<BR>", "a\n<[left__]>", no_final_newline},
        // Before the gate opens, text is not written but an entity is.
        {"/M: an entity before the gate", "a&copy;b <HTML>c", "(C)c\n", [](Options& o) { o.html_only = 1; }},
    });
}

TEST_F(Scanner, TagLimits) {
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

// A short tag with at least sixteen bytes of the buffer after its "<" is
// taken whole at once; one near the end of the document goes byte by byte.
// Both must act alike: each tag is rendered as the last thing in the
// document and again with tags that leave nothing behind after it.
TEST_F(Scanner, ShortTagsActAsTheyDoByteByByte) {
    const std::string pad = test::repeat("<b></b>", 4);
    const char* const tags[] = {
        "<br/>", "<BR/>", "<br />", "<bR/ >", "<hr/>", "<p/>", "</p/>", "<a/b>", "<1/>", "</>", "<>", "< >",
        "<TD>", "<td align=right>", "<LI>", "<li/>", "<P ALIGN=center>", "<p align=RIGHT>", "<A HREF=\"x\">",
        "<a href=x>", "</A>", "<H1 ALIGN=center>", "<CENTER>", "</center>", "<img src=a alt=b>",
        "<DIV align=right>", "<UL>", "</UL>", "<OL>", "<pre>", "</pre>", "<!---->", "<!->", "<!>",
        "<!DOCTYPE>", "<META x>", "<meta>", "<m>", "<Menu>", "<p\n>", "<p\r\nalign=center>", "<\xff>",
        "<p\xff>", "<12345678901234>", "<123456789012345>", "<BLOCKQUOTE>", "<FIGCAPTION/>", "<Table>",
        "<tr/>", "<dd>", "<\x82\xa0>", "<b\t/>",
    };
    for (const char* tag : tags) {
        for (const std::string& before : {std::string("x"), std::string("<UL><LI>x"), std::string("<CENTER>x")}) {
            std::string doc = before + tag + "y";
            EXPECT_EQ(render_doc(doc + pad).marked, render_doc(doc).marked) << doc;
        }
    }
}

TEST_F(Scanner, TextOfAnyLengthStaysInFixedBuffers) {
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "word&copy; ";
    auto r = render_doc(big);
    EXPECT_EQ(r.marked.size(), 20000u * 8);
    EXPECT_EQ(r.text.size(), 20000u * 8 + 1);
}

}  // namespace
}  // namespace zemu
