#include <gtest/gtest.h>

#include <cstring>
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

void set_image_format(const std::string& text) {
    ASSERT_LT(text.size(), options.image_format.size());
    options.image_format.fill('\0');
    std::memcpy(options.image_format.data(), text.data(), text.size());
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
    });
}

struct RuleCase {
    const char* name;
    int16_t width;
    std::string tags;  // between "a" and "b"
    std::string line;  // the rule's line after its marker
};

TEST_F(SpecialTags, Rules) {
    const std::vector<RuleCase> cases = {
        {"plain", 79, "<HR>", dashes(79)},
        {"half", 79, "<HR width=50%>", blanks(20) + dashes(39)},
        {"half, left", 79, "<HR width=\"50%\" align=left>", dashes(39)},
        {"half, right", 79, "<HR WIDTH=50% ALIGN=RIGHT>", blanks(40) + dashes(39)},
        {"half, justify", 79, "<HR width=50% align=justify>", dashes(39)},
        {"over 100%", 79, "<HR width=150%>", dashes(79)},
        {"pixels", 79, "<HR width=300>", dashes(79)},
        {"integer quotient", 100, "<HR width=29%>", blanks(35) + dashes(29)},
        {"sign and junk after the digits", 79, "<HR width=+25x%>", blanks(30) + dashes(19)},
        {"no digits", 79, "<HR width=%>", blanks(39)},
        {"negative, truncated toward zero", 79, "<HR width=-1%>", blanks(39)},
    };
    for (const RuleCase& c : cases) {
        options.line_width = c.width;
        EXPECT_EQ(render_doc("a" + c.tags + "b").marked, "a\n" + L + c.line + "\n" + L + "b\n") << c.name;
    }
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
    options.table_delimiter = 1;
    expect_cases({
        {"three cells", "<TABLE><TR><TD>alpha<TD>beta<TH>gamma</TABLE>",
         "\n" + L + "alpha,beta,gamma\n" + L},
        {"empty first cell", "<TR><TD><TD>beta", "\n" + L + "beta\n"},
        {"empty middle cell", "<TR><TD>alpha<TD><TD>gamma", "\n" + L + "alpha,,gamma\n"},
        {"line break before the next cell", "<TR><TD>alpha\n<TD>beta", "\n" + L + "alpha ,beta\n"},
        {"cell before any row", "a<TD>b", "a,b\n"},
        {"rows begin lines", "<TR><TD>a<TD>b</TD></TR><TR><TD>c", "\n" + L + "a,b\n" + L + "c\n"},
    });
    options.table_delimiter = 0;
    expect_cases({{"blank", "<TR><TD>a<TD>b", "\n" + L + "a b\n"}});
    options.table_delimiter = 2;
    expect_cases({{"TAB", "<TR><TD>a<TD>b", "\n" + L + "a\tb\n"}});
    options.table_delimiter = 1;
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
    struct ImageCase {
        int16_t replace, style;
        std::string html, marked;
    };
    const std::vector<ImageCase> cases = {
        {0, 0, with_alt, "ab\n"},
        {1, 0, with_alt, "a[Image]b\n"},
        {1, 1, with_alt, "a[" + IMAGE_JA + "]b\n"},
        {1, 2, with_alt, "a[Logo]b\n"},
        {1, 2, plain, "a[Image]b\n"},
        {1, 2, empty_alt, "ab\n"},
        {1, 3, with_alt, "a[" + IMAGE_JA + "(Logo)]b\n"},
        {1, 3, plain, "a[" + IMAGE_JA + "()]b\n"},
        {1, 2, "<IMG src=\"salt.gif\" alt=\"Logo\">", "[.gif]\n"},
        {1, 2, "<IMG SRC=\"x.gif\" ALT=Logo>", "[Logo ]\n"},
    };
    for (const ImageCase& c : cases) {
        options.image_replace = c.replace;
        options.image_style = c.style;
        EXPECT_EQ(render_doc(c.html).marked, c.marked) << c.html << " /G style " << c.style;
    }
}

TEST_F(SpecialTags, ImageFormats) {
    options.image_replace = 1;
    options.image_style = 3;
    struct FormatCase {
        std::string format, expanded;
    };
    const std::vector<FormatCase> cases = {
        {"[%s|%%|%d]", "[Logo|%|d]"},
        {"[%s]%", "[Logo]"},
        {"%\x89\xe6!", "\x89\xe6!"},
        {"\x81%s", "\x81%s"},
        {"x\x89", "x\x89"},
        {"%\x89", "\x89"},
        {"%S", "S"},
        {"", ""},
        {"%\x89%s", "\x89%s"},
        {"%\xb1%s", "\xb1Logo"},
    };
    for (const FormatCase& c : cases) {
        set_image_format(c.format);
        EXPECT_EQ(render_doc("<IMG alt=\"Logo\">").marked, c.expanded + "\n") << c.format;
    }
}

// Under /Q the raw writes (cell delimiters, the title) are neither counted
// nor wrapped; image texts and link targets are.
TEST_F(SpecialTags, ForcedWrapCountsOnlyWrittenText) {
    options.force_wrap = 1;
    options.line_width = 10;
    options.table_delimiter = 1;
    options.image_replace = 1;
    options.image_style = 0;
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
