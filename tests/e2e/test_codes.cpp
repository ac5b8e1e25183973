// One Japanese page written in each of the six input codes: detected or
// named by /I, converted in filter and in file mode, always to the same
// Shift_JIS text, with the code's label on the status line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_zemu.h"

namespace zemu {
namespace {

using namespace test;

// Tags, entities, kana, kanji, full-width and half-width characters; no
// character whose code page 932 code differs from its JIS X 0208 one.
const char PAGE[] =
    "<html>\n<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=CHARSET\">\n"
    "<title>文書の例</title>\n</head>\n<body>\n"
    "<h1>日本語の文書</h1>\n"
    "<p>これは日本語で書かれた文書です。ひらがな、カタカナ、漢字があります。<br>\n"
    "半角のｶﾀｶﾅも少しあります。全角の英数字ＡＢＣ１２３と半角のABC123。</p>\n"
    "<ul>\n<li>東京都\n<li>大阪府\n</ul>\n"
    "<p>記号：「かぎ」と（かっこ）&amp; &lt;タグ&gt; &copy; 2024</p>\n"
    "</body>\n</html>\n";

// The page, its first paragraph repeated to make a long page.
std::string page_utf8(const std::string& charset, int repeat = 1) {
    std::string page = PAGE;
    page.replace(page.find("CHARSET"), 7, charset);
    size_t from = page.find("<p>"), to = page.find("</p>") + 5;
    std::string paragraph = page.substr(from, to - from);
    for (int i = 1; i < repeat; ++i) page.insert(from, paragraph);
    return page;
}

struct CodedPage {
    const char* name;
    std::string bytes;
    const char* label;    // on the status line
    const char* code_switch;  // nullptr: no /I names this code
};

std::vector<CodedPage> coded_pages(int repeat = 1) {
    return {
        {"JIS", recode(page_utf8("ISO-2022-JP", repeat), "ISO-2022-JP-3"), "  JIS  ", "/Ij"},
        {"Shift_JIS", sjis(page_utf8("Shift_JIS", repeat)), " S-JIS ", "/Is"},
        {"EUC-JP", recode(page_utf8("EUC-JP", repeat), "EUC-JP"), "  EUC  ", "/Ie"},
        {"UTF-16LE", "\xFF\xFE" + recode(page_utf8("UTF-16", repeat), "UTF-16LE"), "Unicode", "/Iu"},
        {"UTF-8", page_utf8("UTF-8", repeat), " UTF-8 ", "/I8"},
        {"UTF-16BE", "\xFE\xFF" + recode(page_utf8("UTF-16", repeat), "UTF-16BE"), "Unknown", nullptr},
    };
}

std::string status_line(const char* label) {
    std::string name = "doc.htm";
    name.resize(12, ' ');
    std::string line = "converting : " + name;
    if (label) line += std::string(" [") + label + "]";
    return line + "\r";
}

class Codes : public test::InTempDir {
protected:
    RunResult filter_run(const std::string& bytes, const std::vector<std::string>& args) {
        write_file(dir.file("in.htm"), bytes);
        RunSpec s = job(args);
        s.in = In::FILE;
        s.input = dir.file("in.htm");
        s.out = Out::PIPE;
        return run_zemu(s);
    }

    // File mode with standard output to a file: the status line names the
    // code, and the text goes to the file.
    RunResult file_run(const std::string& bytes, std::vector<std::string> args, std::string& text) {
        write_file(dir.file("doc.htm"), bytes);
        args.push_back("doc.htm");
        RunSpec s = job(args);
        s.in = In::PTY;
        s.out = Out::FILE;
        s.out_file = dir.file("out.txt");
        RunResult r = run_zemu(s);
        text = read_file(dir.file("out.txt"));
        return r;
    }

    std::string reference() {
        RunResult r = filter_run(sjis(page_utf8("Shift_JIS")), {});
        EXPECT_EQ(r.status, 0);
        return r.out;
    }

    void expect_converts(const CodedPage& page, const std::vector<std::string>& args, const char* label) {
        std::string ref = reference();
        RunResult f = filter_run(page.bytes, args);
        EXPECT_EQ(f.status, 0) << page.name;
        EXPECT_EQ(f.out, ref) << page.name << " in filter mode";
        std::string text;
        RunResult r = file_run(page.bytes, args, text);
        EXPECT_EQ(r.status, 0) << page.name;
        EXPECT_EQ(text, ref) << page.name << " in file mode";
        EXPECT_NE(r.err.find(status_line(label) + "converted \n"), std::string::npos) << page.name << "\n" << r.err;
    }
};

TEST_F(Codes, ThePageConvertsToShiftJis) {
    std::string ref = reference();
    EXPECT_NE(ref.find(sjis("これは日本語で書かれた文書です。")), std::string::npos) << ref;
    EXPECT_NE(ref.find(sjis("半角のｶﾀｶﾅも少しあります。")), std::string::npos) << ref;
    EXPECT_NE(ref.find(sjis("全角の英数字ＡＢＣ１２３")), std::string::npos) << ref;
    // The JIS page switches to half-width katakana and back.
    std::string jis = coded_pages()[0].bytes;
    EXPECT_NE(jis.find("\x1B(I"), std::string::npos);
    EXPECT_EQ(jis.find("\x1B$("), std::string::npos);
}

TEST_F(Codes, EveryCodeDetected) {
    for (const auto& page : coded_pages()) expect_converts(page, {}, page.label);
}

TEST_F(Codes, EveryCodeNamedBySwitch) {
    for (const auto& page : coded_pages())
        if (page.code_switch) expect_converts(page, {page.code_switch}, page.label);
}

// /Ip takes the input as Shift_JIS as it stands: no code on the status line.
TEST_F(Codes, PlainShiftJisShowsNoLabel) {
    expect_converts(coded_pages()[1], {"/Ip"}, nullptr);
}

// A long page (many times the detection sample and the stream's buffer)
// through a pipe, which is read once and straight through, gives the same
// text as from the file, in every code, detected and named.
TEST_F(Codes, LongPagesThroughAPipe) {
    for (const auto& page : coded_pages(2500)) {
        ASSERT_GT(page.bytes.size(), 300000u) << page.name;
        for (const char* code_switch : {static_cast<const char*>(nullptr), page.code_switch}) {
            std::vector<std::string> args;
            if (code_switch) args.push_back(code_switch);
            RunResult from_file = filter_run(page.bytes, args);
            RunSpec s = job(args);
            s.in = In::PIPE;
            s.input = page.bytes;
            s.out = Out::PIPE;
            RunResult from_pipe = run_zemu(s);
            EXPECT_EQ(from_pipe.status, 0) << page.name << from_pipe.err;
            EXPECT_GT(from_file.out.size(), 100000u) << page.name;
            EXPECT_EQ(from_pipe.out, from_file.out) << page.name << (code_switch ? code_switch : "");
            if (!page.code_switch) break;
        }
    }
}

// A Shift_JIS page that claims to be UTF-8 is read as UTF-8 unless /I
// says otherwise.
TEST_F(Codes, SwitchOverridesDetection) {
    std::string ref = reference();
    CodedPage liar = {"Shift_JIS claiming UTF-8", sjis(page_utf8("UTF-8")), " S-JIS ", "/Is"};
    std::string text;
    RunResult detected = file_run(liar.bytes, {}, text);
    EXPECT_NE(detected.err.find(status_line(" UTF-8 ")), std::string::npos) << detected.err;
    EXPECT_NE(text, ref);
    expect_converts(liar, {"/Is"}, " S-JIS ");
}

// The characters of real pages that code page 932 lacks or that are not
// well-formed, through the program: a stray Latin-1 byte before a tag, the
// JIS wave dash and minus sign, spaces, dashes, an invisible character,
// an emoji as a character and as a reference, a title over two lines.
TEST_F(Codes, CharactersAReaderCanRead) {
    std::string page = "<title>A&mdash;B\r\n  C</title>"
                       "<p>caf\xE9<b>e</b> \xE3\x80\x9C\xE2\x88\x92" "1 a\xC2\xA0" "b c\xE2\x80\x8B" "d e\xE2\x80\x93" "f "
                       "\xF0\x9F\x98\x80&#x1F600;</p>";
    RunResult r = filter_run(page, {"/I8"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "TITLE : A\x81\x5C" "B C\r\n\r\n\r\ncaf?e \x81\x60\x81\x7C" "1 a b cd e-f ??\r\n\r\n");
}

}  // namespace
}  // namespace zemu
