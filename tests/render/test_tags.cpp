/*
 * Checks how HTML tags turn into marked lines, the intermediate text in which a line may start
 * with an alignment marker: L is "<[left__]>", C and R are its centred and right-hand
 * counterparts. A case holds a description, the HTML and the exact marked text, and expect_cases
 * runs a table of them; the limit tests build long documents and call render_doc directly. Line
 * ends and markers are part of the comparison, so a tag that begins a line once too often fails
 * here. Options are global, so a test assigns them before it converts anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/options.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using test::render_doc;

using test::C;
using test::L;
using test::R;

using test::repeat;

using TagCase = test::DocCase;

class Tags : public test::RenderTest {};

// Each list level indents by two blanks, and the bullet or number follows: "eps", first item of a
// list inside a list, gets four blanks and "1.". An outermost list is set off by an empty line,
// while a nested one only begins a new line and counts from 1 again. Closing tags don't look at
// the kind of list, so /OL ends a UL, and with no list open they leave the text unbroken.
TEST_F(Tags, Lists) {
    expect_cases({
        {"bulleted list after text", "alpha<UL><LI>beta<LI>gamma</UL>delta",
         "alpha\n\n" + L + "  * beta\n" + L + "  * gamma\n\n" + L + "delta\n"},
        {"numbered list", "<OL><LI>alpha<LI>beta</OL>",
         "\n\n" + L + "  1.alpha\n" + L + "  2.beta\n\n" + L},
        {"blank after the number only from the source", "<ol><li> alpha</ol>",
         "\n\n" + L + "  1. alpha\n\n" + L},
        {"nested numbered list starts at 1, no empty lines inside",
         "<UL><LI>alpha<OL><LI>beta<LI>gamma</OL><LI>delta<ol><li>eps</ol></UL>",
         "\n\n" + L + "  * alpha\n" + L + "    1.beta\n" + L + "    2.gamma\n" + L + "  * delta\n" + L +
             "    1.eps\n" + L},
        {"MENU and DIR are bulleted", "<MENU><LI>a</MENU><DIR><LI>b</DIR>",
         "\n\n" + L + "  * a\n\n" + L + "  * b\n\n" + L},
        {"/OL closes a bulleted list", "<UL><LI>a</OL>b", "\n\n" + L + "  * a\n\n" + L + "b\n"},
        {"LI outside any list", "<LI>alpha", "\n" + L + "* alpha\n"},
        {"closing without a list", "alpha</UL></OL>beta", "alphabeta\n"},
        {"item with no text loses its indentation", "<UL><LI><LI>a</UL>",
         "\n\n" + L + "  * \n" + L + "  * a\n\n" + L},
        {"two lists in a row leave one line", "<UL><UL>a", "\n\n" + L + "    a\n"},
        {"definition list", "<DL><DT>term<DD>def</DL>x",
         "\n\n" + L + "term\n" + L + "  def\n\n" + L + "x\n"},
        {"a nested list closed right after it opens leaves one line", "<UL><LI>a<UL></UL>b",
         "\n\n" + L + "  * a\n" + L + "  b\n"},
    });
}

// Line ends are what matters here: CAPTION gives one on either side, BLOCKQUOTE and PRE give two.
// The second BR of a run ends a line that holds only its marker, hence L directly before "\n".
// Inside PRE a CR LF pair counts as one line end, and neither the first preformatted line nor the
// text after /PRE gets a marker.
TEST_F(Tags, LineBreaksAndPreformatted) {
    expect_cases({
        {"BR runs give empty lines", "alpha<BR><BR>beta", "alpha\n" + L + "\n" + L + "beta\n"},
        {"BR on an empty line", "<BR>alpha", "\n" + L + "alpha\n"},
        {"CAPTION begins a line", "a<CAPTION>b</CAPTION>c", "a\n" + L + "b\n" + L + "c\n"},
        {"preformatted lines keep their blanks", "alpha<PRE>x  y\r\nz</PRE>beta",
         "alpha\n\nx  y\n" + L + "z\n\nbeta\n"},
        {"XMP too", "<xmp>a\tb</xmp>", "\n\na\tb\n\n"},
        {"blockquote is a paragraph break", "a<BLOCKQUOTE>b</BLOCKQUOTE>c",
         "a\n\n" + L + "b\n\n" + L + "c\n"},
    });
}

// Alignment works as a stack whose top entry picks the marker, and a closing tag removes its own
// kind of entry even from below the top. With DIV center and then P right open, /DIV takes out the
// DIV entry, P stays on top and "gamma" is still right-aligned. A DIV without align pushes left,
// so /DIV brings back the surrounding CENTER. The align text is looked for in the whole tag,
// quoted values included.
TEST_F(Tags, AlignmentBlocks) {
    expect_cases({
        {"CENTER begins a line, /CENTER only ends one", "alpha<CENTER>beta</CENTER>gamma",
         "alpha\n" + C + "beta\ngamma\n"},
        {"/DIV removes its entry below an open P", "<DIV align=center>alpha<P align=right>beta</DIV>gamma",
         "\n" + C + "alpha\n\n" + R + "beta\n" + R + "gamma\n"},
        {"a new paragraph ends the previous alignment", "<P align=center>alpha<P>beta",
         "\n\n" + C + "alpha\n\n" + L + "beta\n"},
        {"two P tags in a row", "alpha<P><P>beta", "alpha\n\n" + L + "beta\n"},
        {"/P acts like P", "<P align=right>a</P>b", "\n\n" + R + "a\n\n" + L + "b\n"},
        {"ALIGN in capitals", "<DIV ALIGN=CENTER>alpha", "\n" + C + "alpha\n"},
        {"name and value in mixed case", "<P aLiGn=RiGhT>alpha", "\n\n" + R + "alpha\n"},
        {"quoted value", "<div align=\"right\">alpha", "\n" + R + "alpha\n"},
        {"justify pushes nothing, yet /DIV pops the outer DIV",
         "<DIV align=center><DIV align=justify>alpha</DIV>beta", "\n" + C + "alpha\n" + L + "beta\n"},
        {"plain DIV inside CENTER is left", "<CENTER>a<DIV>b</DIV>c", "\n" + C + "a\n" + L + "b\n" + C + "c\n"},
        {"heading with align", "alpha<H2 align=right>Title</H2>beta",
         "alpha\n\n" + R + "Title\n\n" + L + "beta\n"},
        {"heading without align keeps the alignment", "<CENTER><h6>T</h6>x",
         "\n" + C + "\n" + C + "T\n\n" + C + "x\n"},
        {"/CENTER without a C entry still ends a line", "<DIV align=right>a</CENTER>b",
         "\n" + R + "a\nb\n"},
        {"/CENTER with nothing open does nothing", "a</CENTER>b", "ab\n"},
        {"align found inside another value", "<P title=\"align=right\">a", "\n\n" + R + "a\n"},
        {"second bytes of two-byte characters are lower-cased", "<DIV title=\x83" "ALIGN=right>a", "\n" + R + "a\n"},
        {"entries inside a removed one keep their order", "<CENTER><DIV align=right><P align=left>a</CENTER>b<BR>c",
         "\n" + R + "\n" + L + "a\nb\n" + L + "c\n"},
    });
}

// A tag name may be followed by a blank or a closing slash, but a TAB or line break after it
// leaves the tag unmatched, and its neighbours run together as if it weren't there.
TEST_F(Tags, TagsThatMatchNothing) {
    // Link paths are switched on for the A HREF case: with them off, getting "Next" alone would
    // not show that the tag went unrecognised.
    options.link_paths = 1;
    options.link_external_only = 0;
    expect_cases({
        {"BR/ acts as BR", "alpha<BR/>beta", "alpha\n" + L + "beta\n"},
        {"P/ acts as P", "alpha<P/>beta", "alpha\n\n" + L + "beta\n"},
        {"BR/ before an attribute is not BR", "alpha<B/R>beta", "alphabeta\n"},
        {"P followed by a TAB", "alpha<P\talign=center>beta", "alphabeta\n"},
        {"BR with a line break before an attribute", "alpha<BR\nclear=all>beta", "alphabeta\n"},
        {"AHREF across a line break", "<A\nHREF=\"x.htm\">Next</A>", "Next\n"},
        {"PARAM is not P, BODY and /LI nothing", "a<PARAM><BODY></LI>b", "ab\n"},
        {"HTML tags outside /M", "a<HTML>b</HTML>c", "abc\n"},
        // Only A-Z fold: a byte that is a letter but for its top bit is none.
        {"BR with its B's top bit set", "alpha<\xc2R>beta", "alphabeta\n"},
        {"a letter after the compared length", "a<BRx>b<LI\xc1>c", "abc\n"},
        {"a pattern longer than eight bytes", "a<BLOCKQUOTx>b<blockquote>c", "ab\n\n" + L + "c\n"},
        // A name is looked up by its first, second and last byte and its
        // length; one that differs only between them matches nothing.
        {"names alike but in the middle", "a<ARTIXLE>b<SUMMXRY>c<DIALXG>d<BLOCKQUXTE>e<FIGCAPTXON>f</CAPTXON>g",
         "abcdefg\n"},
        {"a name one byte longer or shorter", "a<CENTERR>b<CENTE>c<TDD>d<T>e<A>f<HREF>g", "abcdefg\n"},
    });
}

// The gate opens once: after /HTML neither "gamma" nor the "delta" behind a second HTML tag is
// converted. Tags before it leave no state behind, so "b" comes out without list indentation. A
// document that yields no text still gets its final line end.
TEST_F(Tags, HtmlOnly) {
    options.html_only = 1;
    expect_cases({
        {"no HTML tag, no text", "alpha<P>beta", "\n"},
        {"only the inside is converted", "alpha<P><HTML>beta</HTML>gamma<HTML>delta", "beta\n"},
        {"gate tags in small letters", "x<html lang=ja>beta<br>c</html>y", "beta\n" + L + "c\n"},
        {"tags before the gate do nothing", "<UL><LI>a<HTML>b", "b\n"},
    });
}

TEST_F(Tags, ListLimit) {
    // List depth stops at 255: two blanks a level make the 510 before x, and the 256th UL adds
    // none. The surplus closing is ignored too, and the unindented "* " of the last LI shows that
    // the depth is back at 0.
    std::string doc = repeat("<UL>", 256) + "x" + repeat("</UL>", 256) + "<LI>y";
    EXPECT_EQ(render_doc(doc).marked, "\n\n" + L + std::string(510, ' ') + "x\n" + L + "* y\n");
}

TEST_F(Tags, AlignmentLimit) {
    // The 255 DIV entries fill the stack, so neither CENTER nor P align=center can push and both x
    // and y stay right-aligned. The 255 closings then empty it, which is why z is left-aligned and
    // /CENTER, finding nothing open, doesn't break "zw".
    std::string doc = repeat("<DIV align=right>", 255) + "<CENTER>x<P align=center>y" +
                      repeat("</DIV>", 255) + "z</CENTER>w";
    EXPECT_EQ(render_doc(doc).marked, "\n" + R + "x\n\n" + R + "y\n" + L + "zw\n");
    // A full stack still takes a new paragraph's entry: the old one goes first.
    doc = repeat("<DIV align=right>", 254) + "<P align=center>a<P align=left>b";
    EXPECT_EQ(render_doc(doc).marked, "\n" + R + "\n" + C + "a\n\n" + L + "b\n");
}

// Bullets, numbers and the blanks of DD are written past the forced wrap
// but counted, so the text after them wraps at the width.
TEST_F(Tags, ForcedWrapCountsItemMarks) {
    options.force_wrap = 1;
    options.line_width = 10;
    // At width 10 the four columns of "  * " or "  1." leave room for six letters, and the two of
    // "* " or DD for eight. The rest of a list item wraps under the list's indentation, that of a
    // DD to the margin.
    expect_cases({
        {"bullet", "<UL><LI>abcdefghij", "\n\n" + L + "  * abcdef\n" + L + "  ghij\n"},
        {"number", "<OL><LI>abcdefghij", "\n\n" + L + "  1.abcdef\n" + L + "  ghij\n"},
        {"bullet outside a list", "<LI>abcdefghij", "\n" + L + "* abcdefgh\n" + L + "ij\n"},
        {"DD", "<DD>abcdefghij", "\n" + L + "  abcdefgh\n" + L + "ij\n"},
    });
}

// The longest tag text the scanner hands over is searched to its end.
TEST_F(Tags, LongestTagText) {
    // The name with its blank takes 2 bytes and this tail 12, so 10224 filler bytes put the end of
    // "right" exactly on the last of the 10238.
    std::string tail = " align=right";
    std::string longest = "P " + std::string(10238 - 2 - tail.size(), 'x') + tail;
    ASSERT_EQ(longest.size(), 10238u);
    EXPECT_EQ(render_doc("<" + longest + ">a").marked, "\n\n" + R + "a\n");
}

}  // namespace
}  // namespace zemu
