// The program as a process when the system fails it: outputs that cannot
// be written, inputs that cannot be read, work-file directories that cannot
// take the work files, pipes that end early. Every case ends with its
// message and status, touches no file but the work files and the named
// output, and leaves no work file behind.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/run_zemu.h"

namespace zemu {
namespace {

using namespace test;

const std::string CLOSING = "\n\x97\xb9.\n";

std::string page() { return sjis("<P>日本語の文書です。\n"); }
std::string page_text() { return sjis("\r\n\r\n日本語の文書です。\r\n"); }

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Faults : public test::InTempDir {
protected:
    // The directory holds exactly these names (sorted) after the run.
    void expect_names(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names_in(dir.path), names);
    }
};

bool running_as_root() { return geteuid() == 0; }

TEST_F(Faults, OutputThatCannotBeWritten) {
    write_file(dir.file("page.htm"), page());
    // An output file whose every write fails as on a full disk.
    ASSERT_EQ(symlink("/dev/full", dir.file("full.txt").c_str()), 0);
    write_file(dir.file("full.htm"), page());
    struct Case {
        const char* what;
        RunSpec job;
        const char* message;
    } cases[] = {
        {"filter mode", job(), "error : write error -> stdout\n"},
        {"file mode, stdout redirected", job({"page.htm"}), "error : write error -> stdout\n"},
        {"file mode, named output", job({"/O0", "full.htm"}), "error : write error -> full.txt\n"},
        {"the help text", job({"/H"}), "error : write error -> stdout\n"},
    };
    cases[0].job.in = In::FILE;
    cases[0].job.input = dir.file("page.htm");
    cases[0].job.out = Out::DEV_FULL;
    cases[1].job.out = Out::DEV_FULL;
    cases[3].job.out = Out::DEV_FULL;
    for (Case& c : cases) {
        RunResult r = run_zemu(c.job);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.err.find(CLOSING), std::string::npos) << c.what;
        expect_names({"full.htm", "full.txt", "page.htm"});
    }
}

// Runs the program in dir with standard input from a file, standard output
// to out_fd and standard error to err.log. Answers the exit status, or -1
// when a signal ended the run.
int run_raw(const std::string& dir, const char* stdin_name, int out_fd) {
    pid_t pid = fork();
    if (pid < 0) return -2;
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        if (chdir(dir.c_str()) != 0) _exit(126);
        int in = open(stdin_name, O_RDONLY);
        int err = open("err.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out_fd, 1);
        dup2(err, 2);
        char* argv[] = {const_cast<char*>(ZEMU_BINARY), nullptr};
        char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
        execve(argv[0], argv, envp);
        _exit(127);
    }
    int st = 0;
    if (waitpid(pid, &st, 0) != pid) return -2;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string big_page() {
    std::string doc;
    for (int i = 0; i < 20000; ++i) doc += "<P>line of text<BR>\n";
    return doc;
}

// A reader that goes away before the text is written: the write fails like
// any other, and the work files go.
TEST_F(Faults, OutputPipeClosedByItsReader) {
    write_file(dir.file("big.htm"), big_page());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);  // nobody will read
    int status = run_raw(dir.path, "big.htm", out[1]);
    close(out[1]);
    EXPECT_EQ(status, 1);
    EXPECT_NE(read_file(dir.file("err.log")).find("error : write error -> stdout\n"), std::string::npos);
    expect_names({"big.htm", "err.log"});
}

// While it lives, every file a child writes is capped at the given size.
// The signal a write past the cap raises keeps its default action here:
// the program itself must turn it into a failed write, as a full disk is.
struct FileSizeCap {
    rlimit old{};
    explicit FileSizeCap(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit cap = old;
        cap.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~FileSizeCap() { setrlimit(RLIMIT_FSIZE, &old); }
};

TEST_F(Faults, FilesThatOutgrowTheDisk) {
    write_file(dir.file("big.htm"), big_page());
    // One line of text: work file 1 holds it, work file 2 adds its LF, the
    // output its CR LF, one byte more than the cap.
    const size_t line = 200000;
    write_file(dir.file("line.htm"), std::string(line, 'x'));
    RunSpec filter = job();
    filter.in = In::FILE;
    filter.input = dir.file("big.htm");
    filter.out = Out::PIPE;
    struct Case {
        const char* what;
        RunSpec job;
        rlim_t cap;
        const char* message;
        std::vector<std::string> names;
    } cases[] = {
        {"work file 1", filter, 65536, "error : write error -> ZMU_TEMP.$$1\n", {"big.htm", "line.htm"}},
        {"work file 2", filter, big_page().size() + 1, "error : write error -> ZMU_TEMP.$$2\n",
         {"big.htm", "line.htm"}},
        {"named output", job({"/O0", "line.htm"}), line + 1, "error : write error -> line.txt\n",
         {"big.htm", "line.htm", "line.txt"}},
    };
    for (Case& c : cases) {
        RunResult r;
        {
            FileSizeCap cap(c.cap);
            r = run_zemu(c.job);
        }
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        expect_names(c.names);
        unlink(dir.file("line.txt").c_str());
    }
}

TEST_F(Faults, InputThatCannotBeRead) {
    mkdir(dir.file("adir").c_str(), 0755);
    // Reading a process's memory at offset 0 fails with an I/O error,
    // also for root; the name is written with "\" so that it is a file.
    RunSpec file_mode = job({"\\proc\\self\\mem"});
    file_mode.out = Out::PIPE;
    RunSpec filter_dir = job();
    filter_dir.in = In::FILE;
    filter_dir.input = dir.file("adir");
    filter_dir.out = Out::PIPE;
    struct Case {
        const char* what;
        RunSpec job;
        std::string message;
    } cases[] = {
        {"read error in file mode", file_mode, "error : read error -> \\proc\\self\\mem\n"},
        {"directory as standard input", filter_dir, "error : read error -> stdin\n"},
        {"directory as input file", job({"adir"}), "error : file not open -> adir\n"},
    };
    for (Case& c : cases) {
        RunResult r = run_zemu(c.job);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        expect_names({"adir"});
    }
}

TEST_F(Faults, InputWithoutReadPermission) {
    if (running_as_root()) GTEST_SKIP() << "root reads files whatever their mode";
    write_file(dir.file("locked.htm"), page());
    chmod(dir.file("locked.htm").c_str(), 0);
    RunResult r = run_zemu(job({"locked.htm"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error : file not open -> locked.htm\n"), std::string::npos) << r.err;
    expect_names({"locked.htm"});
}

TEST_F(Faults, WorkFileDirectoryThatCannotTakeTheFiles) {
    write_file(dir.file("page.htm"), page());
    write_file(dir.file("plain"), "not a directory");
    for (const char* temp : {"TEMP=missing", "TEMP=plain", "TMP=\\proc"}) {
        for (bool filter : {false, true}) {
            RunSpec s = job();
            s.env.push_back(temp);
            if (filter) {
                s.in = In::PIPE;
                s.input = page();
                s.out = Out::PIPE;
            } else {
                s.args = {"page.htm"};
            }
            RunResult r = run_zemu(s);
            EXPECT_EQ(r.status, 1) << temp;
            EXPECT_NE(r.err.find("error : tempfile open error-> ZMU_TEMP.$$1\n"), std::string::npos)
                << temp << ": " << r.err;
            expect_names({"page.htm", "plain"});
        }
    }
}

TEST_F(Faults, ReadOnlyWorkFileDirectory) {
    if (running_as_root()) GTEST_SKIP() << "root writes into read-only directories";
    write_file(dir.file("page.htm"), page());
    mkdir(dir.file("ro").c_str(), 0555);
    RunSpec s = job({"page.htm"});
    s.env.push_back("TEMP=ro");
    RunResult r = run_zemu(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error : tempfile open error-> ZMU_TEMP.$$1\n"), std::string::npos) << r.err;
    expect_names({"page.htm", "ro"});
}

// The writer of the pipe stops in the middle of the document: what arrived
// is converted as a whole document, and the run succeeds.
TEST_F(Faults, InputPipeEndsEarly) {
    std::string full = "<UL><LI>alpha<LI>beta</UL>";
    struct Case {
        size_t cut;
        std::string text;
    } cases[] = {
        {19, "\r\n\r\n  * alpha\r\n  * be\r\n"},   // in the middle of a word
        {15, "\r\n\r\n  * alpha\r\n"},             // in the middle of a tag
        {0, "\r\n"},                                // before the first byte
    };
    for (const Case& c : cases) {
        RunSpec s = job();
        s.in = In::PIPE;
        s.input = full.substr(0, c.cut);
        s.out = Out::PIPE;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << c.cut << r.err;
        EXPECT_EQ(r.out, c.text) << c.cut;
        EXPECT_EQ(r.err.substr(r.err.size() - CLOSING.size()), CLOSING);
        expect_names({});
    }
}

// A completed run leaves only its output, in whatever directory the work
// files went.
TEST_F(Faults, CompletedRunsLeaveNoWorkFiles) {
    write_file(dir.file("page.htm"), page());
    mkdir(dir.file("work").c_str(), 0755);
    for (const char* temp : {"TEMP=work", "TMP=work\\", ""}) {
        RunSpec s = job({"/O0", "page.htm"});
        if (*temp) s.env.push_back(temp);
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << temp << r.err;
        EXPECT_EQ(read_file(dir.file("page.txt")), page_text());
        expect_names({"page.htm", "page.txt", "work"});
        EXPECT_TRUE(names_in(dir.file("work")).empty());
    }
}

}  // namespace
}  // namespace zemu
