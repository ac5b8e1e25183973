// The marked-line writer and the aligner: take-backs by recorded positions,
// the forced wrap, and the padding of centred and right-aligned lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include "shared/options.h"
#include "shared/streams.h"
#include "render/state.h"
#include "render/writer.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using namespace render;
using test::align_only;
using test::render_doc;

class Writer : public ::testing::Test {
protected:
    int fd = -1;
    void SetUp() override {
        options = Options{};
        fd = test::memory_file("");
        platform::attach(work_file2, dup(fd), platform::StreamMode::RANDOM, "work2");
        reset_render_state();
    }
    void TearDown() override { ::close(fd); }
    std::string marked() {
        platform::truncate_here(work_file2);
        platform::close(work_file2);
        return test::file_bytes(fd);
    }
};

TEST_F(Writer, EndLineAtTheVeryStartWritesALineEnd) {
    begin_line(0);
    put_string("a");
    EXPECT_EQ(marked(), "\n<[left__]>a");
}

TEST_F(Writer, ConsecutiveBeginningsLeaveOneLineWithTheLastAlignment) {
    put_string("x");
    begin_line(0);
    rs.align_stack[0] = ALIGN_CENTER;
    rs.align_depth = 1;
    begin_line(0);
    put_string("y");
    EXPECT_EQ(marked(), "x\n<[center]>y");
}

TEST_F(Writer, NestedListOpeningOverwritesTheEmptyLine) {
    put_string("x");
    rs.list_depth = 1;
    begin_line(+1);
    rs.list_depth = 2;
    begin_line(+1);
    EXPECT_EQ(rs.column, 4);
    put_string("y");
    EXPECT_EQ(marked(), "x\n<[left__]>    y");
}

TEST_F(Writer, ClosingAListTakesBackTheDeeperEmptyLine) {
    put_string("x");
    rs.list_depth = 2;
    begin_line(+1);
    rs.list_depth = 1;
    begin_line(-1);
    EXPECT_EQ(rs.column, 2);
    put_string("y");
    EXPECT_EQ(marked(), "x\n<[left__]>  y");
}

// The trailing space goes first, and then the write position is back at the
// end of the indentation: the line is empty again although a space was
// written on it.
TEST_F(Writer, ASpaceTakenBackUncoversTheIndentation) {
    rs.list_depth = 1;
    begin_line(+1);
    rs.in_pre = 1;
    put_space();
    rs.in_pre = 0;
    end_line();
    EXPECT_EQ(marked(), "\n<[left__]>\n");
}

TEST_F(Writer, PreformattedSpacesStayAtBothEnds) {
    rs.in_pre = 1;
    begin_line(0);
    put_space();
    put_string("a");
    put_space();
    put_space();
    end_line();
    EXPECT_EQ(marked(), "\n<[left__]> a  \n");
}

// One document's last byte does not make the next one's first byte a
// second byte.
TEST_F(Writer, EveryDocumentStartsOnACharacterBoundary) {
    options.force_wrap = 1;
    options.line_width = 2;
    render_doc("\x82");
    EXPECT_EQ(render_doc("\xb1\xb2\xb3").marked, "\xb1\xb2\n<[left__]>\xb3\n");
}

TEST_F(Writer, IndentationOnlyLineBecomesAnEmptyMarkedLine) {
    rs.list_depth = 1;
    begin_line(+1);
    put_string("a");
    begin_line(0);
    end_line();
    EXPECT_EQ(marked(), "\n<[left__]>  a\n<[left__]>\n");
}

TEST_F(Writer, TableLeftForcesTheLeftMarker) {
    rs.align_stack[0] = ALIGN_RIGHT;
    rs.align_depth = 1;
    rs.table_left = 1;
    begin_line(0);
    put_string("t");
    rs.table_left = 0;
    begin_line(0);
    put_string("u");
    EXPECT_EQ(marked(), "\n<[left__]>t\n<[right_]>u");
}

TEST_F(Writer, SpacesCollapseAndTrim) {
    put_space();  // nothing at position 0
    put_string("a");
    put_space();
    put_space();
    put_string("b");
    put_space();
    end_line();
    put_space();  // nothing at the start of a line
    put_string("c");
    EXPECT_EQ(marked(), "a b\nc");
}

TEST_F(Writer, SpacesKeptWithoutStripAndTrim) {
    options.strip_spaces = 0;
    options.trim_lines = 0;
    put_string("a");
    put_space();
    put_space();
    end_line();
    put_space();
    put_string("b");
    EXPECT_EQ(marked(), "a  \n b");
}

// /Q at the given width.
std::function<void(Options&)> wrap_at(int16_t width) {
    return [width](Options& o) {
        o.line_width = width;
        o.force_wrap = 1;
    };
}

class WrapAndWhiteSpace : public test::RenderTest {};

TEST_F(WrapAndWhiteSpace, MarkedLines) {
    expect_cases({
        {"ten bytes fill a line, the eleventh wraps", "aaaaaaaaaab", "aaaaaaaaaa\n<[left__]>b\n", wrap_at(10)},
        {"a two-byte character after nine bytes moves whole", "aaaaaaaaa\x82\xa0",
         "aaaaaaaaa\n<[left__]>\x82\xa0\n", wrap_at(10)},
        {"a two-byte character after eight bytes still fits", "aaaaaaaa\x82\xa0", "aaaaaaaa\x82\xa0\n",
         wrap_at(10)},
        {"two single-byte katakana count as one character", "aaaaaaaaa\xb1\xb2",
         "aaaaaaaaa\n<[left__]>\xb1\xb2\n", wrap_at(10)},
        {"the space before a wrap is dropped", "abcd efgh", "abcd\n<[left__]>efgh\n", wrap_at(5)},
        {"without /Q nothing wraps", "abcdefgh", "abcdefgh\n", [](Options& o) { o.line_width = 5; }},
        {"tab and line ends are one space", "a\tb\r\nc\nd\re", "a b c d e\n"},
        {"a leading space is never written", "  a", "a\n"},
        {"the trailing space goes at the end", "a ", "a\n"},
        {"a wrapped list line keeps its indentation", "<UL><LI>abcdefgh</UL>",
         "\n\n<[left__]>  * ab\n<[left__]>  cdef\n<[left__]>  gh\n\n<[left__]>", wrap_at(6)},
        {"a wrapped centred line stays centred", "<CENTER>abcdefg", "\n<[center]>abcde\n<[center]>fg\n",
         wrap_at(5)},
        {"any byte after a first byte is its second", "aaaaaaaa\x82" "ab", "aaaaaaaa\x82" "a\n<[left__]>b\n",
         wrap_at(10)},
        {"collapsible spaces take a column", "aaaa bbbbbc", "aaaa bbbbb\n<[left__]>c\n", wrap_at(10)},
        {"nbsp spaces stay before a wrap", "ab&nbsp;&nbsp;&nbsp;cd", "ab   \n<[left__]>cd\n", wrap_at(5)},
        {"preformatted spaces stay before a wrap", "<PRE>abc  de</PRE>", "\n\nabc  \n<[left__]>de\n\n",
         wrap_at(5)},
        {"the space before a moved two-byte character goes", "ab \x82\xa0", "ab\n<[left__]>\x82\xa0\n",
         wrap_at(4)},
    });
}

// Under /Q a run of text is wrapped from the input buffer at once; the
// same text with an empty tag after every byte goes through the wrap a
// byte at a time. Both must break alike, two-byte characters, single-byte
// katakana and indentation wider than the line included.
TEST_F(WrapAndWhiteSpace, RunsWrapAsSingleBytesDo) {
    const std::string text = "ab\x82\xa0" "cd\xb1\xb2" "e\x82\xa0\x82\xa0" "f\x81";
    std::string run, single;
    for (int i = 0; i < 40; ++i) run += text;
    for (char c : run) single += std::string(1, c) + "<b>";
    for (const std::string& before : {std::string(""), std::string("<UL><UL><UL><LI>"), std::string("<PRE>")}) {
        for (int16_t width : {1, 2, 3, 7, 8, 40}) {
            options.force_wrap = 1;
            options.line_width = width;
            std::string want = render_doc(before + single).marked;
            EXPECT_EQ(render_doc(before + run).marked, want) << before << " at width " << width;
        }
    }
}

struct Aligned {
    const char* what;
    int16_t width;
    std::string marked;
    std::string text;
};

class Aligner : public ::testing::TestWithParam<Aligned> {
protected:
    void SetUp() override { options = Options{}; }
};

TEST_P(Aligner, Text) {
    const Aligned& a = GetParam();
    options.line_width = a.width;
    EXPECT_EQ(align_only(a.marked), a.text) << a.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Aligner,
    ::testing::Values(
        Aligned{"centred 9 bytes", 79, "<[center]>123456789\n", std::string(35, ' ') + "123456789\r\n"},
        Aligned{"centred 10 bytes", 79, "<[center]>1234567890\n", std::string(35, ' ') + "1234567890\r\n"},
        Aligned{"right 9 bytes ends at the width", 79, "<[right_]>123456789\n",
                std::string(70, ' ') + "123456789\r\n"},
        Aligned{"a line of the full width is copied", 5, "<[right_]>12345\n", "12345\r\n"},
        Aligned{"a wider line is copied", 5, "<[center]>1234567\nx\n", "1234567\r\nx\r\n"},
        Aligned{"one byte short of the width is padded", 5, "<[right_]>1234\n", " 1234\r\n"},
        Aligned{"an empty marked line", 79, "<[center]>\n", "\r\n"},
        Aligned{"markers in capitals", 10, "<[CENTER]>ab\n", "    ab\r\n"},
        Aligned{"a last line without LF keeps its padding", 10, "<[right_]>ab", "         ab"},
        Aligned{"the left marker goes, blanks after it stay", 79, "<[left__]> a\n", " a\r\n"},
        Aligned{"unmarked lines pass", 79, "ab\n\nlonger than ten\n<[left_]>", "ab\r\n\r\nlonger than ten\r\n<[left_]>"},
        Aligned{"a marker at the end with no body", 79, "x\n<[center]>", "x\r\n"},
        Aligned{"nothing", 79, "", ""},
        Aligned{"left and right markers in any case", 10, "<[LEFT__]> a\n<[Right_]>ab\n", " a\r\n        ab\r\n"},
        Aligned{"a centred last line without LF", 10, "<[center]>ab", "     ab"},
        // r counts the bytes read, so a last line of W bytes is one short.
        Aligned{"a last line of the full width without LF", 5, "<[right_]>12345", " 12345"},
        Aligned{"a wider last line without LF is copied", 5, "<[center]>123456", "123456"}));

// Lines are laid out one by one, but read and written in runs of the
// buffers: a long work file 2 must give what its lines give each alone,
// whatever falls on a buffer's edge. Lines of every marker and of lengths
// around the width, with and without two-byte characters, in a work file
// of several buffers.
TEST(AlignerRuns, LongFileGivesWhatEachLineGives) {
    options = Options{};
    const std::string markers[] = {test::L, test::C, test::R, "<[CENTER]>", "<[left__", ""};
    std::string marked, expected;
    uint32_t x = 7;
    while (marked.size() < 400000) {
        x = x * 1103515245u + 12345u;
        const std::string& marker = markers[(x >> 16) % 6];
        size_t len = (x >> 8) % 90;
        if ((x >> 20) % 16 == 0) len += 200;
        std::string body;
        while (body.size() < len) body += (x >> 24) % 3 ? "a" : "\x82\xa0";
        std::string line = marker + body + "\n";
        marked += line;
        expected += test::align_only(line);
    }
    EXPECT_TRUE(test::align_only(marked) == expected);
}

}  // namespace
}  // namespace zemu
