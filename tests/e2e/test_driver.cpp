// The program as a process: filter and file mode, output names, the two
// questions, the status lines, the closing line and the exit statuses.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "support/help_text.h"
#include "support/run_zemu.h"

namespace zemu {
namespace {

using namespace test;

const std::string CLOSING = "\n\x97\xb9.\n";

// Japanese text, so that detection answers Shift_JIS.
std::string page() { return sjis("日本語の文書です。\n"); }
std::string page_text() { return sjis("日本語の文書です。\r\n"); }

class Driver : public test::InTempDir {
protected:
    std::string rendered() {
        // What the document gives in filter mode, whatever tags are acted on.
        RunSpec s = job();
        write_file(dir.file("ref.in"), page());
        s.in = In::FILE;
        s.input = dir.file("ref.in");
        s.out = Out::PIPE;
        return run_zemu(s).out;
    }
};

// Nothing named and nothing redirected: the user has not said what to
// convert. The help text goes with the banner to standard error.
TEST_F(Driver, NothingToConvertGivesHelpAndStatus1) {
    write_file(dir.file("page.htm"), page());
    for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"/C40"}}) {
        RunSpec s = job(args);
        s.out = Out::PIPE;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(BANNER_START, 0), 0u) << r.err;
        EXPECT_EQ(after_banner(r.err), help_text());
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(file_exists(dir.file("page.txt")));
    }
}

TEST_F(Driver, FilterModeFromAFileAndFromAPipe) {
    write_file(dir.file("in.htm"), page());
    for (In in : {In::FILE, In::PIPE}) {
        RunSpec s = job();
        s.in = in;
        s.input = in == In::FILE ? dir.file("in.htm") : page();
        s.out = Out::PIPE;
        s.args = {"/O0"};
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, page_text());
        EXPECT_EQ(r.err.substr(r.err.size() - CLOSING.size()), CLOSING);
        EXPECT_EQ(r.err.find("converting"), std::string::npos);
        EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$1")));
        EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$2")));
    }
}

TEST_F(Driver, FileModeWritesTheTxtBesideTheInput) {
    write_file(dir.file("page.htm"), page());
    RunSpec s = job();
    s.args = {"page.htm"};
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("page.txt")), page_text());
    EXPECT_NE(r.err.find("converting : page.htm     [ S-JIS ] -> page.txt\rconverted \n" + CLOSING),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$1")));
}

// A named input that is a pipe (a FIFO, "<(command)") is read once,
// straight through, as standard input is when it is a pipe.
TEST_F(Driver, NamedPipeAsInput) {
    ASSERT_EQ(mkfifo(dir.file("page.htm").c_str(), 0600), 0);
    std::thread writer([&] { write_file(dir.file("page.htm"), page()); });
    RunSpec s = job();
    s.args = {"page.htm"};
    RunResult r = run_zemu(s);
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("page.txt")), page_text());
}

TEST_F(Driver, StandardOutputRedirectedTakesEveryText) {
    write_file(dir.file("a.htm"), page());
    write_file(dir.file("b.htm"), sjis("二つ目"));
    RunSpec s = job();
    s.args = {"a.htm", "b.htm"};
    s.out = Out::FILE;
    s.out_file = dir.file("all.out");
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("all.out")), page_text() + sjis("二つ目\r\n"));
    EXPECT_NE(r.err.find("converting : a.htm        [ S-JIS ]\rconverted \n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("converting : b.htm        [ S-JIS ]\rconverted \n"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(dir.file("a.txt")));
}

// Documents of one run, long and short in turn (longer and shorter than
// the stream's buffer, and empty), each give the text they give alone:
// the work files that serve them one after another carry nothing over.
TEST_F(Driver, EachDocumentOfARunAsAlone) {
    std::string long_doc;
    for (int i = 0; i < 12000; ++i) long_doc += sjis("<P>行 " + std::to_string(i) + " の文<BR>\n");
    const std::vector<std::string> docs = {long_doc, page(), "", long_doc.substr(0, 150000), "<CENTER>x</CENTER>",
                                           long_doc.substr(0, 50000)};
    RunSpec all = job({"/O0"});
    std::vector<std::string> alone;
    for (size_t i = 0; i < docs.size(); ++i) {
        std::string name = "d" + std::to_string(i) + ".htm";
        write_file(dir.file(name), docs[i]);
        all.args.push_back(name);
        RunResult r = run_zemu(job({"/O0", name}));
        ASSERT_EQ(r.status, 0) << r.err;
        alone.push_back(read_file(dir.file("d" + std::to_string(i) + ".txt")));
        unlink(dir.file("d" + std::to_string(i) + ".txt").c_str());
    }
    RunResult r = run_zemu(all);
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < docs.size(); ++i)
        EXPECT_EQ(read_file(dir.file("d" + std::to_string(i) + ".txt")), alone[i]) << i;
    EXPECT_GT(alone[0].size(), 150000u);
}

TEST_F(Driver, OutputNames) {
    mkdir(dir.file("old.d").c_str(), 0755);
    const std::string kanji_5c = "\x95\x5c";  // a character whose second byte is "\"
    struct Case {
        std::string arg, input, output;
    } cases[] = {
        {"page.htm", "page.htm", "page.txt"},
        {"other", "other", "other.txt"},
        {"a.b.htm", "a.b.htm", "a.b.txt"},
        {"old.d\\page", "old.d/page", "old.d/page.txt"},
        {"old.d/other", "old.d/other", "old.d/other.txt"},
        {"old.d\\a.htm", "old.d/a.htm", "old.d/a.txt"},
        {"x.y" + kanji_5c, "x.y" + kanji_5c, "x.txt"},
    };
    for (const Case& c : cases) {
        write_file(dir.file(c.input), page());
        RunSpec s = job();
        s.args = {c.arg};
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << c.arg << r.err;
        EXPECT_TRUE(file_exists(dir.file(c.output))) << c.arg;
    }
}

TEST_F(Driver, NameLengthLimits) {
    const std::string d(200, 'd');
    mkdir(dir.file(d).c_str(), 0755);
    auto run = [&](const std::string& file) {
        write_file(dir.file(d + "/" + file), page());
        RunSpec s = job();
        s.args = {d + "\\" + file};
        return run_zemu(s);
    };
    const std::string too_long = "error : " + sjis("ファイル名が長すぎます") + " -> ";
    // 260 characters with a cut name of 254: accepted.
    EXPECT_EQ(run(std::string(53, 'f') + ".htmlx").status, 0);
    // 261 characters: refused.
    RunResult r = run(std::string(54, 'f') + ".htmlx");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(too_long), std::string::npos) << r.err;
    // A cut name of 255 is accepted, one of 256 refused.
    EXPECT_EQ(run(std::string(54, 'g') + ".htm").status, 0);
    r = run(std::string(55, 'g') + ".htm");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(too_long + d + "\\" + std::string(55, 'g') + ".htm\n"), std::string::npos);
    // An input that cannot be opened is reported as such, whatever its length.
    RunSpec s = job();
    s.args = {std::string(300, 'n')};
    r = run_zemu(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error : file not open -> nnn"), std::string::npos);
}

TEST_F(Driver, InputThatCannotBeOpened) {
    mkdir(dir.file("adir").c_str(), 0755);
    const std::pair<const char*, const char*> cases[] = {
        {"missing.htm", "No such file or directory"},
        {"*.none", "No such file or directory"},
        {"adir", "Is a directory"},
    };
    for (const auto& [name, reason] : cases) {
        RunSpec s = job();
        s.args = {name};
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string("error : file not open -> ") + name + " (" + reason + ")\n"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(Driver, OverwriteQuestionKeys) {
    write_file(dir.file("a.htm"), page());
    write_file(dir.file("b.htm"), page());
    write_file(dir.file("a.txt"), "old a");
    write_file(dir.file("b.txt"), "old b");
    const std::string question =
        sjis(" は既に存在します. [S:ｽｷｯﾌﾟ O:上書き A:以降全て上書き]");

    // x is ignored without a trace, S skips; o overwrites.
    RunSpec s = job();
    s.args = {"a.htm", "b.htm"};
    s.answers = {"xS", "o"};
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning : a.txt       " + question + "S\nskipped : a.txt       \n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("converting : a.htm"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("a.txt")), "old a");
    EXPECT_EQ(read_file(dir.file("b.txt")), page_text());
    EXPECT_NE(r.err.find("warning : b.txt       " + question + "o\nconverting : b.htm"), std::string::npos);

    // A: no further question in this run.
    s.answers = {"A"};
    r = run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("a.txt")), page_text());
    size_t first = r.err.find("warning : ");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(r.err.find("warning : ", first + 1), std::string::npos);
}

TEST_F(Driver, SkippedFilesStillCountAsNamed) {
    write_file(dir.file("a.htm"), page());
    write_file(dir.file("a.txt"), "old");
    RunSpec s = job();
    s.args = {"a.htm"};
    s.answers = {"s"};
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(CLOSING), std::string::npos);
}

// A skipped file touches no work file: a leftover one is not even asked about.
TEST_F(Driver, SkippingLeavesTheWorkFilesAlone) {
    write_file(dir.file("a.htm"), page());
    write_file(dir.file("a.txt"), "old");
    write_file(dir.file("ZMU_TEMP.$$1"), "leftover");
    RunSpec s = job();
    s.args = {"a.htm"};
    s.answers = {"S"};
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("ZMU_TEMP"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("ZMU_TEMP.$$1")), "leftover");
    EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$2")));
}

// The output cannot be created after pass 1: the run ends, and leaves no
// work file (the input is still there).
TEST_F(Driver, OutputThatCannotBeCreated) {
    write_file(dir.file("x.htm"), page());
    mkdir(dir.file("x.txt").c_str(), 0755);
    for (bool unnamed : {true, false}) {
        RunSpec s = job();
        s.args = {"/O0", "x.htm"};
        s.without_unnamed_files = !unnamed;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("-> x.txt\rerror : file not open -> x.txt (Is a directory)\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find(CLOSING), std::string::npos);
        EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$1")));
        EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$2")));
    }
}

// /Ip with a named output: the status line has the output and no label.
TEST_F(Driver, StatusLineWithoutALabel) {
    write_file(dir.file("page.htm"), page());
    RunSpec s = job();
    s.args = {"/Ip", "page.htm"};
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("converting : page.htm     -> page.txt\rconverted \n"), std::string::npos) << r.err;
}

TEST_F(Driver, AnInputConvertedOntoItself) {
    write_file(dir.file("page.txt"), page());
    RunSpec s = job();
    s.args = {"page.txt"};
    s.answers = {"y"};
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("page.txt")), page_text());
}

TEST_F(Driver, LeftoverWorkFileQuestion) {
    write_file(dir.file("page.htm"), page());
    write_file(dir.file("ZMU_TEMP.$$1"), "leftover");
    RunSpec s = job();
    s.args = {"page.htm"};
    s.answers = {"qN"};
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("warning : ZMU_TEMP.$$1 already exists. Overwrite ok? (y/n)N\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(dir.file("ZMU_TEMP.$$1")), "leftover");
    EXPECT_FALSE(file_exists(dir.file("page.txt")));

    write_file(dir.file("ZMU_TEMP.$$2"), "leftover");
    s.answers = {"y", "Y"};
    r = run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("ZMU_TEMP.$$2 already exists. Overwrite ok? (y/n)Y\n"), std::string::npos);
    EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$1")));
    EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$2")));
    EXPECT_EQ(read_file(dir.file("page.txt")), page_text());
}

TEST_F(Driver, AQuestionWithoutATerminalEndsTheRun) {
    write_file(dir.file("page.htm"), page());
    write_file(dir.file("page.txt"), "old");
    RunSpec s = job();
    s.args = {"page.htm"};
    s.controlling_tty = false;
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\nerror : "), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("page.txt")), "old");
}

TEST_F(Driver, WriteFailureIsReported) {
    write_file(dir.file("in.htm"), page());
    RunSpec s = job();
    s.in = In::FILE;
    s.input = dir.file("in.htm");
    s.out = Out::DEV_FULL;
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error : write error -> stdout (No space left on device)\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(CLOSING), std::string::npos);
    EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$1")));
    EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$2")));
}

// A link planted under a work file's name is never followed: the work
// files have no name while the job runs, or where names are needed one
// with a fresh suffix, so the run goes on and the link stays as it was.
TEST_F(Driver, PlantedLinkIsNeverFollowed) {
    write_file(dir.file("in.htm"), page());
    for (bool unnamed : {true, false}) {
        for (const char* name : {"ZMU_TEMP.$$1", "ZMU_TEMP.$$2"}) {
            ASSERT_EQ(symlink("target", dir.file(name).c_str()), 0);
            RunSpec s = job();
            s.in = In::FILE;
            s.input = dir.file("in.htm");
            s.out = Out::PIPE;
            s.without_unnamed_files = !unnamed;
            RunResult r = run_zemu(s);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, page_text());
            EXPECT_FALSE(file_exists(dir.file("target")));
            char text[16] = {};
            EXPECT_EQ(readlink(dir.file(name).c_str(), text, sizeof text - 1), 6) << name;
            unlink(dir.file(name).c_str());
            EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$1")));
        }
    }
}

}  // namespace
}  // namespace zemu
