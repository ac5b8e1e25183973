// Runs that nobody watches: /W1 writes the .txt files whatever standard
// output is, a question that no terminal can answer skips its file, one
// file's failure ends only its job, and /B0 leaves out everything but what
// needs reading (errors, questions, answers, skip lines).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "support/help_text.h"
#include "support/run_zemu.h"

namespace zemu {
namespace {

using namespace test;

const std::string CLOSING = "\n\x97\xb9.\n";

std::string page(const std::string& words) { return sjis("<P>" + words + "\n"); }
std::string text_of(const std::string& words) { return sjis("\r\n\r\n" + words + "\r\n"); }

bool running_as_root() { return geteuid() == 0; }

// Every name under dir, with its path below dir, sorted.
std::vector<std::string> tree(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        names.push_back(e.path().lexically_relative(dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class Unattended : public InTempDir {
protected:
    void SetUp() override {
        mkdir(dir.file("docs").c_str(), 0755);
        write_file(dir.file("a.htm"), page("一つ目の文書"));
        write_file(dir.file("docs/b.htm"), page("二つ目の文書"));
    }
    // A run with no terminal at all (no controlling one either), standard
    // output a pipe, as from cron or a CI job.
    RunSpec detached(std::vector<std::string> args) {
        RunSpec s = job(std::move(args));
        s.in = In::DEV_NULL;
        s.out = Out::PIPE;
        return s;
    }
    void expect_tree(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        EXPECT_EQ(tree(dir.path), names);
    }
};

// Whatever standard output is, /W1 writes the texts where a run at a
// terminal writes them, with the status lines of such a run, and nothing
// goes to standard output: a closed one or one that takes no byte does
// not matter.
TEST_F(Unattended, W1WritesTheTxtFilesWhateverStandardOutputIs) {
    struct Case {
        const char* what;
        Out out;
        std::vector<int> closed;
    } cases[] = {
        {"a pipe", Out::PIPE, {}},
        {"a file", Out::FILE, {}},
        {"a terminal", Out::PTY, {}},
        {"a device that takes no byte", Out::DEV_FULL, {}},
        {"closed", Out::PIPE, {1}},
    };
    for (const Case& c : cases) {
        for (const char* switches : {"/W1/O0", "/W/O0"}) {
            RunSpec s = detached({switches, "a.htm", "docs\\b.htm"});
            s.out = c.out;
            s.out_file = dir.file("out.log");
            s.closed = c.closed;
            if (c.out == Out::PTY) s.in = In::PTY;
            RunResult r = run_zemu(s);
            EXPECT_EQ(r.status, 0) << c.what << r.err;
            EXPECT_EQ(read_file(dir.file("a.txt")), text_of("一つ目の文書")) << c.what;
            EXPECT_EQ(read_file(dir.file("docs/b.txt")), text_of("二つ目の文書")) << c.what;
            EXPECT_NE(r.err.find("converting : a.htm        [ S-JIS ] -> a.txt\rconverted \n"), std::string::npos)
                << c.what << r.err;
            EXPECT_NE(r.err.find("converting : docs\\b.htm   [ S-JIS ] -> docs\\b.txt\rconverted \n"),
                      std::string::npos)
                << c.what << r.err;
            EXPECT_EQ(r.err.substr(r.err.size() - CLOSING.size()), CLOSING) << c.what;
            if (c.out == Out::PIPE || c.out == Out::PTY) {
                EXPECT_EQ(r.out, "") << c.what;
            }
            if (c.out == Out::FILE) {
                EXPECT_EQ(read_file(dir.file("out.log")), "") << c.what;
            }
            unlink(dir.file("a.txt").c_str());
            unlink(dir.file("docs/b.txt").c_str());
            unlink(dir.file("out.log").c_str());
        }
    }
    // /W0 after /W1, and without /W, the texts go to standard output.
    for (auto args : {std::vector<std::string>{"/W1", "/W0", "a.htm"}, std::vector<std::string>{"a.htm"}}) {
        RunResult r = run_zemu(detached(args));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, text_of("一つ目の文書"));
        EXPECT_FALSE(file_exists(dir.file("a.txt")));
    }
}

// "-" is converted as in filter mode, to standard output, under /W1 too.
TEST_F(Unattended, StandardInputStillGoesToStandardOutput) {
    write_file(dir.file("in.htm"), page("標準入力"));
    RunSpec s = detached({"/W1/O0", "a.htm", "-"});
    s.in = In::FILE;
    s.input = dir.file("in.htm");
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, text_of("標準入力"));
    EXPECT_EQ(read_file(dir.file("a.txt")), text_of("一つ目の文書"));
}

// With no terminal to answer, under /W1 a question is not put: its file is
// skipped with the reason, its old output stays, the others are converted
// and the run ends with status 1 after its closing line.
TEST_F(Unattended, QuestionsWithoutATerminalSkipTheirFile) {
    write_file(dir.file("c.htm"), page("三つ目"));
    write_file(dir.file("a.txt"), "old a");
    RunResult r = run_zemu(detached({"/W1", "a.htm", "c.htm"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nskipped : a.txt        (no terminal to answer)\nconverting : c.htm"), std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(dir.file("a.txt")), "old a");
    EXPECT_EQ(read_file(dir.file("c.txt")), text_of("三つ目"));
    EXPECT_EQ(r.err.substr(r.err.size() - CLOSING.size()), CLOSING);
    unlink(dir.file("c.txt").c_str());

    // A leftover work file, even under /O0: every file would need the
    // answer, so every file is skipped, and the leftover stays.
    write_file(dir.file("ZMU_TEMP.$$2"), "leftover");
    for (bool unnamed : {true, false}) {
        RunSpec s = detached({"/W1/O0", "a.htm", "c.htm"});
        s.without_unnamed_files = !unnamed;
        r = run_zemu(s);
        EXPECT_EQ(r.status, 1) << unnamed;
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("converting"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("skipped : a.txt        (no terminal to answer)\n"
                             "skipped : c.txt        (no terminal to answer)\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(read_file(dir.file("a.txt")), "old a");
        expect_tree({"ZMU_TEMP.$$2", "a.htm", "a.txt", "c.htm", "docs", "docs/b.htm"});
    }

    // "-" follows filter mode: the question is put and ends the run.
    RunSpec s = detached({"/W1/O0", "-", "c.htm"});
    s.in = In::FILE;
    s.input = dir.file("c.htm");
    r = run_zemu(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("warning : ZMU_TEMP.$$2 already exists. Overwrite ok? (y/n)\nerror : "), std::string::npos)
        << r.err;
    EXPECT_FALSE(file_exists(dir.file("c.txt")));
    EXPECT_EQ(read_file(dir.file("ZMU_TEMP.$$2")), "leftover");
}

// With a terminal to answer, /W1 asks as a run at the terminal does, also
// when standard output is a pipe.
TEST_F(Unattended, QuestionsWithATerminalAreAsked) {
    write_file(dir.file("a.txt"), "old a");
    RunSpec s = job({"/W1", "a.htm"});
    s.out = Out::PIPE;
    s.answers = {"o"};
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning : a.txt       "), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("a.txt")), text_of("一つ目の文書"));
    EXPECT_EQ(r.out, "");
}

// Under /W1 each file's failure is reported on its line, leaves nothing of
// that file (an old output stays whole), and the run goes on; without
// /W1 the first one ends the run.
TEST_F(Unattended, OneFileFailsTheRunGoesOn) {
    mkdir(dir.file("x.html").c_str(), 0755);
    mkdir(dir.file("y.txt").c_str(), 0755);
    write_file(dir.file("y.htm"), page("出力先が無い"));
    const std::string line(200000, 'x');
    write_file(dir.file("line.htm"), line);
    write_file(dir.file("line.txt"), "old line");
    write_file(dir.file("c.htm"), page("三つ目"));
    // 260 characters, whose name without its extension has 256.
    const std::string long_dir(200, 'd');
    mkdir(dir.file(long_dir).c_str(), 0755);
    const std::string long_file = std::string(55, 'g') + ".htm";
    write_file(dir.file(long_dir + "/" + long_file), page("x"));
    const std::string too_long = long_dir + "\\" + long_file;
    // An input that opens and cannot be read, for root too; else one that
    // may not be read.
    std::string unreadable = "\\proc\\self\\mem";
    std::string unreadable_line = "error : read error -> \\proc\\self\\mem (Input/output error)\n";
    if (!running_as_root()) {
        write_file(dir.file("locked.htm"), page("x"));
        chmod(dir.file("locked.htm").c_str(), 0);
        unreadable = "locked.htm";
        unreadable_line = "error : file not open -> locked.htm (Permission denied)\n";
    }
    const std::vector<std::string> names = {"a.htm", "x.html", "missing.htm", unreadable, "y.htm",
                                            "line.htm", too_long, "c.htm"};
    const std::vector<std::string> lines = {
        "error : file not open -> x.html (Is a directory)\n",
        "error : file not open -> missing.htm (No such file or directory)\n",
        unreadable_line,
        "error : file not open -> y.txt (Is a directory)\n",
        "error : write error -> line.txt (File too large)\n",
        "error : " + sjis("ファイル名が長すぎます") + " -> " + too_long + "\n",
    };
    for (bool unnamed : {true, false}) {
        RunSpec s = detached({"/W1/O0/B0"});
        s.args.insert(s.args.end(), names.begin(), names.end());
        s.without_unnamed_files = !unnamed;
        // Work files of line.htm hold 200000 and 200001 bytes; its output
        // of 200002 bytes passes the cap.
        s.limits = {{RLIMIT_FSIZE, line.size() + 1}};
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 1) << unnamed;
        std::string all;
        for (const auto& l : lines) all += l;
        EXPECT_EQ(r.err, all) << unnamed;
        EXPECT_EQ(read_file(dir.file("a.txt")), text_of("一つ目の文書"));
        EXPECT_EQ(read_file(dir.file("c.txt")), text_of("三つ目"));
        EXPECT_EQ(read_file(dir.file("line.txt")), "old line");
        std::vector<std::string> expected = {"a.htm", "a.txt", "c.htm", "c.txt", "docs", "docs/b.htm", "line.htm",
                                             "line.txt", long_dir, long_dir + "/" + long_file, "x.html", "y.htm", "y.txt"};
        if (!running_as_root()) expected.push_back("locked.htm");
        expect_tree(expected);
        unlink(dir.file("a.txt").c_str());
        unlink(dir.file("c.txt").c_str());

        // Without /W1 the run ends at the first, and nothing after it is read.
        s.args[0] = "/O0/B0";
        s.out = Out::PTY;
        s.in = In::PTY;
        r = run_zemu(s);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, lines[0]);
        EXPECT_TRUE(file_exists(dir.file("a.txt")));
        EXPECT_FALSE(file_exists(dir.file("c.txt")));
        unlink(dir.file("a.txt").c_str());
    }
}

// /B0 leaves out the banner, the status and "converted" lines and the
// closing line; what needs reading or an answer is written as without it.
TEST_F(Unattended, B0WritesOnlyWhatNeedsReading) {
    const std::string question = sjis(" は既に存在します. [S:ｽｷｯﾌﾟ O:上書き A:以降全て上書き]");
    struct Case {
        const char* what;
        std::vector<std::string> env, args;
        bool filter;                      // standard input a file, standard output a pipe
        std::vector<std::string> answers;
        int status;
        std::string err;                  // all of standard error
    } cases[] = {
        {"a file at a terminal", {}, {"/B0", "a.htm"}, false, {}, 0, ""},
        {"from ZEMU", {"ZEMU=/B0"}, {"a.htm"}, false, {}, 0, ""},
        {"a filter", {}, {"/B0"}, true, {}, 0, ""},
        {"a question and its answer", {}, {"/B0", "a.htm", "docs/b.htm"}, false, {"S", "o"}, 0,
         "warning : a.txt       " + question + "S\nskipped : a.txt       \n"
         "warning : docs/b.txt  " + question + "o\n"},
        {"an error", {}, {"/B0", "missing.htm"}, false, {}, 1,
         "error : file not open -> missing.htm (No such file or directory)\n"},
        {"nothing to convert", {}, {"/B0"}, false, {}, 1, help_text()},
    };
    for (const Case& c : cases) {
        unlink(dir.file("a.txt").c_str());
        unlink(dir.file("docs/b.txt").c_str());
        if (!c.answers.empty()) {
            write_file(dir.file("a.txt"), "old a");
            write_file(dir.file("docs/b.txt"), "old b");
        }
        RunSpec s = job(c.args);
        s.env.insert(s.env.end(), c.env.begin(), c.env.end());
        s.answers = c.answers;
        if (c.filter) {
            s.in = In::FILE;
            s.input = dir.file("a.htm");
            s.out = Out::PIPE;
        }
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        if (c.filter) {
            EXPECT_EQ(r.out, text_of("一つ目の文書")) << c.what;
        }
    }
    // The last /B wins: ZEMU's /B0 is taken back on the command line.
    RunSpec s = job({"/B1", "/O0", "a.htm"});
    s.env.push_back("ZEMU=/B0");
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.rfind(BANNER_START, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("converted \n" + CLOSING), std::string::npos) << r.err;
}

// Where the file system makes no unnamed files, the work files take names
// that no other run holds: runs in one directory never meet at the
// question about a leftover.
TEST_F(Unattended, ParallelRunsWithNamedWorkFiles) {
    constexpr int RUNS = 8;
    std::vector<std::future<RunResult>> runs;
    for (int i = 0; i < RUNS; ++i) {
        RunSpec s = detached({"/W1/O0"});
        s.without_unnamed_files = true;
        for (int k = 0; k < 20; ++k) {
            std::string name = "p" + std::to_string(i) + "_" + std::to_string(k) + ".htm";
            std::string doc;
            for (int n = 0; n < 200; ++n) doc += "<P>run " + std::to_string(i) + " page " + std::to_string(k) + "\n";
            write_file(dir.file(name), doc);
            s.args.push_back(name);
        }
        runs.push_back(std::async(std::launch::async, run_zemu, s));
    }
    for (int i = 0; i < RUNS; ++i) {
        RunResult r = runs[i].get();
        EXPECT_EQ(r.status, 0) << i << r.err;
        EXPECT_EQ(r.err.find("warning"), std::string::npos) << i << r.err;
        EXPECT_EQ(count_of(r.err, "converted \n"), 20u) << i;
    }
    for (int i = 0; i < RUNS; ++i)
        for (int k = 0; k < 20; ++k) {
            std::string text = read_file(dir.file("p" + std::to_string(i) + "_" + std::to_string(k) + ".txt"));
            EXPECT_EQ(count_of(text, "run " + std::to_string(i) + " page " + std::to_string(k) + "\r\n"), 200u);
        }
    for (const auto& name : tree(dir.path)) EXPECT_EQ(name.find("ZMU_TEMP"), std::string::npos) << name;
}

// A tree of 1000 pages in three codes, converted with no terminal at all
// and standard output a pipe: the texts a run at a terminal writes, and
// not a byte on either output. One page that cannot be read among them
// costs its text and one line.
TEST_F(Unattended, ATreeOfPagesFromAScript) {
    std::vector<std::string> args = {"/W1/B0/O0"};
    std::vector<std::string> names = {"a.htm", "docs", "docs/b.htm"};
    for (int d = 0; d < 10; ++d) {
        std::string sub = "tree/d" + std::to_string(d);
        std::filesystem::create_directories(dir.file(sub));
        for (int p = 0; p < 100; ++p) {
            std::string words = "ディレクトリ" + std::to_string(d) + "の" + std::to_string(p) + "番目の頁です。";
            std::string doc = "<HTML><TITLE>" + std::to_string(p) + "</TITLE><BODY><CENTER>" + words +
                              "</CENTER><UL><LI>一<LI>二</UL></BODY></HTML>\n";
            std::string bytes = p % 3 == 0 ? sjis(doc) : p % 3 == 1 ? recode(doc, "EUC-JP") : doc;
            std::string name = sub + "/p" + std::to_string(p) + ".htm";
            write_file(dir.file(name), bytes);
            args.push_back(name);
            names.push_back(name);
        }
        names.push_back(sub);
    }
    names.push_back("tree");
    // The texts as a run at a terminal writes them.
    RunSpec at_terminal = job({"/O0"});
    at_terminal.args.insert(at_terminal.args.end(), args.begin() + 1, args.end());
    RunResult r = run_zemu(at_terminal);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> texts;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string txt = dir.file(args[i].substr(0, args[i].size() - 4) + ".txt");
        texts.push_back(read_file(txt));
        unlink(txt.c_str());
    }
    EXPECT_NE(utf8(texts[1]).find("ディレクトリ0の1番目の頁です。"), std::string::npos);

    r = run_zemu(detached(args));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::vector<std::string> with_texts = names;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string txt = args[i].substr(0, args[i].size() - 4) + ".txt";
        EXPECT_EQ(read_file(dir.file(txt)), texts[i - 1]) << txt;
        unlink(dir.file(txt).c_str());
        with_texts.push_back(txt);
    }
    std::sort(with_texts.begin(), with_texts.end());

    // One page that cannot be read: a page that may not be read, or, for
    // root, one that opens and fails its read.
    const std::string bad = "tree/d4/p50.htm";
    std::string line = "error : file not open -> " + bad + " (Permission denied)\n";
    if (running_as_root()) {
        unlink(dir.file(bad).c_str());
        ASSERT_EQ(symlink("/proc/self/mem", dir.file(bad).c_str()), 0);
        line = "error : read error -> " + bad + " (Input/output error)\n";
    } else {
        chmod(dir.file(bad).c_str(), 0);
    }
    r = run_zemu(detached(args));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, line);
    with_texts.erase(std::find(with_texts.begin(), with_texts.end(), "tree/d4/p50.txt"));
    expect_tree(with_texts);
}

}  // namespace
}  // namespace zemu
