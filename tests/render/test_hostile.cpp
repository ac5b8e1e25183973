// Documents built to hit every fixed limit of pass 2 and pass 3 from both
// sides, and bytes that readers treat as an end. The sanitizer build runs
// these too, so an overrun fails here even where the text would look sane.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/options.h"
#include "support/render_doc.h"
#include "support/run_zemu.h"

namespace zemu {
namespace {

using test::expect_texts;
using test::render_doc;

using test::C;
using test::L;
using test::R;
using test::repeat;

class Hostile : public test::RenderTest {};

// A BR tag whose text (between "<" and ">", CR and LF not counted) has n bytes.
std::string br_tag(int n) { return "<BR " + std::string(n - 3, 'x') + ">"; }

TEST_F(Hostile, TagLengthLimits) {
    expect_texts({
        {"10238 bytes are handed over", "a" + br_tag(10238) + "b", "a\r\nb\r\n"},
        {"line ends inside do not count", "a<BR\r\n\n " + std::string(10235, 'x') + "\n>b", "a\r\nb\r\n"},
        {"10239 bytes are dropped", "a" + br_tag(10239) + "b", "ab\r\n"},
        {"10240 bytes: dropped, the > is text", "a" + br_tag(10240) + "b", "a>b\r\n"},
        {"10241 bytes: the rest is text", "a" + br_tag(10241) + "b", "ax>b\r\n"},
        {"a long tag without > at the end", "a<BR " + std::string(20000, 'x'),
         "a" + std::string(20000 - 10237, 'x') + "\r\n"},
    });
}

TEST_F(Hostile, EntityNameLimits) {
    expect_texts({
        {"9-byte number and its ;", "&#00000065;", "A\r\n"},
        {"10-byte number: the ; is text", "&#000000065;", "A;\r\n"},
        {"11-byte number: read as its first 10", "&#0000000065;", "\x06" "5;\r\n"},
        {"10 letters", "&abcdefghij;x", "&abcdefghij;x\r\n"},
        {"11 letters", "&abcdefghijk;x", "&abcdefghijk;x\r\n"},
        {"10 bytes at the very end", "&abcdefghij", "&abcdefghij\r\n"},
        {"a lone & at the end", "x&", "x&\r\n"},
        {"& before <", "&<BR>x", "&\r\nx\r\n"},
    });
}

TEST_F(Hostile, AttributeValueLimits) {
    auto rule_width = [](int zeros) { return "<HR width=\"" + std::string(zeros, '0') + "50%\">"; };
    options.line_width = 10;
    expect_texts({
        // 1021 zeros and "50%" fill the 1024 bytes; one zero more cuts off the "%".
        {"1024-byte width", rule_width(1021), "\r\n  -----\r\n"},
        {"1025-byte width", rule_width(1022), "\r\n----------\r\n"},
    });
    options = Options{};

    std::string v1024(1024, 'v'), v1025 = v1024 + "w";
    options.image_replace = 1;
    options.image_style = ImageStyle::ALT_TEXT;
    expect_texts({
        {"1024-byte alt", "<IMG alt=\"" + v1024 + "\">", "[" + v1024 + "]\r\n"},
        {"1025-byte alt", "<IMG alt=\"" + v1025 + "\">", "[" + v1024 + "]\r\n"},
    });
    options = Options{};

    std::string h1024 = "http://" + std::string(1017, 'h');
    options.link_paths = 1;
    options.link_external_only = 0;
    expect_texts({
        {"1024-byte target", "<A HREF=\"" + h1024 + "\">t</A>", "t<" + h1024 + ">\r\n"},
        {"1025-byte target", "<A HREF=\"" + h1024 + "x\">t</A>", "t<" + h1024 + ">\r\n"},
        {"10000-byte target", "<A HREF=" + h1024 + std::string(8976, 'y') + ">t</A>", "t<" + h1024 + ">\r\n"},
    });
}

TEST_F(Hostile, NestingLimits) {
    const std::string indent255(510, ' ');
    expect_texts({
        {"255 lists", repeat("<UL>", 255) + "<LI>x", "\r\n\r\n" + indent255 + "* x\r\n"},
        {"256 lists: the last is ignored", repeat("<UL>", 256) + "<LI>x", "\r\n\r\n" + indent255 + "* x\r\n"},
        // The last closing finds nothing written since the one before, so no
        // empty line follows the outermost list.
        {"256 closings after 255 lists", repeat("<UL>", 255) + "<LI>x" + repeat("</UL>", 256) + "y",
         "\r\n\r\n" + indent255 + "* x\r\ny\r\n"},
        {"254 right blocks and a centred one", repeat("<DIV align=right>", 254) + "<DIV align=center>x",
         "\r\n" + std::string(39, ' ') + "x\r\n"},
        {"255 right blocks: the centred one is not kept",
         repeat("<DIV align=right>", 255) + "<DIV align=center>x", "\r\n" + std::string(78, ' ') + "x\r\n"},
        {"a closing DIV at 255 removes the innermost",
         "<CENTER>" + repeat("<DIV align=right>", 254) + "</DIV>" + "<DIV align=center>x",
         "\r\n" + std::string(39, ' ') + "x\r\n"},
        {"CENTER at 255 does nothing at all", "a" + repeat("<CENTER>", 256) + "x", "a\r\n" + std::string(39, ' ') + "x\r\n"},
    });
}

// Bytes 0xFF end every reader that looks for a closing text; bytes 0x00
// are text, and inside a tag they end what the handler sees of it.
TEST_F(Hostile, LoneFFAndZeroBytes) {
    options.insert_title = 1;
    expect_texts({
        {"FF in text", "a\xff" "b", "a\xff" "b\r\n"},
        {"00 in text", std::string("a\0b", 3), std::string("a\0b\r\n", 5)},
        {"FF ends a tag", "a<BR\xff" "b", "a\r\nb\r\n"},
        {"00 inside a tag", std::string("a<BR\0x>b", 8), "ab\r\n"},
        {"FF ends an entity name", "&amp\xff" "b", "&b\r\n"},
        {"00 inside an entity name", std::string("&am\0p;", 6), std::string("&am\0p;\r\n", 8)},
        {"FF ends a comment", "<!-- a \xff" "b -->c", "b -->c\r\n"},
        {"FF ends a META tag", "<META a=\"\xff" "\">x", "\">x\r\n"},
        {"00 in a title is left out", std::string("<TITLE>a\0b</TITLE>x", 19), "TITLE : ab\r\n\r\nx\r\n"},
        {"FF ends a script there", "<SCRIPT>a\xff" "b</SCRIPT>c", "bc\r\n"},
        {"FF in preformatted text", "<PRE>a\xff\n\xff</PRE>", "\r\n\r\na\xff\r\n\xff\r\n\r\n"},
        {"00 in an attribute", std::string("<P align=\"ri\0ght\">x", 19), "\r\n\r\nx\r\n"},
        {"FF as the whole tag", "<\xff>", ">\r\n"},
        {"00 as the whole tag", std::string("<\0>x", 4), "x\r\n"},
    });
}

// Whatever is open when the input ends swallows the rest or is handed over
// as it stands.
TEST_F(Hostile, UnterminatedAtTheEnd) {
    options.insert_title = 1;
    expect_texts({
        {"comment", "x<!-- never closed <BR>", "x\r\n"},
        {"comment opened by <!->", "x<!->y", "x\r\n"},
        {"META tag", "x<META content=\"a>b", "x\r\n"},
        {"META tag itself", "x<meta", "x\r\n"},
        {"TITLE element: the last 6 bytes are lost", "x<TITLE>abcdefgh", "xTITLE : ab\r\n\r\n"},
        {"TITLE tag itself", "x<TITLE", "xTITLE : \r\n\r\n"},
        {"TITLE closing text without its >", "<TITLE>ab</TITLE", "TITLE : ab\r\n\r\n"},
        {"SCRIPT element", "x<SCRIPT>document.write('<P>')", "x\r\n"},
        {"SCRIPT tag itself", "x<SCRIPT", "x\r\n"},
        {"STYLE and APPLET", "x<STYLE>a</STYL", "x\r\n"},
        {"a bare <", "x<", "x\r\n"},
        {"an unterminated tag acts", "x<BR", "x\r\n"},
    });
    options.insert_title = 0;
    expect_texts({{"TITLE element without /T", "x<TITLE>abcdefgh", "x\r\n"}});
}

// Forced wrapping at the narrowest widths, deep in lists, with two-byte
// characters: every line is begun again and nothing overruns.
TEST_F(Hostile, NarrowForcedWrap) {
    options.force_wrap = 1;
    options.line_width = 1;
    expect_texts({
        {"width 1", "abc", "a\r\nb\r\nc\r\n"},
        // No two-byte character fits in one column: each byte gets a line.
        {"two-byte characters at width 1", "\x82\xa0\x82\xa2", "\r\n\x82\r\n\xa0\r\n\x82\r\n\xa2\r\n"},
    });
    options.line_width = 2;
    expect_texts({
        {"two-byte characters at width 2", "a\x82\xa0\x82\xa2", "a\r\n\x82\xa0\r\n\x82\xa2\r\n"},
    });
    std::string deep = repeat("<UL>", 255) + "<LI>ab";
    std::string text = render_doc(deep).text;
    EXPECT_EQ(text.substr(0, 4), "\r\n\r\n");
    EXPECT_NE(text.find(std::string(510, ' ') + "* \r\n" + std::string(510, ' ') + "a\r\n"), std::string::npos);
}

// The /G4 text keeps its first 255 bytes: here they end in a "%" whose "s"
// is cut off, so the expansion ends before the alternative text. The rest
// of the text is no switch; the /D1 after it is.
TEST(HostileSwitches, LongImageFormatThroughTheProgram) {
    test::TempDir dir;
    std::string format = "[" + std::string(253, 'a') + "%s" + std::string(44, 'b');
    ASSERT_EQ(format.size(), 300u);
    test::RunSpec s;
    s.env = {"PATH=/usr/bin:/bin"};
    s.cwd = dir.path;
    s.args = {"/G4" + format + "/D1"};
    s.in = test::In::PIPE;
    s.input = "<IMG alt=\"Logo\"><TABLE><TR><TD>a<TD>b</TABLE>";
    s.out = test::Out::PIPE;
    test::RunResult r = test::run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[" + std::string(253, 'a') + "\r\na,b\r\n");
}

// Lone 0xFF and 0x00 bytes under every input code, through the program.
TEST(HostileSwitches, LoneBytesInEveryCode) {
    test::TempDir dir;
    const std::string doc("a\xff\x00" "b", 4);
    struct Code {
        const char* code_switch;
        std::string text;
    } codes[] = {
        {"/Is", std::string("a\xff\x00" "b\r\n", 6)},
        {"/Ij", std::string("a\xff\x00" "b\r\n", 6)},
        {"/Ip", std::string("a\xff\x00" "b\r\n", 6)},
        // 0xFF opens a pair with the 0x00 after it, through the JIS arithmetic.
        {"/Ie", "a\xf0\x1f" "b\r\n"},
        // 0xFF leads nothing and U+0000 has no character: one "?" each.
        {"/I8", "a??b\r\n"},
    };
    for (const Code& c : codes) {
        test::RunSpec s;
        s.env = {"PATH=/usr/bin:/bin"};
        s.cwd = dir.path;
        s.args = {c.code_switch};
        s.in = test::In::PIPE;
        s.input = doc;
        s.out = test::Out::PIPE;
        test::RunResult r = test::run_zemu(s);
        EXPECT_EQ(r.status, 0) << c.code_switch << r.err;
        EXPECT_EQ(r.out, c.text) << c.code_switch;
    }
}

}  // namespace
}  // namespace zemu
