// The console code: every text for a person in the code the locale names,
// file names inside those texts as the user gave them, and texts the user
// types read in that code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/help_text.h"
#include "support/run_zemu.h"

namespace zemu {
namespace {

using namespace test;

std::string as_is(const std::string& sjis_bytes) { return sjis_bytes; }

struct Locale {
    const char* name;
    std::vector<std::string> env;              // the locale variables
    std::string (*from_sjis)(const std::string&);  // the console bytes of a Shift_JIS text
};

const Locale LOCALES[] = {
    {"ja_JP.UTF-8", {"LANG=ja_JP.UTF-8"}, utf8},
    {"C.UTF-8", {"LANG=C.UTF-8"}, utf8},
    {"unset", {}, utf8},
    {"C", {"LANG=C"}, utf8},
    {"ja_JP.SJIS", {"LANG=ja_JP.SJIS"}, as_is},
    {"ja_JP.eucJP", {"LANG=ja_JP.eucJP"}, euc_jp},
    {"LC_ALL first", {"LANG=ja_JP.SJIS", "LC_CTYPE=C.UTF-8", "LC_ALL=ja_JP.eucJP"}, euc_jp},
    {"LC_CTYPE before LANG", {"LC_CTYPE=ja_JP.SJIS", "LANG=ja_JP.UTF-8"}, as_is},
    {"an empty LC_ALL counts as unset", {"LC_ALL=", "LANG=ja_JP.eucJP"}, euc_jp},
};

const std::string CLOSING = "\n\x97\xb9.\n";  // "\n了.\n"

// A page with an image, through a pipe, under each case's locale and
// switches: the output is the case's text.
struct ImageTextCase {
    const char* name;
    const char* locale;
    std::string zemu;              // the value of ZEMU, or none
    std::vector<std::string> args;
    std::string text;              // the output
};

class ConsoleRuns : public test::InTempDir {
protected:
    RunSpec in_locale(const Locale& locale, std::vector<std::string> args) {
        RunSpec s = job(std::move(args));
        s.env = {"PATH=/usr/bin:/bin"};
        s.env.insert(s.env.end(), locale.env.begin(), locale.env.end());
        return s;
    }

    void expect_image_texts(const std::vector<ImageTextCase>& cases) {
        write_file(dir.file("img.htm"), "<IMG SRC=\"x.png\" ALT=\"ab\">");
        for (const ImageTextCase& c : cases) {
            RunSpec s = job(c.args);
            s.env = {"PATH=/usr/bin:/bin", c.locale};
            if (!c.zemu.empty()) s.env.push_back("ZEMU=" + c.zemu);
            s.out = Out::PIPE;
            RunResult r = run_zemu(s);
            EXPECT_EQ(r.status, 0) << c.name << r.err;
            EXPECT_EQ(r.out, c.text) << c.name;
        }
    }
};

// The help text on a terminal and through a pipe, and after a refused
// value on standard error: the same bytes, in the console code.
TEST_F(ConsoleRuns, HelpTextInEachLocale) {
    for (const Locale& locale : LOCALES) {
        const std::string help = locale.from_sjis(help_text());
        for (Out out : {Out::PTY, Out::PIPE}) {
            RunSpec s = in_locale(locale, {"--help"});
            s.out = out;
            RunResult r = run_zemu(s);
            EXPECT_EQ(r.status, 0) << locale.name;
            EXPECT_EQ(r.out, help) << locale.name << (out == Out::PTY ? " on a terminal" : " through a pipe");
        }
        RunSpec s = in_locale(locale, {"/G9"});
        s.out = Out::PIPE;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 1) << locale.name;
        EXPECT_EQ(after_banner(r.err), "error : bad switch -> /G9\n" + help) << locale.name;
    }
}

// The whole dialogue of a run: the question, the echoed answer, the skip
// line and the closing line, byte for byte.
TEST_F(ConsoleRuns, QuestionInEachLocale) {
    write_file(dir.file("a.htm"), "a");
    write_file(dir.file("a.txt"), "old");
    const std::string question = sjis(" は既に存在します. [S:ｽｷｯﾌﾟ O:上書き A:以降全て上書き]");
    for (const Locale& locale : LOCALES) {
        RunSpec s = in_locale(locale, {"a.htm"});
        s.answers = {"xS"};
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << locale.name;
        EXPECT_EQ(after_banner(r.err), "warning : a.txt       " + locale.from_sjis(question) +
                                           "S\nskipped : a.txt       \n" + locale.from_sjis(CLOSING))
            << locale.name;
        EXPECT_EQ(read_file(dir.file("a.txt")), "old");
    }
}

// Independent of any converter: a few characters in each code.
TEST_F(ConsoleRuns, ClosingLineBytes) {
    write_file(dir.file("a.htm"), "a");
    const std::pair<const char*, std::string> cases[] = {
        {"LANG=ja_JP.UTF-8", "\n\xe4\xba\x86.\n"},
        {"LANG=ja_JP.SJIS", "\n\x97\xb9.\n"},
        {"LANG=ja_JP.eucJP", "\n\xce\xbb.\n"},
    };
    for (const auto& [locale, closing] : cases) {
        RunSpec s = job({"/O0", "a.htm"});
        s.env = {"PATH=/usr/bin:/bin", locale};
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << locale;
        EXPECT_EQ(r.err.substr(r.err.size() - closing.size()), closing) << locale;
    }
}

// Names are written as given and searched by the characters of the
// console code: the last byte of ポ in UTF-8 (E3 83 9D) would lead a
// Shift_JIS pair with the "." after it.
TEST_F(ConsoleRuns, FileNamesInTheConsoleCode) {
    write_file(dir.file("ポ.htm"), sjis("日本語の文書です。\n"));
    struct Case {
        const char* locale;
        const char* output;
    } cases[] = {
        {"LANG=ja_JP.UTF-8", "ポ.txt"},
        {"LANG=ja_JP.eucJP", "ポ.txt"},
        {"LANG=ja_JP.SJIS", "ポ.htm.txt"},
    };
    for (const Case& c : cases) {
        RunSpec s = job({"ポ.htm"});
        s.env = {"PATH=/usr/bin:/bin", c.locale};
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << c.locale << r.err;
        EXPECT_EQ(read_file(dir.file(c.output)), sjis("日本語の文書です。\r\n")) << c.locale;
        EXPECT_NE(r.err.find(std::string("converting : ポ.htm      [ S-JIS ] -> ") + c.output + "\rconverted \n"),
                  std::string::npos)
            << c.locale << r.err;
        std::remove(dir.file(c.output).c_str());
    }
    RunSpec s = job({"存在しない.htm"});
    s.env = {"PATH=/usr/bin:/bin", "LANG=ja_JP.UTF-8"};
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error : file not open -> 存在しない.htm (No such file or directory)\n"), std::string::npos) << r.err;
}

// Text written to a terminal is in the terminal's own code unless a /K
// switch named one, in ZEMU or on the command line; a pipe, and a .txt
// file written at a terminal, keep Shift_JIS.
TEST_F(ConsoleRuns, TextAtATerminalInItsOwnCode) {
    const std::string doc = sjis("<CENTER>日本語の文書</CENTER>ｶﾀｶﾅ\n");
    const std::string text = sjis("\r\n" + std::string(34, ' ') + "日本語の文書\r\nｶﾀｶﾅ\r\n");
    write_file(dir.file("in.htm"), doc);
    write_file(dir.file("a.htm"), doc);
    struct Case {
        const char* what;
        std::vector<std::string> env;
        std::vector<std::string> args;
        Out out;
        std::string (*code)(const std::string&);
    } cases[] = {
        {"UTF-8 terminal", {"LANG=C.UTF-8"}, {}, Out::PTY, utf8},
        {"no locale", {}, {}, Out::PTY, utf8},
        {"EUC-JP terminal", {"LANG=ja_JP.eucJP"}, {}, Out::PTY, euc_jp},
        {"Shift_JIS terminal", {"LC_ALL=ja_JP.SJIS", "LANG=C.UTF-8"}, {}, Out::PTY, as_is},
        {"a pipe", {"LANG=C.UTF-8"}, {}, Out::PIPE, as_is},
        {"/Ks named", {"LANG=C.UTF-8"}, {"/Ks"}, Out::PTY, as_is},
        {"/Ks named in ZEMU", {"LANG=C.UTF-8", "ZEMU=/Ks"}, {}, Out::PTY, as_is},
        {"/Ke named", {"LANG=C.UTF-8"}, {"/Ke"}, Out::PTY, euc_jp},
        {"- in file mode", {"LANG=C.UTF-8"}, {"/O0", "a.htm", "-"}, Out::PTY, utf8},
    };
    for (const Case& c : cases) {
        RunSpec s = in_locale({c.what, c.env, nullptr}, c.args);
        s.in = In::FILE;
        s.input = dir.file("in.htm");
        s.out = c.out;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << c.what << r.err;
        EXPECT_EQ(r.out, c.code(text)) << c.what;
        if (file_exists(dir.file("a.txt"))) {
            EXPECT_EQ(read_file(dir.file("a.txt")), text) << c.what;
        }
        std::remove(dir.file("a.txt").c_str());
    }
}

// A UTF-8 terminal that gets its own code keeps every character, of the
// text and of a /G4 text; a pipe gets Shift_JIS.
TEST_F(ConsoleRuns, UtfEightTerminalKeepsEveryCharacter) {
    write_file(dir.file("in.htm"), "<meta charset=utf-8>é😀<img alt=\"ab\">");
    for (Out out : {Out::PTY, Out::PIPE}) {
        RunSpec s = in_locale({"UTF-8", {"LANG=C.UTF-8"}, nullptr}, {"/G4[😀%s]"});
        s.in = In::FILE;
        s.input = dir.file("in.htm");
        s.out = out;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, out == Out::PTY ? "é😀[😀ab]\r\n" : "e?[?ab]\r\n");
    }
}

// A /G4 text typed in the console code reaches the output in Shift_JIS,
// from the command line and from ZEMU.
TEST_F(ConsoleRuns, ImageTextTypedInTheConsoleCode) {
    const std::string text = sjis("[図:ab]\r\n");
    expect_image_texts({
        {"UTF-8", "LANG=ja_JP.UTF-8", "", {"/G4[図:%s]", "img.htm"}, text},
        {"UTF-8, in ZEMU", "LC_ALL=C.UTF-8", "/G4[図:%s]/D1", {"img.htm"}, text},
        {"EUC-JP", "LANG=ja_JP.eucJP", "", {"/G4[\xbf\xde:%s]", "img.htm"}, text},
        {"Shift_JIS", "LANG=ja_JP.SJIS", "", {"/G4" + sjis("[図:%s]"), "img.htm"}, text},
    });
}

// Under UTF-8 output a /G4 text keeps every character typed, whichever of
// /G4 and /K8 comes first; its 255 bytes count a character code page 932
// has no form for by its UTF-8 bytes, and one that would pass them is
// left out whole, as is a Shift_JIS character.
TEST_F(ConsoleRuns, ImageTextKeptUnderUtf8Output) {
    std::string smiles;
    for (int i = 0; i < 63; ++i) smiles += "😀";
    expect_image_texts({
        {"/G4 first", "LANG=C.UTF-8", "", {"/G4[😀é%s—]", "/K8", "img.htm"}, "[😀éab—]\r\n"},
        {"/K8 first", "LANG=C.UTF-8", "", {"/K8/G4[😀é%s—]", "img.htm"}, "[😀éab—]\r\n"},
        {"/G4 in ZEMU", "LC_ALL=C.UTF-8", "/G4[😀%s]", {"/K8", "img.htm"}, "[😀ab]\r\n"},
        {"a character that would pass the limit", "LANG=C.UTF-8", "", {"/G4" + smiles + "x😀", "/K8", "img.htm"},
         smiles + "x\r\n"},
        {"Shift_JIS output as before", "LANG=C.UTF-8", "", {"/G4[😀é%s—]", "img.htm"}, "[?eab\x81\x5C]\r\n"},
        {"a Shift_JIS console", "LANG=ja_JP.SJIS", "", {"/G4" + std::string(254, 'x') + sjis("図"), "/K8", "img.htm"},
         std::string(254, 'x') + "\r\n"},
        {"a byte 0xFD typed is none", "LANG=ja_JP.SJIS", "", {"/G4\xFD\xA0\xA0\xA3\xC9%s", "/K8", "img.htm"},
         "???｣ﾉab\r\n"},
    });
}

}  // namespace
}  // namespace zemu
