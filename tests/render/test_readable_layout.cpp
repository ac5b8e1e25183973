// The readable layout (/R1), each of its rules by the text it gives: item
// text on the item's line, hanging indent, nested definition lists, empty
// lines, word wrap under /Q, Japanese lines joined over the source's line
// ends. The documents are written in UTF-8 and taken to Shift_JIS.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "shared/options.h"
#include "support/render_doc.h"
#include "support/run_zemu.h"

namespace zemu {
namespace {

using test::DocCase;
using test::render_doc;
using test::repeat;
using test::sjis;

// The lines of a text, each ended with CR LF.
std::string lines(std::initializer_list<std::string> ls) {
    std::string out;
    for (const std::string& l : ls) out += l + "\r\n";
    return out;
}

// A case in UTF-8: the document and the text both go to Shift_JIS.
DocCase ja(const char* name, const std::string& html, const std::string& text,
           std::function<void(Options&)> set = {}) {
    return DocCase{name, sjis(html), sjis(text), std::move(set)};
}

auto wrap_at(int16_t width) {
    return [width](Options& o) {
        o.force_wrap = true;
        o.line_width = width;
    };
}

class ReadableLayout : public test::RenderTest {
protected:
    void SetUp() override {
        test::RenderTest::SetUp();
        options.readable_layout = true;
    }
};

// A block tag right after LI, DT or DD begins no line.
TEST_F(ReadableLayout, ItemTextStaysOnTheBulletsLine) {
    test::expect_texts({
        {"a paragraph in each item", "<ul><li><p>one</p></li><li><p>two</p></li></ul>",
         lines({"  * one", "", "  * two", ""})},
        {"DIV, heading, BLOCKQUOTE and a later block element",
         "<ul><li><div>a</div><li><h3>b</h3><li><blockquote>c</blockquote><li><section>d</section></ul>",
         lines({"  * a", "  * b", "", "  * c", "", "  * d", ""})},
        {"blocks in a row, with blanks of the source between them", "<ul><li>\n <div> <p>\n one</ul>",
         lines({"  * one", ""})},
        {"blanks of the source do not count under /L0 either", "<ul><li> <p> one</ul>", lines({"  *  one", ""}),
         [](Options& o) { o.trim_lines = false; }},
        {"DT and DD", "<dl><dt><p>term<dd><p>def</dl>", lines({"term", "  def", ""})},
        {"a line begun by BR does not count", "<ul><li>a<br><p>b</ul>", lines({"  * a", "", "    b", ""})},
        {"a closing tag right after the bullet", "<ul><li></p></div>x</ul>", lines({"  * x", ""})},
        {"a centred block keeps the item's line as it is", "<ul><li><center>c</center>d</ul>",
         lines({"  * c", "    d", ""})},
        {"a list that opens keeps its line break", "<ul><li><ul><li>x</ul></ul>", lines({"  *", "    * x"})},
        {"so does HR, its rule at the item's text column", "<ul><li><hr></ul>",
         lines({"  *", "    --------", ""}), [](Options& o) { o.line_width = 10; }},
        {"so does PRE", "<ul><li><pre>x</pre></ul>", lines({"  *", "", "    x", ""})},
        {"and the next item", "<ul><li><li>b</ul>", lines({"  *", "  * b", ""})},
    });
}

// A blank after the number; the item's further lines start at the
// column where its text began.
TEST_F(ReadableLayout, ItemsHangTheirText) {
    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += "<li>n";
    test::expect_texts({
        {"numbers", "<ol><li>one<li>two</ol>", lines({"  1. one", "  2. two", ""})},
        {"blanks after the bullet", "<ul><li>   one</ul>", lines({"  * one", ""})},
        {"blanks after the bullet under /L0", "<ul><li> one</ul>", lines({"  *  one", ""}),
         [](Options& o) { o.trim_lines = false; }},
        {"BR and a further paragraph", "<ol><li>a<br>b<p>c</ol>", lines({"  1. a", "     b", "", "     c", ""})},
        {"a number of two digits", "<ol>" + ten + "<br>more</ol>",
         lines({"  1. n", "  2. n", "  3. n", "  4. n", "  5. n", "  6. n", "  7. n", "  8. n", "  9. n", "  10. n",
                "      more", ""})},
        {"a nested list indents as before; the outer item's text column comes back",
         "<ol><li>a<ul><li>b<br>c</ul>d</ol>", lines({"  1. a", "    * b", "      c", "     d", ""})},
        {"lines before the first item", "<ol>x<li>y</ol>", lines({"  x", "  1. y", ""})},
        {"preformatted text, its first line included, and the text after it",
         "<ol><li>a<pre>x\ny</pre>b</ol>", lines({"  1. a", "", "     x", "     y", "", "     b", ""})},
        {"text after CENTER; the hanging indent centred with its line", "<ol><li>a<center>c</center>d</ol>",
         lines({"  1. a", "       " "     c", "     d", ""}), [](Options& o) { o.line_width = 20; }},
        {"no blank ends a line", "<ol><li><br>x</ol><ul><li></ul>", lines({"  1.", "     x", "", "  *", ""})},
        {"the wrap of /Q", "<ol><li>aaaa bbbb cccc</ol>", lines({"  1. aaaa", "     bbbb", "     cccc", ""}),
         wrap_at(10)},
    });
}

// Every line begun inside a DD is two columns past its DT.
TEST_F(ReadableLayout, DefinitionListsNest) {
    test::expect_texts({
        {"a table of contents", "<dl><dt>8.1<dd><dl><dt>8.1.1<dt>8.1.2</dl><dt>8.2</dl>",
         lines({"8.1", "  8.1.1", "  8.1.2", "8.2", ""})},
        {"a list in a DD", "<dl><dt>t<dd><ul><li>x</ul></dl>", lines({"t", "    * x"})},
        {"an empty DD is taken back", "<dt>t<dd><dt>u", lines({"t", "u"})},
        {"nested closings add no empty line", "<dl><dt>a<dd><dl><dt>b</dl></dl>x", lines({"a", "  b", "x"})},
        {"wrapped lines and paragraphs of a DD", "<dl><dt>t<dd>aaa bbb<p>ccc</dl>",
         lines({"t", "  aaa", "  bbb", "", "  ccc", ""}), wrap_at(8)},
        {"a DL in a list item", "<ul><li>x<dl><dt>t<dd>d</dl>y</ul>", lines({"  * x", "    t", "      d", "    y", ""})},
        {"a list in a DD in a list item", "<ul><li>x<dl><dt>t<dd><ul><li>y<ul><li>z</ul></ul></dl></ul>",
         lines({"  * x", "    t", "        * y", "          * z"})},
        {"a DD outside any DL indents until what holds it ends", "<ul><li>a<dd>b<br>c<li>d</ul>e",
         lines({"  * a", "      b", "      c", "  * d", "", "e"})},
    });
}

// At most 255 levels of lists and definition lists together; the deeper
// ones indent no further, and their closings close nothing of the others.
TEST_F(ReadableLayout, DeepDefinitionListsIndentNoFurther) {
    std::string html;
    for (int i = 0; i < 300; ++i) html += "<dl><dt>t<dd>";
    html += "deep";
    for (int i = 0; i < 300; ++i) html += "</dl>";
    html += "<dl><dt>after</dl>";
    std::string text = render_doc(html).text;
    EXPECT_NE(text.find("\r\n" + std::string(510, ' ') + "deep\r\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(511, ' ')), std::string::npos);
    EXPECT_NE(text.find("\r\nafter\r\n"), std::string::npos);
}

// No line of blanks, no empty line first, at most one empty line
// between lines outside preformatted text.
TEST_F(ReadableLayout, EmptyLines) {
    test::expect_texts({
        {"a page starts with its text", "<P>x", lines({"x"})},
        {"a paragraph of nbsp", "<p>&nbsp;</p><p>a<p>&nbsp;<p>b", lines({"a", "", "b"})},
        {"BR tags in a row", "a<br><br><br><br>b", lines({"a", "", "b"})},
        {"the empty lines of preformatted text stay", "a<pre>x\n\n\ny</pre>b",
         lines({"a", "", "x", "", "", "y", "", "b"})},
        {"the line end right after PRE is a line of it", "a<pre>\nx</pre>", lines({"a", "", "", "x", ""})},
        {"a line of blanks in preformatted text is empty too", "<pre>x\n   \ny</pre>", lines({"x", "", "y", ""})},
        {"an empty text", "<p></p>", "\r\n"},
        {"an empty text under /F0", "<p></p>", "", [](Options& o) { o.final_newline = false; }},
        {"blanks alone under /L0 /S0", "<p>   </p>x<br>   <br>y", lines({"x", "", "y"}),
         [](Options& o) { o.trim_lines = false; o.strip_spaces = false; }},
        {"a centred line of a blank", "<center>&nbsp;</center>x", lines({"x"}), [](Options& o) { o.line_width = 10; }},
        {"a DD's blanks before a DL", "<dl><dt>a<dd><dl><dt>b</dl></dl>", lines({"a", "  b"})},
    });
}

// Under /Q a word goes whole to the next line; Japanese lines do
// not begin or end with the characters that may not stand there.
TEST_F(ReadableLayout, WrapKeepsWordsAndLineStartRules) {
    test::expect_texts({
        ja("words", "one two three four five six seven", lines({"one two", "three four", "five six", "seven"}), wrap_at(12)),
        ja("the blank of nbsp is no break point", "aaaa&nbsp;bbbbbbbb", lines({"aaaa bbbbb", "bbb"}), wrap_at(10)),
        ja("a word longer than the line", "abcdefghijklmno", lines({"abcdefghij", "klmno"}), wrap_at(10)),
        ja("a full stop may not begin a line", "abcdefghij.", lines({"abcdefghi", "j."}), wrap_at(10)),
        ja("nor break the word before it, when a blank is on the line", "aa bbbbbbb.", lines({"aa", "bbbbbbb."}),
           wrap_at(10)),
        ja("Japanese punctuation", "あいうえお、かきくけこ。", lines({"あいうえ", "お、かきく", "けこ。"}), wrap_at(10)),
        ja("an opening bracket may not end a line", "あいう「えおかき", lines({"あいう", "「えおか", "き"}), wrap_at(8)),
        ja("the break moves back once at most", "あいうィー", lines({"あいうィ", "ー"}), wrap_at(8)),
        ja("moving back may put the break after a blank", "ab ディ", lines({"ab", "ディ"}), wrap_at(6)),
        ja("ASCII between Japanese", "日本語abc def", lines({"日本語abc", "def"}), wrap_at(10)),
        ja("a two-byte character is never split", "abcdefghi日本", lines({"abcdefghi", "日本"}), wrap_at(10)),
    });
}

// A line end of the source between two characters of two columns
// writes no blank.
TEST_F(ReadableLayout, JapaneseLinesJoinOverSourceLineEnds) {
    test::expect_texts({
        ja("a line end", "キャラクタ\n端末上で", lines({"キャラクタ端末上で"})),
        ja("CR LF and blanks around it", "日本 \r\n  語", lines({"日本語"})),
        ja("tags between", "日本<b>\n</b>語", lines({"日本語"})),
        ja("all the blanks under /S0", "日本 \n 語", lines({"日本語"}), [](Options& o) { o.strip_spaces = false; }),
        ja("a blank without a line end stays", "日本 語", lines({"日本 語"})),
        ja("ASCII before or after", "abc\n日本\nxyz", lines({"abc 日本 xyz"})),
        ja("a character from a reference", "日本\n&#x8a9e;", lines({"日本語"})),
        ja("under /Q", "日本\n語", lines({"日本語"}), wrap_at(79)),
        ja("inside preformatted text", "<pre>日本\n語</pre>", lines({"日本", "語", ""})),
    });
}

// Without /R1 the same documents come out as they always have.
TEST_F(ReadableLayout, R0KeepsTheOldLayout) {
    auto r0 = [](Options& o) { o.readable_layout = false; };
    test::expect_texts({
        ja("numbers", "<ol><li>one</ol>", lines({"", "", "  1.one", ""}), r0),
        ja("blanks after the bullet", "<ul><li> one</ul>", lines({"", "", "  *  one", ""}), r0),
        ja("a line end in Japanese text", "キャラクタ\n端末", lines({"キャラクタ 端末"}), r0),
        ja("an item's paragraph", "<ul><li><p>one</ul>", lines({"", "", "  * ", "", "  one", ""}), r0),
    });
}

}  // namespace
}  // namespace zemu
