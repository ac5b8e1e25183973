// Tables laid out as a grid under /R1 /D0: the columns padded to their
// widest cell two blanks apart, and the tables that keep their rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/align.h"
#include "shared/options.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using test::DocCase;
using test::expect_texts;
using test::render_doc;

// The text of the given lines, each with its CR LF. (A text that ends with
// a block's end, a list's or a paragraph's, ends with an empty line.)
std::string lines(std::initializer_list<std::string> text) {
    std::string out;
    for (const std::string& l : text) out += l + "\r\n";
    return out;
}

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// A table of the given rows, each a list of cell texts written as
// <td>text</td>, with a line break and indentation of the source between
// the tags as generators write them.
std::string table(const std::vector<std::vector<std::string>>& rows, const std::string& attrs = "") {
    std::string html = "<table" + attrs + ">\n";
    for (const auto& row : rows) {
        html += "  <tr>\n";
        for (const std::string& cell : row) html += "    <td>" + cell + "</td>\n";
        html += "  </tr>\n";
    }
    return html + "</table>\n";
}

class TableGrid : public test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        options.readable_layout = true;
    }
};

TEST_F(TableGrid, ColumnsLineUp) {
    const std::string example = lines({
        "Name  Size    Description",
        "dpkg  12 KB   low level tool",
        "apt   1.5 MB  high level",
    });
    expect_texts({
        {"the issue's table, tags without white space",
         "<table><tr><th>Name<th>Size<th>Description<tr><td>dpkg<td>12 KB<td>low level tool"
         "<tr><td>apt<td>1.5 MB<td>high level</table>",
         example},
        {"the same with the source's line breaks and indentation around every tag",
         table({{"Name", "Size", "Description"}, {" dpkg ", "\n12 KB\n", "low level tool"}, {"apt", "1.5 MB", "high level"}}),
         example},
        {"text before and after stays as it is",
         "<p>before</p>" + table({{"a", "b"}, {"ccc", "d"}}) + "<p>after</p>",
         lines({"before", "", "a    b", "ccc  d", "", "after", ""})},
        // A two-byte character is two columns wide.
        {"widths count a two-byte character as two",
         table({{"\x93\xfa\x96\x7b", "x"}, {"abc", "y"}}),  // 日本
         lines({"\x93\xfa\x96\x7b  x", "abc   y"})},
        {"TH and TD alike, colspan not read",
         "<table><tr><th colspan=2>wide<td>x<tr><td>a<td>b<td>c</table>",
         lines({"wide  x", "a     b  c"})},
    });
}

TEST_F(TableGrid, CellsAndRows) {
    expect_texts({
        {"an empty first cell keeps its column",
         table({{"a", "b"}, {"", "c"}}), lines({"a  b", "   c"})},
        {"empty cells at a row's start, the row's line empty until then",
         "<table><tr><td>a<td>b<td>c<tr><td><td><td>z</table>", lines({"a  b  c", "      z"})},
        {"an empty cell in the middle is a column of its own",
         table({{"a", "", "c"}, {"aa", "bb", "cc"}}), lines({"a       c", "aa  bb  cc"})},
        {"a column whose cells are all empty still takes its two blanks",
         table({{"a", "", "c"}, {"d", "", "f"}}), lines({"a    c", "d    f"})},
        {"a row with fewer cells ends early",
         table({{"a", "b", "c"}, {"dd"}, {"e", "f"}}), lines({"a   b  c", "dd", "e   f"})},
        {"a row with no cell text gives no line",
         table({{"a"}, {"", ""}, {" "}, {"b"}}), lines({"a", "b"})},
        {"text before the row's first cell tag belongs to the first cell",
         "<table><tr>ab<td>cd<td>e<tr><td>x<td>y</table>", lines({"abcd  e", "x     y"})},
        {"text after a row's last cell tag belongs to its last cell",
         "<table><tr><td>a<td>b</tr>c<tr><td>dd<td>e</table>", lines({"a   bc", "dd  e"})},
    });
}

// A blank of &nbsp; is text: it counts in the cell's width and is never
// taken off its ends, but no row ends in a blank.
TEST_F(TableGrid, BlanksOfReferences) {
    expect_texts({
        {"nbsp at a cell's start and end",
         table({{"&nbsp;a", "b"}, {"cc&nbsp;", "d"}}), lines({" a   b", "cc   d"})},
        {"a last cell ending in nbsp ends the row without it",
         table({{"a", "b&nbsp;&nbsp;"}, {"cc", "d"}}), lines({"a   b", "cc  d"})},
        {"a cell of nbsp alone is one column wide",
         table({{"&nbsp;", "x"}, {"", "y"}}), lines({"   x", "   y"})},
        {"blanks of the source inside a cell stay, one for a run",
         table({{"a  \n b", "c"}, {"d", "e"}}), lines({"a b  c", "d    e"})},
        {"a row whose text is nbsp alone is an empty line",
         table({{"a"}, {"&nbsp;"}, {"b"}}), lines({"a", "", "b"})},
    });
}

// Block tags that stand at a cell's start or end begin no line, in every
// table; one between two pieces of text does, and the table keeps its rows.
TEST_F(TableGrid, BlockTagsInCells) {
    expect_texts({
        {"P in cells", table({{"<p>one</p>", "<p>two</p>"}, {"three", "four"}}), lines({"one    two", "three  four"})},
        {"DIV and the block elements of later HTML",
         table({{"<div>a</div>", "<section><p>b</p></section>"}, {"<article>cc</article>", "d"}}),
         lines({"a   b", "cc  d"})},
        {"a P right after TR and before the first cell tag",
         "<table><tr><p><td>a<td>b</table>", lines({"a  b"})},
        {"a P after a cell's text and before the next cell tag",
         "<table><tr><td>a<p><td>b<tr><td>cc</p><td>d</table>", lines({"a   b", "cc  d"})},
        {"a P between two pieces of text: the rows as without the grid",
         "<table><tr><td>a<p>b<td>c<tr><td>dd<td>e</table>", lines({"a", "", "b c", "dd e"})},
        {"the same with the source's white space between the tags",
         table({{"a<p>b", "c"}, {"dd", "e"}}), lines({"a", "", "b  c", "dd  e"})},
        {"a DIV between two pieces of text", "<table><tr><td>a<div>b</div><td>c</table>", lines({"a", "b c"})},
        {"an aligned P at a cell's start aligns no line of the grid",
         "<table><tr><td><p align=right>a<td>b<tr><td>cc<td>d</table>", lines({"a   b", "cc  d"})},
        {"in a table that keeps its rows, P at a cell's end begins no line either",
         "<table><tr><td>a<br>b<p><td>c</table>", lines({"a", "b c"})},
    });
}

// Any other tag that begins a line inside a cell, also before its first or
// after its last text, keeps the table's rows.
TEST_F(TableGrid, TagsThatKeepTheRows) {
    expect_texts({
        {"BR between two texts", "<table><tr><td>a<br>b<td>c<tr><td>dd<td>e</table>", lines({"a", "b c", "dd e"})},
        {"BR before the first text", "<table><tr><td><br>a<td>b</table>", lines({"a b"})},
        {"BR after the last text", "<table><tr><td>a<br><td>b<tr><td>c<td>d</table>", lines({"a", " b", "c d"})},
        {"HR", "<table><tr><td>a<hr><td>b</table>", lines({"a", std::string(79, '-'), " b"})},
        {"a list", "<table><tr><td><ul><li>x</ul><td>b</table>", lines({"  * x", "", " b"})},
        {"a heading", "<table><tr><td><h3>x</h3><td>b</table>", lines({"x", "", " b"})},
        {"CENTER", "<table><tr><td>a<center>b</center><td>c</table>", lines({"a", blanks(39) + "b", " c"})},
        {"a line end of the text", "<table><tr><td>a&#10;b<td>c<tr><td>dd<td>e</table>", lines({"a", "b c", "dd e"})},
    });
    options.link_paths = true;
    options.link_breaks = true;
    options.link_external_only = false;
    expect_texts({
        {"a link target on its own line under /U+2",
         "<table><tr><td><a href=\"x\">a</a><td>b<tr><td>cc<td>d</table>", lines({"a", "<x>", " b", "cc d"})},
    });
}

TEST_F(TableGrid, TablesThatKeepTheirRows) {
    expect_texts({
        {"a table inside a table: both keep their rows",
         "<table><tr><td>a<td><table><tr><td>b<td>c</table><td>d<tr><td>ee<td>f</table>",
         lines({"a ", "b c", " d", "ee f"})},
        {"a cell tag before the first TR", "<table><td>a<td>b<tr><td>cc<td>d</table>", lines({" a b", "cc d"})},
        {"the document ends inside the table", "<table><tr><td>a<td>b<tr><td>cc<td>d", lines({"a b", "cc d"})},
        {"the next table is laid out again", "<table><tr><td>a<br>b</table><table><tr><td>c<td>d<tr><td>ee<td>f</table>",
         lines({"a", "b", "c   d", "ee  f"})},
    });
}

// The width test: the grid's widest line, indentation included, may be as
// wide as W but no wider.
TEST_F(TableGrid, LineWidth) {
    options.line_width = 10;
    expect_texts({
        {"narrower than W", table({{"abc", "defg"}}), lines({"abc  defg"})},
        {"as wide as W", table({{"abcd", "efgh"}}), lines({"abcd  efgh"})},
        {"wider than W keeps the rows", "<table><tr><td>abcde<td>efgh<tr><td>a<td>b</table>", lines({"abcde efgh", "a b"})},
        {"the indentation of a list item counts",
         "<ul><li>x<table><tr><td>abc<td>d</table></ul>", lines({"  * x", "    abc  d", ""})},
    });
    options.line_width = 9;
    expect_texts({
        {"one column less and the indented table keeps its rows",
         "<ul><li>x<table><tr><td>abc<td>d</table></ul>", lines({"  * x", "    abc d", ""})},
        {"the blank of a last cell's nbsp, which no row ends in, needs no room",
         table({{"abc", "defg&nbsp;"}}), lines({"abc  defg"})},
    });
}

// A centred or right-aligned table is padded as a block, by the padding of
// its widest line; /A lays it left.
TEST_F(TableGrid, AlignmentAndPlace) {
    const std::string rows = table({{"a", "b"}, {"ccc", "dddd"}});  // widest line "ccc  dddd", 9 columns
    expect_texts({
        {"centred", "<center>" + rows + "</center>", lines({blanks(35) + "a    b", blanks(35) + "ccc  dddd"})},
        {"right-aligned", "<div align=right>" + rows + "</div>", lines({blanks(70) + "a    b", blanks(70) + "ccc  dddd"})},
        {"a caption keeps its own line, centred by itself",
         "<center><table><caption>Caption</caption><tr><td>a<td>b<tr><td>ccc<td>dddd</table></center>",
         lines({blanks(36) + "Caption", blanks(35) + "a    b", blanks(35) + "ccc  dddd"})},
        {"text between TABLE and its first TR stands above the grid",
         "<table>intro<tr><td>a<td>b<tr><td>ccc<td>d</table>", lines({"intro", "a    b", "ccc  d"})},
        {"a table in a list item is indented as the item's text",
         "<ul><li>item<table><tr><td>a<td>b<tr><td>cc<td>d</table></ul>", lines({"  * item", "    a   b", "    cc  d", ""})},
        {"a table in a DD is indented as the DD's text",
         "<dl><dt>term<dd><table><tr><td>a<td>b<tr><td>cc<td>d</table></dl>", lines({"term", "  a   b", "  cc  d", ""})},
    });
    options.left_align_tables = true;
    expect_texts({
        {"/A lays a centred table left", "<center>" + rows + "</center>", lines({"a    b", "ccc  dddd"})},
    });
    options.left_align_tables = false;
    options.line_width = 9;
    expect_texts({
        {"a grid as wide as W gets no padding", "<center>" + rows + "</center>", lines({"a    b", "ccc  dddd"})},
    });
}

// Under /L0 the padding and the blanks that begin a line stay as they are;
// under /L1 the padding at a line's start stays too.
TEST_F(TableGrid, BlanksAtTheLineStart) {
    expect_texts({
        {"/L1 keeps the padding of an empty first cell", table({{"", "b"}, {"aaa", "c"}}), lines({"     b", "aaa  c"})},
    });
    options.trim_lines = false;
    expect_texts({
        {"/L0: blanks of the source off the cells' ends", table({{" a ", " b "}, {"cc", "d"}}), lines({"a   b", "cc  d", ""})},
    });
}

// The delimiters of /D1 and /D2 go between the cells as without /R1.
TEST_F(TableGrid, OtherDelimitersUnchanged) {
    const std::string rows = "<table><tr><td>a<td>bb<tr><td>ccc<td>d</table>";
    options.table_delimiter = TableDelimiter::COMMA;
    expect_texts({{"/D1", rows, lines({"a,bb", "ccc,d"})}});
    options.table_delimiter = TableDelimiter::TAB;
    expect_texts({{"/D2", rows, lines({"a\tbb", "ccc\td"})}});
}

// The marks pass 3 reads are a form no text takes: a 0x1A of the text,
// alone or in pairs, and text that reads like a mark or a marker come out
// as they stand, in tables and outside them.
TEST_F(TableGrid, TextThatLooksLikeMarks) {
    expect_texts({
        {"0x1A of references in cells", table({{"a&#26;", "&#26;&#26;Fgl"}, {"bcd", "e"}}),
         lines({"a\x1A   \x1A\x1A""Fgl", "bcd  e"})},
        {"a row marker's bytes as text at a line's start", "<p>&#26;Fgl0000]>x</p><p>&#26;&#26;D</p>",
         lines({"\x1A""Fgl0000]>x", "", "\x1A\x1A""D", ""})},
        {"a marker's text in a cell", table({{"&lt;[left__]&gt;", "b"}}), lines({"<[left__]>  b"})},
        {"the control bytes the marks are made of, as references and as they stand",
         table({{"&#28;&#29;&#30;", "\x1C\x1D\x1E" "x"}, {"abcde", "y"}}),
         lines({"\x1C\x1D\x1E" "    \x1C\x1D\x1E" "x", "abcde  y"})},
        {"the same outside a table", "<p>\x1D" "F\x1E</p>", lines({"\x1D" "F\x1E", ""})},
    });
    options.strip_eof = false;
    expect_texts({
        {"raw 0x1A of the input under /E0", table({{"a\x1A" "D", "b"}, {"ccccc", "d"}}), lines({"a\x1A""D    b", "ccccc  d"})},
        {"a title with 0x1A", "<title>t\x1A" "d</title>x", lines({"TITLE : t\x1A""d", "", "x"})},
    });
}

// Under UTF-8 output a character that code page 932 lacks goes through
// the work files as a kept character of five bytes: a cell counts it by
// its columns.
TEST_F(TableGrid, KeptCharactersUnderUtf8Output) {
    options.output_code = CODE_UTF8;
    const std::string e_acute = "\xFD\xA0\xA0\xA3\xC9";     // U+00E9, one column
    const std::string wide = "\xFD\xA0\xC0\xA0\xAB";        // U+2000B, two columns
    expect_texts({
        {"one column", table({{e_acute, "x"}, {"ab", "y"}}), lines({"\xC3\xA9   x", "ab  y"})},
        {"two columns", table({{wide, "x"}, {"a", "y"}}), lines({"\xF0\xA0\x80\x8B  x", "a   y"})},
        {"among blanks of references", table({{"&nbsp;" + e_acute + "&nbsp;", "x"}, {"abcd", "y"}}),
         lines({" \xC3\xA9    x", "abcd  y"})},
    });
}

// Under /Q a row that the wrap breaks keeps the table's rows.
TEST_F(TableGrid, ForcedWrap) {
    options.force_wrap = true;
    options.line_width = 10;
    expect_texts({
        {"a row broken by the wrap", "<table><tr><td>abcdef<td>ghijkl</table>", lines({"abcdef ghij", "kl"})},
        {"a grid that fits is laid out", table({{"ab", "cd"}, {"e", "f"}}), lines({"ab  cd", "e   f"})},
    });
}

// Pass 2 leaves each table's verdict in its first row marker; pass 3
// counts what it laid out and why the others kept their rows.
TEST_F(TableGrid, Verdicts) {
    struct VerdictCase {
        const char* name;
        std::string html;
        char verdict;
    };
    std::string wide_row = "<table><tr>";
    for (int i = 0; i < 256; ++i) wide_row += "<td>x";
    wide_row += "</table>";
    std::string widest_row = "<table><tr>";
    for (int i = 0; i < 255; ++i) widest_row += "<td>";
    widest_row += "x</table>";
    const std::vector<VerdictCase> cases = {
        {"a grid", table({{"a", "b"}}), 'g'},
        {"a tag begins a line in a cell", table({{"a<br>b"}}), 'l'},
        {"a table inside the table", "<table><tr><td><table><tr><td>x</table></table>", 'n'},
        {"a cell before the first TR", "<table><td>a<tr><td>b</table>", 'c'},
        {"the document ends in the table", "<table><tr><td>a", 'e'},
        {"256 cells in a row", wide_row, 'm'},
        {"255 empty cells, then text: wider than W", widest_row, 'W'},
    };
    for (const VerdictCase& c : cases) {
        test::Rendered r = render_doc(c.html);
        size_t at = r.marked.find("\x1A" "F");
        ASSERT_NE(at, std::string::npos) << c.name;
        const render::TableReport& report = render::table_report;
        if (c.verdict == 'g') {
            EXPECT_EQ(r.marked[at + 2], 'g') << c.name;
            EXPECT_EQ(report.grids, 1) << c.name;
        } else {
            if (c.verdict != 'W') {
                EXPECT_EQ(r.marked[at + 2], c.verdict) << c.name;
            }
            EXPECT_EQ(report.grids, 0) << c.name;
            EXPECT_EQ(report.fell_back[static_cast<size_t>(c.verdict)], 1) << c.name;
        }
    }
    // A table whose every row line a tag took back has no row marker: pass
    // 2 counts it, by its cause; one with nothing in its rows as empty.
    render_doc("<table><tr><li>x</table><table><tr><td></table>");
    EXPECT_EQ(render::table_report.rowless['l'], 1) << "a row line taken back by a list item";
    EXPECT_EQ(render::table_report.rowless['g'], 1) << "nothing in the rows";
    EXPECT_EQ(render::table_report.recorded, 0);
    options.force_wrap = true;
    options.line_width = 10;
    render_doc("<table><tr><td>abcdef<td>ghijkl</table>");
    EXPECT_EQ(render::table_report.fell_back['w'], 1) << "the wrap of /Q";
}

}  // namespace
}  // namespace zemu
