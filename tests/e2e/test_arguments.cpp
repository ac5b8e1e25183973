// What each command-line argument becomes (a file name, standard input, an
// option string, a request for help or the version), how that decides
// between converting named files and converting standard input, and where
// the help text goes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/help_text.h"
#include "support/run_zemu.h"

namespace zemu {
namespace {

using namespace test;

// a.htm is centred, so that /C and /S show in its text. Pages in ASCII are
// taken for EUC-JP, which converts them as they are.
const std::string A_PAGE = "<CENTER>a  b</CENTER>";
const std::string A_TEXT = "\r\n" + std::string(38, ' ') + "a b\r\n";
const std::string A_TEXT_C40 = "\r\n" + std::string(19, ' ') + "a b\r\n";
const std::string A_TEXT_S0 = "\r\n" + std::string(38, ' ') + "a  b\r\n";
const std::string B_TEXT = "b\r\n";
const std::string STDIN_TEXT = "\r\n\r\nfrom stdin\r\n";

class ArgumentRuns : public test::InTempDir {
protected:
    void SetUp() override {
        mkdir(dir.file("docs").c_str(), 0755);
        write_file(dir.file("a.htm"), A_PAGE);
        write_file(dir.file("docs/b.htm"), "b");
        write_file(dir.file("stdin.htm"), "<P>from stdin");
    }
};

struct ArgCase {
    std::vector<std::string> args;
    const char* became;  // what the arguments are taken for
    int status;
    std::string out;     // standard output, all of it
    std::string err;     // a line that standard error holds ("" for none in particular)
};

// Standard input is a file and standard output a pipe throughout, so that
// every text, from a file or from standard input, can be seen in one place.
TEST_F(ArgumentRuns, WhatEachArgumentBecomes) {
    const std::string abs = dir.path;  // /tmp/zemu-test-...: its first directory exists
    const std::string not_open = "error : file not open -> ";
    const std::vector<ArgCase> cases = {
        {{"docs/b.htm"}, "a file in a directory", 0, B_TEXT, "converting : docs/b.htm   [  EUC  ]\r"},
        {{"docs\\b.htm"}, "the same with \"\\\"", 0, B_TEXT, "converting : docs\\b.htm   [  EUC  ]\r"},
        {{"./a.htm"}, "a file in the current directory", 0, A_TEXT, ""},
        {{abs + "/a.htm"}, "an absolute name of a file", 0, A_TEXT, ""},
        {{"docs/missing.htm"}, "a file that is not there", 1, "", not_open + "docs/missing.htm (No such file or directory)\n"},
        {{abs + "/missing.htm"}, "an absolute name of a file that is not there", 1, "",
         not_open + abs + "/missing.htm (No such file or directory)\n"},
        {{abs + "/typo/x.htm"}, "a name whose first directory exists", 1, "", not_open + abs + "/typo/x.htm (No such file or directory)\n"},
        {{"docs"}, "a directory", 1, "", not_open + "docs (Is a directory)\n"},
        {{"/"}, "the root directory", 1, "", not_open + "/ (Is a directory)\n"},
        {{"-x"}, "a name that begins with \"-\"", 1, "", not_open + "-x (No such file or directory)\n"},
        {{"-"}, "standard input", 0, STDIN_TEXT, ""},
        {{"a.htm", "-", "docs/b.htm"}, "files and standard input in turn", 0, A_TEXT + STDIN_TEXT + B_TEXT, ""},
        {{"--", "/C40"}, "after --, a file name", 1, "", not_open + "/C40 (No such file or directory)\n"},
        {{"--", "--help"}, "after --, a file name", 1, "", not_open + "--help (No such file or directory)\n"},
        {{"--", "a.htm"}, "after --, a file name", 0, A_TEXT, ""},
        {{"/C40", "a.htm"}, "an option string and a file", 0, A_TEXT_C40, ""},
        {{"a.htm", "/C40"}, "a switch after the file applies to it", 0, A_TEXT_C40, ""},
        {{"/S0/L0", "a.htm"}, "two switches in one option string", 0, A_TEXT_S0, ""},
        {{"/C40"}, "an option string alone: standard input converted", 0, STDIN_TEXT, ""},
        {{}, "nothing: standard input converted", 0, STDIN_TEXT, ""},
        {{"/X1", "a.htm"}, "a letter that is no switch: refused", 1, "", "error : bad switch -> /X1\n"},
        {{"--help"}, "the help text", 0, help_text(), ""},
        {{"-h", "a.htm"}, "the help text, nothing converted", 0, help_text(), ""},
        {{"-V"}, "the version", 0, "zemu 1.71\n", ""},
        {{"a.htm", "--version", "/X1"}, "the version, nothing else read", 0, "zemu 1.71\n", ""},
    };
    for (const ArgCase& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        shown += "(" + std::string(c.became) + ")";
        RunSpec s = job(c.args);
        s.in = In::FILE;
        s.input = dir.file("stdin.htm");
        s.out = Out::PIPE;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, c.status) << shown << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << shown;
        if (!c.err.empty()) {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << shown << "\n" << r.err;
        }
        EXPECT_FALSE(file_exists(dir.file("a.txt"))) << shown;
        EXPECT_FALSE(file_exists(dir.file("docs/b.txt"))) << shown;
    }
}

// --version answers alone: no banner, and nothing of ZEMU is read.
TEST_F(ArgumentRuns, VersionLineAlone) {
    RunSpec s = job({"--version"});
    s.env.push_back("ZEMU=/C300");
    s.out = Out::PIPE;
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "zemu 1.71\n");
    EXPECT_EQ(r.err, "");
}

// A named file is converted whatever standard input is: from cron, a CI
// job or xargs there is no terminal on it.
TEST_F(ArgumentRuns, NamedFilesWithoutATerminalOnStandardInput) {
    for (In in : {In::DEV_NULL, In::PIPE}) {
        RunSpec s = job({"a.htm"});
        s.in = in;
        s.input = "<P>ignored";
        RunResult r = run_zemu(s);  // standard output a terminal: a.txt
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(dir.file("a.txt")), A_TEXT);
        EXPECT_NE(r.err.find("converting : a.htm        [  EUC  ] -> a.txt\rconverted \n"), std::string::npos)
            << r.err;
        std::remove(dir.file("a.txt").c_str());

        s.out = Out::PIPE;
        r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, A_TEXT);
        EXPECT_FALSE(file_exists(dir.file("a.txt")));
    }
}

// Without a terminal to answer, a question still ends the run and leaves
// the old output; /O0 is the switch for unattended runs.
TEST_F(ArgumentRuns, UnattendedRunsAndTheQuestion) {
    write_file(dir.file("a.txt"), "old");
    RunSpec s = job({"a.htm"});
    s.in = In::DEV_NULL;
    s.controlling_tty = false;
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\nerror : "), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("a.txt")), "old");

    s.args = {"/O0", "a.htm"};
    s.out = Out::FILE;
    s.out_file = dir.file("all.out");
    r = run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("all.out")), A_TEXT);
}

// "-" reads the terminal too, up to the end of input (Ctrl-D).
TEST_F(ArgumentRuns, StandardInputAtATerminal) {
    RunSpec s = job({"-"});
    s.out = Out::PIPE;
    s.typed = "<P>typed\n\x04";
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\r\n\r\ntyped\r\n");
}

// Standard output redirected to a file: a refused value leaves it empty,
// the help text goes with the banner to standard error; help asked for is
// the output.
TEST_F(ArgumentRuns, HelpAndTheRedirectedOutput) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"/C300", "a.htm"}, 1, "", "error : bad switch -> /C300\n" + help_text()},
        {{"a.htm", "/X40"}, 1, "", "error : bad switch -> /X40\n" + help_text()},
        {{"--help"}, 0, help_text(), ""},
        {{"/H", "a.htm"}, 0, help_text(), ""},
    };
    for (const Case& c : cases) {
        RunSpec s = job(c.args);
        s.out = Out::FILE;
        s.out_file = dir.file("out.txt");
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(read_file(dir.file("out.txt")), c.out) << c.args[0];
        EXPECT_EQ(r.err.rfind(BANNER_START, 0), 0u) << c.args[0];
        EXPECT_EQ(after_banner(r.err), c.err) << c.args[0];
        EXPECT_FALSE(file_exists(dir.file("a.txt")));
    }
}

}  // namespace
}  // namespace zemu
