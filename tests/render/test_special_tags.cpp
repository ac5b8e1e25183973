/*
 * Renders small HTML documents and compares the marked text with expected bytes, for titles,
 * skipped elements, rules, table cells, images and link targets. A case holds a name, the HTML,
 * the expected text and, where it needs one, a function that changes the options for that case.
 * Tests also set the fixture's options directly, and such a setting stays in force for the later
 * blocks of the same test, so the order of the blocks matters. Expected text outside ASCII is
 * written as hex escapes of code page 932 bytes, since the comparison is made byte for byte.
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
// Two double-byte characters, 0x89E6 and 0x919C. Saving the literal as UTF-8 text instead would
// change the expected bytes and fail the /G2 and /G4 cases.
const std::string IMAGE_JA = "\x89\xe6\x91\x9c";  // the two characters for "image"

using TagCase = test::DocCase;

// n must not be negative: converted to the string's unsigned size it would become a huge length
// and throw.
std::string dashes(int n) { return std::string(n, '-'); }
std::string blanks(int n) { return std::string(n, ' '); }

// /G1 to /G4 by their styles, and /G4 with its text.
std::function<void(Options&)> image_style(ImageStyle style) {
    // The style is captured by value because the returned function runs after image_style has
    // returned. A case without such a function, like /G0 below, keeps the options as the test left
    // them.
    return [style](Options& o) {
        o.image_replace = 1;
        o.image_style = style;
    };
}

// Gives /G4 a format of the case's own in place of the one that the plain /G4 cases use.
std::function<void(Options&)> image_format(std::string text) {
    return [text](Options& o) {
        o.image_replace = 1;
        o.image_style = ImageStyle::USER_FORMAT;
        // std::string::copy adds no terminating zero, so the old format is wiped first. Without
        // this a short text such as "%S" would be followed by what was left of the longer format
        // before it.
        o.image_format.fill('\0');
        // Copies at most IMAGE_FORMAT_MAX bytes. A longer text is cut there without an error, so a
        // new case has to stay within that length to test what it says.
        text.copy(o.image_format.data(), IMAGE_FORMAT_MAX);
    };
}

// Adds nothing to the shared fixture. The tests set just the options they care about and count on
// the others having their starting values, for instance a rule of 79 columns.
class SpecialTags : public test::RenderTest {};

// The zero-byte case passes its length, 7 + 3 + 8 = 18, because a string built from the bare
// literal would end at the zero. In the unclosed case the 18 bytes "Home page text<P>x" all count
// as title, and 18 - 6 = 12 leaves "Home page te". Tags inside a title are not interpreted, so the
// <P> there starts no paragraph.
TEST_F(SpecialTags, Title) {
    expect_cases({
        {"title, then a paragraph", "<TITLE>Home</TITLE><P>x", "TITLE : Home\n\n\n" + L + "x\n"},
        {"raw text: tags as they stand", "<TITLE>A <b>c</b></title >x", "TITLE : A <b>c</b>\n\nx\n"},
        {"zero bytes are never written", std::string("<TITLE>a\0b</TITLE>", 18), "TITLE : ab\n\n"},
        {"unclosed title loses its last 6 bytes", "<TITLE>Home page text<P>x",
         "TITLE : Home page te\n\n"},
    });
    // The skipped title leaves neither a line break nor a blank behind, so the text on its two
    // sides joins.
    options.insert_title = 0;
    expect_cases({
        {"title skipped under /T0", "a<TITLE>Home</TITLE>b", "ab\n"},
    });
}

// The title's references are read as the text's are, and its white space
// is collapsed: each run of blanks, TABs, CRs and LFs is one blank, none at
// its start or end. Blanks that references give stay as they are.
TEST_F(SpecialTags, TitleReferencesAndWhiteSpace) {
    // &#x3042; and &#12354; are the same number in two bases and must give the same two bytes. The
    // order of collapsing and decoding shows in "a &zwnj; b": the reference gives nothing, and the
    // source blanks around it still count as one run. A blank that ends a known name is consumed
    // with it, so "&amp b" gives "&b", while after the unknown "&zz" it stays.
    expect_cases({
        {"references", "<TITLE>A&amp;B &lt;&#x3042;&#12354;&copy;&reg; &nbsp;&mdash;</TITLE>",
         "TITLE : A&B <\x82\xA0\x82\xA0(C)(R)  \x81\x5C\n\n"},
        {"a line end between words", "<TITLE>Home\r\npage</TITLE>", "TITLE : Home page\n\n"},
        {"runs of every kind", "<TITLE> \t\r\n a \t b\n\nc \r\n</TITLE>", "TITLE : a b c\n\n"},
        {"blanks from references stay", "<TITLE>&nbsp;a&#32;&#32;b &nbsp; c&nbsp;</TITLE>",
         "TITLE :  a  b   c \n\n"},
        {"nothing from an invisible", "<TITLE>a &zwnj; b&#x200B;c</TITLE>", "TITLE : a bc\n\n"},
        {"unknown names as they stand", "<TITLE>&fnof; &x&y &amp</TITLE>", "TITLE : &fnof; &x&y &\n\n"},
        {"a name ended by a blank", "<TITLE>&amp b&zz c</TITLE>", "TITLE : &b&zz c\n\n"},
        {"a name of ten bytes", "<TITLE>&abcdefghijk;</TITLE>", "TITLE : &abcdefghijk;\n\n"},
        {"a lone ampersand at the end", "<TITLE>a &</TITLE>", "TITLE : a &\n\n"},
        {"a blank after &", "<TITLE>a & b</TITLE>", "TITLE : a & b\n\n"},
    });
}

// The skip looks for the closing text alone and knows nothing of script strings, so the first case
// resumes inside the quotes. A failed partial match must let a new one start at the byte that
// broke it, or "<</SCRIPT>" and "</SCRIP</SCRIPT>" would be missed. Literals are split after \xff
// because a following "c" would be read as another hex digit.
TEST_F(SpecialTags, SkippedElements) {
    expect_cases({
        {"closing text inside a quoted string", "<SCRIPT>var s = \"</SCRIPT>\"; x = 1;</SCRIPT>after",
         "\"; x = 1;after\n"},
        {"style in small letters", "a<STYLE>p { color: red }</style>b", "ab\n"},
        {"applet with tags inside", "a<APPLET code=x><PARAM name=y></APPLET >b", "ab\n"},
        {"unclosed style swallows the rest", "a<STYLE>b</STYL>c", "a\n"},
        {"SCRIPTS is no script", "a<SCRIPTS>b", "ab\n"},
        {"0xFF ends the skip like the end of the input", "a<STYLE>b\xff" "c>d</STYLE>e", "ac>de\n"},
        {"a \"<\" right before the closing text", "a<SCRIPT><</SCRIPT>b", "ab\n"},
        {"a part of the closing text before it", "a<SCRIPT></</SCRIP</SCRIPT>b", "ab\n"},
        {"a part of the closing text, then other bytes", "a<SCRIPT>x</SCRIPx</SCRIPT>b", "ab\n"},
        {"0xFF inside the closing text", "a<STYLE></STY\xff" "LE>b</STYLE>c", "aLE>bc\n"},
        {"the input ends inside the closing text", "a<SCRIPT>x</SCRI", "a\n"},
        {"the input ends inside the closing tag", "a<SCRIPT>x</SCRIPT", "a\n"},
    });
}

// A long element is skipped across the input buffer's edges: its closing
// text may stand anywhere on one, with parts of it all before.
TEST_F(SpecialTags, SkippedElementsAcrossBufferEdges) {
    // These 9 bytes come before the body, so they are subtracted below to place the closing text
    // at an exact offset in the document.
    const std::string open = "a<SCRIPT>";
    // 131072 bytes, the input offset around which the closing tag is moved.
    const size_t edge = 1u << 17;
    // "</script >" is 10 bytes long. At edge - 10 it ends exactly on the edge, at edge + 1 it
    // starts just past it, and the steps between split it at each of its bytes.
    for (size_t before = edge - 10; before <= edge + 1; ++before) {
        std::string body;
        while (body.size() < before - open.size()) body += "x<y</SCRIPx</ ";
        // The loop above stops only once the body is long enough, so this call cuts and never pads
        // with 'z'. The cut also varies what stands before the real closing text: for the last
        // offset 131064 bytes remain, 10 past a multiple of the 14-byte filler, so the body ends
        // in "</SCRIP".
        body.resize(before - open.size(), 'z');
        std::string doc = open + body + "</script >b";
        // The offset is printed on failure, since the documents differ in nothing else that would
        // tell them apart.
        EXPECT_EQ(render_doc(doc).marked, "ab\n") << before;
    }
}

// Where a rule between "a" and "b" stands: its line after the marker.
std::string rule_between(const std::string& line) { return "a\n" + L + line + "\n" + L + "b\n"; }

// With 79 columns, 50% gives 79 * 50 / 100 = 39 dashes. Centring puts (79 - 39) / 2 = 20 blanks
// before them and right alignment 79 - 39 = 40. A width without a percent sign gives the full
// line, as does one over 100%. A width of zero still leaves the centring blanks, 79 / 2 = 39, on a
// line of its own.
TEST_F(SpecialTags, Rules) {
    // At 100 columns the integer formula gives 100 * 29 / 100 = 29, whereas 0.29 * 100 in double
    // arithmetic falls just below 29 and would be cut to 28. The change lasts for one case: those
    // after it expect 79 columns again.
    const auto width_100 = [](Options& o) { o.line_width = 100; };
    expect_cases({
        {"plain", "a<HR>b", rule_between(dashes(79))},
        {"half", "a<HR width=50%>b", rule_between(blanks(20) + dashes(39))},
        {"half, left", "a<HR width=\"50%\" align=left>b", rule_between(dashes(39))},
        {"half, right", "a<HR WIDTH=50% ALIGN=RIGHT>b", rule_between(blanks(40) + dashes(39))},
        {"half, justify", "a<HR width=50% align=justify>b", rule_between(dashes(39))},
        {"over 100%", "a<HR width=150%>b", rule_between(dashes(79))},
        {"pixels", "a<HR width=300>b", rule_between(dashes(79))},
        {"integer quotient", "a<HR width=29%>b", rule_between(blanks(35) + dashes(29)), width_100},
        {"sign and junk after the digits", "a<HR width=+25x%>b", rule_between(blanks(30) + dashes(19))},
        {"no digits", "a<HR width=%>b", rule_between(blanks(39))},
        {"negative, truncated toward zero", "a<HR width=-1%>b", rule_between(blanks(39))},
        {"white space of any kind before the digits", "a<HR width=\"\v\f\t50%\">b", rule_between(blanks(20) + dashes(39))},
    });
}

// The length is worked out for the full line and then reduced by the list's indentation, while the
// offset is not worked out anew. In two lists 50% gives 39 - 4 = 35 dashes after the same 20
// blanks as without a list. In the centred DIV the rule gets no blanks of its own, which would
// shift it twice.
TEST_F(SpecialTags, RulesInBlocksAndLists) {
    expect_cases({
        {"inside a centred DIV the marker places it", "<DIV align=center>a<HR width=50% align=right>b",
         "\n" + C + "a\n" + C + dashes(39) + "\n" + C + "b\n"},
        {"one list", "<UL><LI>a<HR>b", "\n\n" + L + "  * a\n" + L + "  " + dashes(77) + "\n" + L + "  b\n"},
        {"two lists shorten it, the offset stays", "<UL><UL><LI>a<HR width=50%>b",
         "\n\n" + L + "    * a\n" + L + "    " + blanks(20) + dashes(35) + "\n" + L + "    b\n"},
    });
}

// A delimiter is written before a cell only when the line already holds something. That is why an
// empty first cell leaves no comma but an empty middle one does, and why a TD outside any row
// still separates "a" from "b".
TEST_F(SpecialTags, CellDelimiters) {
    options.table_delimiter = TableDelimiter::COMMA;
    expect_cases({
        {"three cells", "<TABLE><TR><TD>alpha<TD>beta<TH>gamma</TABLE>",
         "\n" + L + "alpha,beta,gamma\n" + L},
        {"empty first cell", "<TR><TD><TD>beta", "\n" + L + "beta\n"},
        {"empty middle cell", "<TR><TD>alpha<TD><TD>gamma", "\n" + L + "alpha,,gamma\n"},
        {"line break before the next cell", "<TR><TD>alpha\n<TD>beta", "\n" + L + "alpha ,beta\n"},
        {"cell before any row", "a<TD>b", "a,b\n"},
        {"rows begin lines", "<TR><TD>a<TD>b</TD></TR><TR><TD>c", "\n" + L + "a,b\n" + L + "c\n"},
    });
    // The same two cells are used for the other delimiters, so only the byte between them differs.
    options.table_delimiter = TableDelimiter::BLANK;
    expect_cases({{"blank", "<TR><TD>a<TD>b", "\n" + L + "a b\n"}});
    options.table_delimiter = TableDelimiter::TAB;
    expect_cases({{"TAB", "<TR><TD>a<TD>b", "\n" + L + "a\tb\n"}});
    // Back to the comma, so that the delimiter can be told from the blank that the source's line
    // break gives. Under /L0 that blank is kept at the line's start and counts as content, which
    // brings a comma before the first cell.
    options.table_delimiter = TableDelimiter::COMMA;
    options.trim_lines = 0;
    expect_cases({{"blank after TR under /L0", "<TR>\n<TD>alpha", "\n" + L + " ,alpha\n"}});
}

// The same document is rendered before and after the option is set. render_doc takes only the HTML
// and works with the options as they stand at the call.
TEST_F(SpecialTags, LeftAlignedTables) {
    const std::string doc = "<CENTER>a<TABLE><TR><TD>b</TABLE>c";
    EXPECT_EQ(render_doc(doc).marked, "\n" + C + "a\n" + C + "b\n" + C + "c\n");
    options.left_align_tables = 1;
    EXPECT_EQ(render_doc(doc).marked, "\n" + C + "a\n" + L + "b\n" + C + "c\n");
    // The option is still on here. The first </TABLE> ends the left alignment although the outer
    // table is open, so "a" is centred again: tables are not counted by depth.
    EXPECT_EQ(render_doc("<CENTER><TABLE><TABLE></TABLE>a</TABLE>").marked, "\n" + C + "a\n" + C);
}

// A missing alt and an empty one differ under /G3: the first falls back to "[Image]", the second
// writes nothing, brackets included. Under /G4 the format's own text is written either way, so a
// missing alt leaves "()".
TEST_F(SpecialTags, ImageStyles) {
    const std::string plain = "a<IMG src=\"x.gif\">b";
    const std::string with_alt = "a<IMG src=\"x.gif\" alt=\"Logo\">b";
    const std::string empty_alt = "a<IMG src=\"x.gif\" alt=\"\">b";
    expect_cases({
        {"/G0", with_alt, "ab\n"},
        {"/G1", with_alt, "a[Image]b\n", image_style(ImageStyle::ENGLISH)},
        {"/G2", with_alt, "a[" + IMAGE_JA + "]b\n", image_style(ImageStyle::JAPANESE)},
        {"/G3", with_alt, "a[Logo]b\n", image_style(ImageStyle::ALT_TEXT)},
        {"/G3 without alt", plain, "a[Image]b\n", image_style(ImageStyle::ALT_TEXT)},
        {"/G3 with an empty alt", empty_alt, "ab\n", image_style(ImageStyle::ALT_TEXT)},
        {"/G4", with_alt, "a[" + IMAGE_JA + "(Logo)]b\n", image_style(ImageStyle::USER_FORMAT)},
        {"/G4 without alt", plain, "a[" + IMAGE_JA + "()]b\n", image_style(ImageStyle::USER_FORMAT)},
        {"alt found inside another value", "<IMG src=\"salt.gif\" alt=\"Logo\">", "[.gif]\n", image_style(ImageStyle::ALT_TEXT)},
        {"ALT in capitals, unquoted", "<IMG SRC=\"x.gif\" ALT=Logo>", "[Logo ]\n", image_style(ImageStyle::ALT_TEXT)},
    });
}

// A % is dropped and the byte after it written as it stands, except for "%s", which gives the alt
// text, and "%%". Two-byte characters are taken whole: in "\x81%s" the % is the second byte of the
// pair, so no alt text is inserted. 0xB1 is a single-byte character, so the "%s" after it works as
// usual.
TEST_F(SpecialTags, ImageFormats) {
    const std::string img = "<IMG alt=\"Logo\">";
    expect_cases({
        {"%s, %% and % before another byte", img, "[Logo|%|d]\n", image_format("[%s|%%|%d]")},
        {"a % at the end", img, "[Logo]\n", image_format("[%s]%")},
        {"% before a two-byte character", img, "\x89\xe6!\n", image_format("%\x89\xe6!")},
        {"a lead byte takes the % along", img, "\x81%s\n", image_format("\x81%s")},
        {"a lead byte at the end", img, "x\x89\n", image_format("x\x89")},
        {"% and a lead byte at the end", img, "\x89\n", image_format("%\x89")},
        {"%S is no %s", img, "S\n", image_format("%S")},
        {"empty", img, "\n", image_format("")},
        {"% before a lead byte keeps the pair whole", img, "\x89%s\n", image_format("%\x89%s")},
        {"single-byte katakana is one byte", img, "\xb1Logo\n", image_format("%\xb1%s")},
    });
}

// Under /Q the raw writes (cell delimiters, the title) are neither counted
// nor wrapped; image texts and link targets are.
TEST_F(SpecialTags, ForcedWrapCountsOnlyWrittenText) {
    // With 10 columns, "abcd,efgh,ij" is 12 bytes long but holds 10 counted ones, so the break
    // comes before "k". "abc[Image]" is 3 + 7 = 10 and pushes "d" to the next line. In
    // "abcdefgh<x" the opening bracket counts too, and the target itself is broken.
    options.force_wrap = 1;
    options.line_width = 10;
    options.table_delimiter = TableDelimiter::COMMA;
    // The image and link options can be on for the whole block, because each document uses just
    // one of the features.
    options.image_replace = 1;
    options.image_style = ImageStyle::ENGLISH;
    options.link_paths = 1;
    options.link_external_only = 0;
    expect_cases({
        {"delimiters", "<TR><TD>abcd<TD>efgh<TD>ijk", "\n" + L + "abcd,efgh,ij\n" + L + "k\n"},
        {"title", "<TITLE>abcdefghijkl</TITLE>x", "TITLE : abcdefghijkl\n\nx\n"},
        {"image text", "abc<IMG>d", "abc[Image]\n" + L + "d\n"},
        {"link target", "abcdefg<A HREF=\"x.htm\">h</A>", "abcdefgh<x\n" + L + ".htm>\n"},
    });
}

// One target is pending at a time. A second A tag overwrites it, and the first </A> writes it and
// empties the slot, so the </A> after "c" adds nothing.
TEST_F(SpecialTags, LinkTargets) {
    options.link_paths = 1;
    options.link_breaks = 0;
    options.link_external_only = 0;
    expect_cases({
        {"/U1", "<A HREF=\"x.htm\">Next</A>", "Next<x.htm>\n"},
        {"second target replaces a pending one", "<A HREF=\"x\">a<A HREF=\"y\">b</A>c</A>", "ab<y>c\n"},
        {"/A without a pending target", "a</A>b", "ab\n"},
    });
    // The target now has a line of its own, and the text after the link starts another one.
    options.link_breaks = 1;
    expect_cases({
        {"/U3", "<A HREF=\"x.htm\">Next</A>after", "Next\n" + L + "<x.htm>\n" + L + "after\n"},
        {"/U3, href after another attribute", "<a class=\"c\" href=\"x.htm\">Next</a>after",
         "Next\n" + L + "<x.htm>\n" + L + "after\n"},
    });
    options.link_breaks = 0;
    options.link_external_only = 1;
    expect_cases({
        {"/U5 http", "<A HREF=\"http://a/\">t</A>", "t<http://a/>\n"},
        {"/U5 ftp", "<A HREF=\"ftp://b/\">t</A>", "t<ftp://b/>\n"},
        {"/U5 relative", "<A HREF=\"x.htm\">t</A>", "t\n"},
        {"/U5 mail", "<A HREF=\"mailto:a@b\">t</A>", "t\n"},
        {"/U5 https", "<A HREF=\"https://c/\">t</A>", "t<https://c/>\n"},
        {"/U5 scheme in capitals", "<A HREF=\"HTTPS://C/\">t</A>", "t<HTTPS://C/>\n"},
        {"/U5 scheme in mixed case", "<A HREF=\"Http://a/\">t</A><A HREF=\"FTP://b/\">u</A>",
         "t<Http://a/>u<FTP://b/>\n"},
        {"/U5 scheme without its slashes", "<A HREF=\"https:c\">t</A><A HREF=\"httpx://d\">u</A>", "tu\n"},
        {"/U5 href after class", "<a class=\"ulink\" href=\"http://www.debian.org/\">t</a>",
         "t<http://www.debian.org/>\n"},
        {"/U5 tests the target with its references read", "<a href=\"http&#58;//a/\">t</a><a href=\"&#104;ttp://b/\">u</a>",
         "t<http://a/>u<http://b/>\n"},
        {"/U5 a relative target clears a pending one", "<a href=\"http://a/\">t<a href=\"x.htm\">u</a>", "tu\n"},
    });
    // link_external_only is still 1, and these targets would pass that test, so it is link_paths
    // alone that suppresses them.
    options.link_paths = 0;
    expect_cases({
        {"/U0", "<A HREF=\"http://a/\">t</A>", "t\n"},
        {"/U0, href not first", "<a id=x href=\"http://a/\">t</a>", "t\n"},
    });
}

// Under /U1: which A tags give a target. href counts wherever it stands
// among the attributes, as a name of its own after a blank or TAB.
TEST_F(SpecialTags, LinkTargetWhereverHrefStands) {
    // The attributes have to be read in turn, with quoted values skipped whole, since a plain
    // search for "href" would also hit title, data-href and hreflang. Where a line break is the
    // only separator, "<a id=y\nhref=x>" is read as the single attribute id with the value
    // "yhref=x".
    options.link_paths = 1;
    // The targets here are relative, so the test for external ones has to be off or none would be
    // written.
    options.link_external_only = 0;
    expect_cases({
        {"after class", "<a class=\"ulink\" href=\"x.htm\">t</a>", "t<x.htm>\n"},
        {"after NAME, in capitals", "<A NAME=\"n\" HREF=\"x.htm\">t</A>", "t<x.htm>\n"},
        {"after two unquoted attributes", "<a id=a rel=next href=x.htm>t</a>", "t<x.htm>\n"},
        {"in mixed case", "<a HrEf=\"x\">t</a>", "t<x>\n"},
        {"two blanks before it", "<A  HREF=\"x.htm\">t</A>", "t<x.htm>\n"},
        {"a TAB after A", "<A\tHREF=\"x.htm\">t</A>", "t<x.htm>\n"},
        {"a TAB after the name a", "<a\thref=x>t</a>", "t<x>\n"},
        {"a TAB after A, a long tag", "<a\tclass=\"ulink\" href=\"x.htm\">t</a>", "t<x.htm>\n"},
        {"a TAB before it", "<a id=a\thref=x>t</a>", "t<x>\n"},
        {"a blank and a line break before it", "<a\n href=\"x\">t</a>", "t<x>\n"},
        {"a line break in the value's place", "<a href=\n\"x\">t</a>", "t<x>\n"},
        {"XHTML slash after the name", "<a/href=x>t</a>", "t<x>\n"},
        {"the first of two", "<a href=\"x\" href=\"y\">t</a>", "t<x>\n"},
        {"after a value that holds href", "<a title=\"see href=y\" href=\"x\">t</a>", "t<x>\n"},
        {"a long tag", "<a class=\"ulink\" title=\"" + std::string(300, 't') + "\" href=\"x\">t</a>", "t<x>\n"},
        // The scanner drops CR and LF: the name then runs into href.
        {"a line break alone after A", "<A\nHREF=\"x.htm\">t</A>", "t\n"},
        {"a CR LF alone after A", "<a\r\nhref=x>t</a>", "t\n"},
        {"a line break alone before it", "<a id=y\nhref=x>t</a>", "t\n"},
        {"names that hold href", "<a data-href=\"x\">t</a><a hreflang=\"en\">u</a><a xhref=y>v</a>", "tuv\n"},
        {"href=x inside a double-quoted value", "<a title=\"see href=x\">t</a>", "t\n"},
        {"href=x inside a single-quoted value", "<a title='see href=x'>t</a>", "t\n"},
        {"href=x as an unquoted value", "<a title=href=x>t</a>", "t\n"},
        {"href as a value", "<a rel=href>t</a><a rel=\"a href\">u</a>", "tu\n"},
        {"href right after a closing quote", "<a title=\"a\"href=\"x\">t</a>", "t\n"},
        {"a name that begins with =", "<a =href=x>t</a>", "t\n"},
        {"no attribute", "<a>t</a>", "t\n"},
        {"not the tag A", "<abbr href=x>t</abbr><address href=y>u</address><ahref=z>v", "tuv\n"},
    });
}

// An A tag without href keeps nothing and leaves a pending target to the
// next /A; an empty value keeps nothing and clears it.
TEST_F(SpecialTags, LinkTargetPending) {
    // The second A tag decides what the first </a> shows: "ab<x>c" if the pending target survived,
    // "abc" if it was cleared. A paragraph in between does not touch it.
    options.link_paths = 1;
    options.link_external_only = 0;
    expect_cases({
        {"an anchor leaves the pending target", "<a href=\"x\">a<a name=\"top\">b</a>c", "ab<x>c\n"},
        {"an id leaves the pending target", "<a href=\"x\">a<a id=y>b</a>c", "ab<x>c\n"},
        {"hreflang leaves the pending target", "<a href=\"x\">a<a hreflang=ja>b</a>", "ab<x>\n"},
        {"an empty value clears it", "<a href=\"x\">a<a href=\"\">b</a>c", "abc\n"},
        {"an empty single-quoted value clears it", "<a href=\"x\">a<a href=''>b</a>c", "abc\n"},
        {"href without a value clears it", "<a href=\"x\">a<a href>b</a>c", "abc\n"},
        {"href= at the end of the tag clears it", "<a href=\"x\">a<a href= >b</a>c", "abc\n"},
        {"href without a value, then another attribute", "<a href=\"x\">a<a href title=\"y\">b</a>", "ab\n"},
        {"a target stays pending to the next /A", "<a href=\"x\">a<p>b</a>", "a\n\n" + L + "b<x>\n"},
    });
}

// The value as a browser reads it, then its references as the text's.
TEST_F(SpecialTags, LinkTargetValue) {
    options.link_paths = 1;
    options.link_external_only = 0;
    expect_cases({
        {"double quotes keep blanks and single quotes", "<a href=\"a b'c\">t</a>", "t<a b'c>\n"},
        {"single quotes keep double quotes", "<a href='a \"b'>t</a>", "t<a \"b>\n"},
        {"unquoted up to a blank", "<A HREF=http://x/ target=_top>t</A>", "t<http://x/>\n"},
        {"unquoted up to a TAB", "<a href=x.htm\tid=y>t</a>", "t<x.htm>\n"},
        {"unquoted as the last attribute", "<A HREF=x.htm>t</A>", "t<x.htm>\n"},
        {"unquoted with quotes inside", "<a href=a\"b'c>t</a>", "t<a\"b'c>\n"},
        {"unquoted after XHTML's slash", "<a href=x.htm/>t</a>", "t<x.htm/>\n"},
        {"quoted, then XHTML's slash", "<a href=\"x.htm\"/>t</a>", "t<x.htm>\n"},
        {"blanks around =", "<a href = \"x.htm\">t</a>", "t<x.htm>\n"},
        {"TABs around =", "<a href\t=\tx.htm>t</a>", "t<x.htm>\n"},
        {"blank after = before an unquoted value", "<a href= x.htm>t</a>", "t<x.htm>\n"},
        {"an unclosed quote runs to the end of the tag", "<a href=\"x y>t</a>", "t<x y>\n"},
        {"an unclosed single quote", "<a href='x>t</a>", "t<x>\n"},
        {"two-byte characters", "<a href=\"\x88\x9f\x8c\xea.htm\">t</a>", "t<\x88\x9f\x8c\xea.htm>\n"},
        // References are read as in the text.
        {"&amp;", "<a href=\"a?b=1&amp;c=2\">t</a>", "t<a?b=1&c=2>\n"},
        {"&amp; unquoted", "<a href=a?b=1&amp;c=2>t</a>", "t<a?b=1&c=2>\n"},
        {"decimal and hexadecimal", "<a href=\"a&#47;b&#x2F;c&#X2f;d\">t</a>", "t<a/b/c/d>\n"},
        {"&lt; and &quot;", "<a href=\"&lt;&quot;\">t</a>", "t<<\">\n"},
        {"the scanner's own names", "<a href=\"&copy;&#169;&nbsp;&reg;\">t</a>", "t<(C)(C) (R)>\n"},
        {"a two-byte character", "<a href=\"&alpha;&#x4e00;\">t</a>", "t<\x83\xbf\x88\xea>\n"},
        {"no character: ?", "<a href=\"&#0;&#;\">t</a>", "t<?" "?>\n"},
        {"bytes after the number are taken", "<a href=\"&#65abc;d\">t</a>", "t<Ad>\n"},
        {"no ; at the value's end", "<a href=\"a&amp\">t</a>", "t<a&>\n"},
        {"a blank ends the name and goes with it", "<a href=\"a&amp b\">t</a>", "t<a&b>\n"},
        {"& and < end the name and stay", "<a href=\"&amp&amp;&lt<\">t</a>", "t<&&<<>\n"},
        {"unknown names stay as they stand", "<a href=\"&bogus;&AMP;&#y;&\">t</a>", "t<&bogus;&AMP;&#y;&>\n"},
        {"a name of 11 bytes stays", "<a href=\"&abcdefghijk;\">t</a>", "t<&abcdefghijk;>\n"},
        {"ten name bytes leave the ; after them", "<a href=\"&#000000065;\">t</a>", "t<A;>\n"},
        {"a reference's result is not read again", "<a href=\"&amp;lt;\">t</a>", "t<&lt;>\n"},
        {"a reference to a blank is a target", "<a href=\"&#32;\">t</a>", "t< >\n"},
    });
}

// Every reference gives in a target the bytes it gives in the text.
TEST_F(SpecialTags, LinkTargetReferencesAsInText) {
    // Compares two renderings with each other, which finds a difference between the two paths but
    // not an error they share. The fixed bytes expected in the test before this one cover that.
    options.link_paths = 1;
    options.link_external_only = 0;
    // Holds names with and without ";", unknown names, numbers out of range and names around the
    // ten-byte limit, where two separate readers would be likeliest to differ.
    const char* refs[] = {
        "&amp;",    "&amp",     "&#38;",     "&#x26;",   "&#X26;",  "&#0038;",  "&#169;",  "&#xA9;",   "&#160;",
        "&#xA0;",   "&#174;",   "&copy;",    "&reg;",    "&yen;",   "&mdash;",  "&euro;",  "&OElig;",  "&hellip;",
        "&alpha;",  "&larr;",   "&times;",   "&#x4e00;", "&#12354;", "&#65601;", "&#-1;",   "&#1114111;", "&#x10FFFF;",
        "&#55296;", "&#0;",     "&#",        "&#x",      "&#-",     "&#y;",     "&#xz;",   "&fnof;",   "&AMP;",
        "&Amp;",    "&ampx;",   "&#65abc;",  "&thetasym;", "&bogus;", "&&amp;",  "&;",      "&",        "&lt&gt;",
        "&abcdefghij;", "&abcdefghijk;", "&#000000065;", "&#0000000065;", "&#x;", "&;",
    };
    // Both renderings use the same options, and plain text without a link is not affected by
    // link_paths.
    for (const char* ref : refs) {
        // The brackets put the same bytes around the reference in both places. Without them an
        // unterminated name would meet the end of the input here but the closing quote in the
        // link, and a blank at the end could be trimmed.
        std::string text = render_doc(std::string("[") + ref + "]").marked;
        std::string link = render_doc(std::string("<a href=\"[") + ref + "]\"></a>").marked;
        // The text ends in one line break, which is taken off before the angle brackets of a
        // target are put around it. A link without text leaves nothing else on the line.
        EXPECT_EQ(link, "<" + text.substr(0, text.size() - 1) + ">\n") << ref;
    }
}

// At most 1024 bytes, counted after the references are read; a two-byte
// character that would end past them is left out whole.
TEST_F(SpecialTags, LinkTargetLimit) {
    // The limit applies to decoded bytes: 1000 references of 5 bytes each fit, as they give 1000
    // bytes, while 1020 letters and ten &amp; keep only four of the ampersands.
    options.link_paths = 1;
    options.link_external_only = 0;
    // Filler that ends two bytes, one byte and no bytes short of the limit. The longest tags below
    // hold 10238 bytes between the angle brackets, hence the 8 bytes of the name, href, = and
    // quote subtracted there, and 7 without the quote.
    const std::string x1022(1022, 'x'), x1023(1023, 'x'), x1024(1024, 'x');
    // After 1022 bytes this pair ends exactly at 1024 and stays. After 1023 only its first byte
    // would fit, and a lone lead byte would take the closing ">" as its second half, so the pair
    // is dropped.
    const std::string kanji = "\x88\x9f";
    expect_cases({
        {"cut at 1024 bytes", "<A HREF=\"" + std::string(1030, 'x') + "\">t</A>", "t<" + x1024 + ">\n"},
        {"1024 bytes whole", "<a href=\"" + x1024 + "\">t</a>", "t<" + x1024 + ">\n"},
        {"counted after &amp;", "<a href=\"" + std::string(1020, 'x') + test::repeat("&amp;", 10) + "\">t</a>",
         "t<" + std::string(1020, 'x') + "&&&&>\n"},
        {"a long value that decodes short", "<a href=\"" + test::repeat("&#47;", 1000) + "\">t</a>",
         "t<" + std::string(1000, '/') + ">\n"},
        {"a character that ends at 1024 stays", "<a href=\"" + x1022 + kanji + "x\">t</a>",
         "t<" + x1022 + kanji + ">\n"},
        {"a character across the limit goes", "<a href=\"" + x1023 + kanji + "\">t</a>", "t<" + x1023 + ">\n"},
        {"a reference's character across the limit goes", "<a href=\"" + x1023 + "&alpha;\">t</a>",
         "t<" + x1023 + ">\n"},
        {"the longest tag, its quote unclosed", "<a href=\"" + std::string(10238 - 8, 'x') + ">t</a>",
         "t<" + x1024 + ">\n"},
        {"the longest tag of references", "<a href=" + test::repeat("&amp;", (10238 - 7) / 5) + ">t</a>",
         "t<" + std::string(1024, '&') + ">\n"},
        {"single-byte katakana fill it", "<a href=\"" + x1023 + "\xb1\xb2\">t</a>", "t<" + x1023 + "\xb1>\n"},
    });
}

}  // namespace
}  // namespace zemu
