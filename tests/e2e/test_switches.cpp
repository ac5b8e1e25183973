// Switches and environment as the running program sees them: the help text
// and its exit statuses, ZEMU, the work-file directory from TEMP and TMP,
// and switches reaching the passes that read them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/help_text.h"
#include "support/run_zemu.h"
#include "support/switch_table.h"

namespace zemu {
namespace {

using namespace test;

class SwitchRuns : public test::InTempDir {
protected:
    // A directory below the test's own whose path has exactly n characters.
    std::string dir_of_length(size_t n) {
        std::string path = dir.path + "/";
        while (path.size() + 200 < n) path += std::string(199, 'd') + "/";
        path += std::string(n - path.size(), 'e');
        std::filesystem::create_directories(path);
        return path;
    }
    // Where the work files go: a leftover ZMU_TEMP.$$2 in work_dir, and
    // only there, stops the run at its question (answered "n"); the run
    // leaves nothing of its own, neither there nor beside the page.
    void expect_work_files_in(const std::string& work_dir, const std::vector<std::string>& env) {
        write_file(dir.file("page.htm"), "text\n");
        write_file(work_dir + "/ZMU_TEMP.$$2", "leftover");
        RunSpec s = job();
        s.env.insert(s.env.end(), env.begin(), env.end());
        s.args = {"page.htm"};
        s.answers = {"n"};
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("warning : ZMU_TEMP.$$2 already exists. Overwrite ok? (y/n)n\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(read_file(work_dir + "/ZMU_TEMP.$$2"), "leftover");
        EXPECT_FALSE(file_exists(work_dir + "/ZMU_TEMP.$$1"));
        EXPECT_FALSE(file_exists(dir.file("page.txt")));
        std::filesystem::remove(work_dir + "/ZMU_TEMP.$$2");

        // A run that completes leaves neither of them there.
        s.answers = {};
        r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
        EXPECT_EQ(read_file(dir.file("page.txt")), "text\r\n");
        EXPECT_FALSE(file_exists(work_dir + "/ZMU_TEMP.$$1"));
        EXPECT_FALSE(file_exists(work_dir + "/ZMU_TEMP.$$2"));
        std::filesystem::remove(dir.file("page.txt"));
    }
};

struct HelpCase {
    std::vector<std::string> env;
    std::vector<std::string> args;
    In in;
    int status;
    std::string refused;  // the switch named on the error line; "" for help asked for
    bool banner;          // the banner comes first on standard error
};

// /H and every refused value end the run before any file is touched. Help
// asked for goes to standard output with status 0; a refused value is
// named on its line, then the help text goes to standard error, with
// status 1, and standard output stays empty. The banner follows the last
// /B of ZEMU and the arguments, also one that stands after the switch
// that ends the run.
TEST_F(SwitchRuns, HelpTextAndItsStatuses) {
    const std::vector<HelpCase> cases = {
        {{}, {"/H"}, In::PTY, 0, "", true},
        {{}, {"page.htm", "/h"}, In::PTY, 0, "", true},
        {{}, {"page.htm", "--help"}, In::PTY, 0, "", true},
        {{"ZEMU=/H"}, {"page.htm"}, In::PTY, 0, "", true},
        {{"ZEMU=/H"}, {}, In::FILE, 0, "", true},
        {{}, {"/G5"}, In::PTY, 1, "/G5", true},
        {{}, {"page.htm", "/C256"}, In::PTY, 1, "/C256", true},
        {{"ZEMU=/D3"}, {"page.htm"}, In::PTY, 1, "/D3", true},
        {{}, {"/U6"}, In::FILE, 1, "/U6", true},
        {{}, {"page.htm", "/X40"}, In::PTY, 1, "/X40", true},
        {{"ZEMU=/X1"}, {}, In::FILE, 1, "/X1", true},
        // The switch as written: up to the next "/", blank or the end.
        {{}, {"/S0/C300x/L0"}, In::PTY, 1, "/C300x", true},
        {{"ZEMU=/C40 /Xab /S0"}, {"page.htm"}, In::PTY, 1, "/Xab", true},
        {{}, {"/I/S0"}, In::PTY, 1, "/I", true},
        {{}, {"/D"}, In::PTY, 1, "/D", true},
        {{}, {"/C 300"}, In::PTY, 1, "/C", true},
        {{}, {"/G\x82\xa0"}, In::PTY, 1, "/G\x82\xa0", true},
        // The banner, by the last /B.
        {{}, {"/H", "/B0"}, In::PTY, 0, "", false},
        {{}, {"/B0/H"}, In::PTY, 0, "", false},
        {{}, {"--help", "/B0"}, In::PTY, 0, "", false},
        {{}, {"/H", "/B0", "/B1"}, In::PTY, 0, "", true},
        {{}, {"/B0/B", "/H"}, In::PTY, 0, "", true},
        {{"ZEMU=/B0"}, {"/H"}, In::PTY, 0, "", false},
        {{"ZEMU=/B0/H"}, {"/B1"}, In::PTY, 0, "", true},
        {{}, {"/S/B0", "/H"}, In::PTY, 0, "", false},
        {{}, {"/G4[%s]/B0", "/H"}, In::PTY, 0, "", false},
        {{}, {"/C300", "/B0"}, In::PTY, 1, "/C300", false},
        {{"ZEMU=/C300"}, {"page.htm", "/B0"}, In::PTY, 1, "/C300", false},
        {{}, {"/B0/X1"}, In::FILE, 1, "/X1", false},
    };
    write_file(dir.file("page.htm"), "text\n");
    run_switch_table(cases, [this](const HelpCase& c) {
        RunSpec s = with_switches(job(), c);
        s.in = c.in;
        s.input = dir.file("page.htm");
        s.out = Out::PIPE;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.rfind(BANNER_START, 0) == 0, c.banner) << r.err;
        EXPECT_EQ(r.out, c.status == 0 ? help_text() : "");
        EXPECT_EQ(after_banner(r.err), c.status == 0 ? "" : "error : bad switch -> " + c.refused + "\n" + help_text());
        EXPECT_FALSE(file_exists(dir.file("page.txt")));
        EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$1")));
    });
}

TEST_F(SwitchRuns, TempNamesTheWorkFileDirectory) {
    std::filesystem::create_directory(dir.file("work"));
    expect_work_files_in(dir.file("work"), {"TEMP=" + dir.file("work")});
    EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$1")));
}

TEST_F(SwitchRuns, TempOf261CharactersIsIgnored) {
    std::filesystem::create_directory(dir.file("work"));
    std::string long_dir = dir_of_length(261);
    expect_work_files_in(dir.file("work"), {"TMP=" + dir.file("work"), "TEMP=" + long_dir});
    EXPECT_FALSE(file_exists(long_dir + "/ZMU_TEMP.$$1"));
}

// Taken, but with its "\" and the name it passes the length limit, so the
// work files go to the current directory.
TEST_F(SwitchRuns, TempOf260CharactersSendsWorkFilesToTheCurrentDirectory) {
    std::filesystem::create_directory(dir.file("work"));
    std::string long_dir = dir_of_length(260);
    expect_work_files_in(dir.path, {"TMP=" + dir.file("work"), "TEMP=" + long_dir});
    EXPECT_FALSE(file_exists(long_dir + "/ZMU_TEMP.$$1"));
    EXPECT_FALSE(file_exists(dir.file("work/ZMU_TEMP.$$1")));
}

struct FilterCase {
    std::vector<std::string> env;
    std::vector<std::string> args;
    std::string input;
    std::string text;
};

// Each switch where the passes read it, in filter mode.
TEST_F(SwitchRuns, SwitchesReachThePasses) {
    const std::vector<FilterCase> cases = {
        {{}, {}, "alpha   beta \x1a gamma ", "alpha beta gamma\r\n"},
        {{}, {"/S0"}, "alpha   beta", "alpha   beta\r\n"},
        {{"ZEMU=/S0"}, {}, "alpha   beta", "alpha   beta\r\n"},
        {{"ZEMU=/S0"}, {"/S1"}, "alpha   beta", "alpha beta\r\n"},
        {{}, {"/L0"}, "alpha ", "alpha \r\n"},
        {{}, {"/E0"}, "a\x1a" "b", "a\x1a" "b\r\n"},
        {{}, {"/F0"}, "alpha", "alpha"},
        {{}, {"/M"}, "alpha", "\r\n"},
        {{}, {"/Q", "/C5"}, "abcdefghijkl", "abcde\r\nfghij\r\nkl\r\n"},
        {{}, {"/Q/C5/Q0"}, "abcdefghijkl", "abcdefghijkl\r\n"},
        {{}, {}, "<ol><li>one</ol>", "\r\n\r\n  1.one\r\n\r\n"},
        {{"ZEMU=/R1"}, {}, "<ol><li>one</ol>", "  1. one\r\n\r\n"},
        {{"ZEMU=/R1"}, {"/R0"}, "<ol><li>one</ol>", "\r\n\r\n  1.one\r\n\r\n"},
        {{}, {"/R"}, "<P>x", "x\r\n"},
    };
    run_switch_table(cases, [this](const FilterCase& c) {
        RunSpec s = with_switches(job(), c);
        s.in = In::PIPE;
        s.input = c.input;
        s.out = Out::PIPE;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.text);
    });
}

// /I reaches the choice of code and the status line; a switch after the
// file name applies to it too.
TEST_F(SwitchRuns, InputCodeSwitchInTheStatusLine) {
    write_file(dir.file("page.htm"), "text\n");
    struct StatusCase {
        std::vector<std::string> env, args;
        std::string status_line;
    };
    const std::vector<StatusCase> cases = {
        {{}, {"page.htm", "/Ie"}, "converting : page.htm     [  EUC  ]\r"},
        {{}, {"page.htm", "/I8"}, "converting : page.htm     [ UTF-8 ]\r"},
        {{}, {"page.htm", "/Ip"}, "converting : page.htm    \r"},
    };
    run_switch_table(cases, [this](const StatusCase& c) {
        RunSpec s = with_switches(job(), c);
        s.out = Out::PIPE;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.err.find(c.status_line), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "text\r\n");
    });
}

TEST_F(SwitchRuns, OverwriteWithoutAskingUnderO0) {
    write_file(dir.file("page.htm"), "text\n");
    write_file(dir.file("page.txt"), "old");
    RunSpec s = job();
    s.env.push_back("ZEMU=/O0");
    s.args = {"page.htm"};
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("page.txt")), "text\r\n");
}

}  // namespace
}  // namespace zemu
