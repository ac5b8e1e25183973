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
const std::string IMAGE_JA = "\x89\xe6\x91\x9c";  // the two characters for "image"

using TagCase = test::DocCase;

std::string dashes(int n) { return std::string(n, '-'); }
std::string blanks(int n) { return std::string(n, ' '); }

// /G1 to /G4 by their styles, and /G4 with its text.
std::function<void(Options&)> image_style(ImageStyle style) {
    return [style](Options& o) {
        o.image_replace = 1;
        o.image_style = style;
    };
}

std::function<void(Options&)> image_format(std::string text) {
    return [text](Options& o) {
        o.image_replace = 1;
        o.image_style = ImageStyle::USER_FORMAT;
        o.image_format.fill('\0');
        text.copy(o.image_format.data(), IMAGE_FORMAT_MAX);
    };
}

class SpecialTags : public test::RenderTest {};

TEST_F(SpecialTags, Title) {
    expect_cases({
        {"title, then a paragraph", "<TITLE>Home</TITLE><P>x", "TITLE : Home\n\n\n" + L + "x\n"},
        {"raw text: tags as they stand", "<TITLE>A <b>c</b></title >x", "TITLE : A <b>c</b>\n\nx\n"},
        {"zero bytes are never written", std::string("<TITLE>a\0b</TITLE>", 18), "TITLE : ab\n\n"},
        {"unclosed title loses its last 6 bytes", "<TITLE>Home page text<P>x",
         "TITLE : Home page te\n\n"},
    });
    options.insert_title = 0;
    expect_cases({
        {"title skipped under /T0", "a<TITLE>Home</TITLE>b", "ab\n"},
    });
}

// The title's references are read as the text's are, and its white space
// is collapsed: each run of blanks, TABs, CRs and LFs is one blank, none at
// its start or end. Blanks that references give stay as they are.
TEST_F(SpecialTags, TitleReferencesAndWhiteSpace) {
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
    const std::string open = "a<SCRIPT>";
    const size_t edge = 1u << 17;
    for (size_t before = edge - 10; before <= edge + 1; ++before) {
        std::string body;
        while (body.size() < before - open.size()) body += "x<y</SCRIPx</ ";
        body.resize(before - open.size(), 'z');
        std::string doc = open + body + "</script >b";
        EXPECT_EQ(render_doc(doc).marked, "ab\n") << before;
    }
}

// Where a rule between "a" and "b" stands: its line after the marker.
std::string rule_between(const std::string& line) { return "a\n" + L + line + "\n" + L + "b\n"; }

TEST_F(SpecialTags, Rules) {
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
    });
}

TEST_F(SpecialTags, RulesInBlocksAndLists) {
    expect_cases({
        {"inside a centred DIV the marker places it", "<DIV align=center>a<HR width=50% align=right>b",
         "\n" + C + "a\n" + C + dashes(39) + "\n" + C + "b\n"},
        {"one list", "<UL><LI>a<HR>b", "\n\n" + L + "  * a\n" + L + "  " + dashes(77) + "\n" + L + "  b\n"},
        {"two lists shorten it, the offset stays", "<UL><UL><LI>a<HR width=50%>b",
         "\n\n" + L + "    * a\n" + L + "    " + blanks(20) + dashes(35) + "\n" + L + "    b\n"},
    });
}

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
    options.table_delimiter = TableDelimiter::BLANK;
    expect_cases({{"blank", "<TR><TD>a<TD>b", "\n" + L + "a b\n"}});
    options.table_delimiter = TableDelimiter::TAB;
    expect_cases({{"TAB", "<TR><TD>a<TD>b", "\n" + L + "a\tb\n"}});
    options.table_delimiter = TableDelimiter::COMMA;
    options.trim_lines = 0;
    expect_cases({{"blank after TR under /L0", "<TR>\n<TD>alpha", "\n" + L + " ,alpha\n"}});
}

TEST_F(SpecialTags, LeftAlignedTables) {
    const std::string doc = "<CENTER>a<TABLE><TR><TD>b</TABLE>c";
    EXPECT_EQ(render_doc(doc).marked, "\n" + C + "a\n" + C + "b\n" + C + "c\n");
    options.left_align_tables = 1;
    EXPECT_EQ(render_doc(doc).marked, "\n" + C + "a\n" + L + "b\n" + C + "c\n");
    EXPECT_EQ(render_doc("<CENTER><TABLE><TABLE></TABLE>a</TABLE>").marked, "\n" + C + "a\n" + C);
}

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
    options.force_wrap = 1;
    options.line_width = 10;
    options.table_delimiter = TableDelimiter::COMMA;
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

TEST_F(SpecialTags, LinkTargets) {
    options.link_paths = 1;
    options.link_breaks = 0;
    options.link_external_only = 0;
    expect_cases({
        {"/U1", "<A HREF=\"x.htm\">Next</A>", "Next<x.htm>\n"},
        {"unquoted", "<A HREF=x.htm>Next</A>", "Next<x.htm >\n"},
        {"small letters, blanks around =", "<a href = \"x.htm\">Next</a>", "Next<x.htm>\n"},
        {"NAME first", "<A NAME=\"n\" HREF=\"x.htm\">Next</A>", "Next\n"},
        {"two blanks before HREF", "<A  HREF=\"x.htm\">Next</A>", "Next\n"},
        {"empty target", "<A HREF=\"\">Next</A>", "Next\n"},
        {"second target replaces a pending one", "<A HREF=\"x\">a<A HREF=\"y\">b</A>c</A>", "ab<y>c\n"},
        {"cut at 1024 bytes", "<A HREF=\"" + std::string(1030, 'x') + "\">t</A>",
         "t<" + std::string(1024, 'x') + ">\n"},
    });
    options.link_breaks = 1;
    expect_cases({
        {"/U3", "<A HREF=\"x.htm\">Next</A>after", "Next\n" + L + "<x.htm>\n" + L + "after\n"},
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
    });
    options.link_paths = 0;
    expect_cases({{"/U0", "<A HREF=\"http://a/\">t</A>", "t\n"}});
}

}  // namespace
}  // namespace zemu
