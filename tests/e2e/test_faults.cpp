// The program as a process when the system fails it: outputs that cannot
// be written, inputs that cannot be read, work-file directories that cannot
// take the work files, pipes that end early. Every case ends with its
// message and status, touches no file but the work files and the named
// output, and leaves no work file behind.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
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
        {"filter mode", job(), "error : write error -> stdout (No space left on device)\n"},
        {"file mode, stdout redirected", job({"page.htm"}), "error : write error -> stdout (No space left on device)\n"},
        {"file mode, named output", job({"/O0", "full.htm"}), "error : write error -> full.txt (No space left on device)\n"},
        {"the help text", job({"/H"}), "error : write error -> stdout (No space left on device)\n"},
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

// Starts the program in dir with the arguments, its standard streams on
// the descriptors given, and its signals as a shell leaves them for a job
// but those in `ignored`, which it starts with ignored (as under nohup).
// Answers its process id, or -1.
pid_t start_raw(const std::string& dir, const std::vector<std::string>& args, int in_fd, int out_fd, int err_fd,
                const std::vector<int>& ignored = {}) {
    std::vector<std::string> argv_s{ZEMU_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : ignored) signal(sig, SIG_IGN);
    char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    execve(argv[0], argv.data(), envp);
    _exit(127);
}

// The exit status of a run start_raw began, or -1 when a signal ended it.
int wait_raw(pid_t pid) {
    int st = 0;
    if (pid < 0 || waitpid(pid, &st, 0) != pid) return -2;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Runs the program in dir with standard input from a file, standard output
// to out_fd and standard error to err.log. Answers the exit status, or -1
// when a signal ended the run.
int run_raw(const std::string& dir, const char* stdin_name, int out_fd) {
    int in = open((dir + "/" + stdin_name).c_str(), O_RDONLY | O_CLOEXEC);
    int err = open((dir + "/err.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t pid = start_raw(dir, {}, in, out_fd, err);
    close(in);
    close(err);
    return wait_raw(pid);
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
    EXPECT_NE(read_file(dir.file("err.log")).find("error : write error -> stdout (Broken pipe)\n"), std::string::npos);
    expect_names({"big.htm", "err.log"});
}

// Each failed write leaves every file that was there before as it was,
// byte for byte, and nothing new: a document that is its own output
// survives, and so does an old output.
TEST_F(Faults, FilesThatOutgrowTheDisk) {
    write_file(dir.file("big.htm"), big_page());
    write_file(dir.file("notes.txt"), big_page());
    // One line of text: work file 1 holds it, work file 2 adds its LF, the
    // output its CR LF, one byte more than the cap.
    const size_t line = 200000;
    write_file(dir.file("line.htm"), std::string(line, 'x'));
    write_file(dir.file("self.txt"), std::string(line, 'x'));
    const std::string old = "old text\r\n";
    RunSpec filter = job();
    filter.in = In::FILE;
    filter.input = dir.file("big.htm");
    filter.out = Out::PIPE;
    struct Case {
        const char* what;
        RunSpec job;
        rlim_t cap;
        bool old_output;  // line.txt is there before the run
        const char* message;
    } cases[] = {
        {"work file 1", filter, 65536, false, "error : write error -> ZMU_TEMP.$$1 (File too large)\n"},
        {"work file 2", filter, big_page().size() + 1, false, "error : write error -> ZMU_TEMP.$$2 (File too large)\n"},
        {"work file 2, a document that is its own output", job({"/O0", "notes.txt"}), big_page().size() + 1,
         false, "error : write error -> ZMU_TEMP.$$2 (File too large)\n"},
        {"new output", job({"/O0", "line.htm"}), line + 1, false, "error : write error -> line.txt (File too large)\n"},
        {"old output", job({"/O0", "line.htm"}), line + 1, true, "error : write error -> line.txt (File too large)\n"},
        {"a document that is its own output", job({"/O0", "self.txt"}), line + 1, false,
         "error : write error -> self.txt (File too large)\n"},
    };
    for (Case& c : cases) {
        for (bool unnamed : {true, false}) {
            std::vector<std::string> names = {"big.htm", "line.htm", "notes.txt", "self.txt"};
            if (c.old_output) {
                write_file(dir.file("line.txt"), old);
                names.push_back("line.txt");
            }
            c.job.without_unnamed_files = !unnamed;
            c.job.limits = {{RLIMIT_FSIZE, c.cap}};
            RunResult r = run_zemu(c.job);
            EXPECT_EQ(r.status, 1) << c.what << unnamed;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << unnamed << ": " << r.err;
            expect_names(names);
            EXPECT_EQ(read_file(dir.file("notes.txt")), big_page()) << c.what << unnamed;
            EXPECT_EQ(read_file(dir.file("self.txt")), std::string(line, 'x')) << c.what << unnamed;
            if (c.old_output) {
                EXPECT_EQ(read_file(dir.file("line.txt")), old) << c.what << unnamed;
            }
            unlink(dir.file("line.txt").c_str());
        }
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
        {"read error in file mode", file_mode, "error : read error -> \\proc\\self\\mem (Input/output error)\n"},
        {"directory as standard input", filter_dir, "error : read error -> stdin (Is a directory)\n"},
        {"directory as input file", job({"adir"}), "error : file not open -> adir (Is a directory)\n"},
    };
    for (Case& c : cases) {
        RunResult r = run_zemu(c.job);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        expect_names({"adir"});
    }
}

// Standard input that is a pipe and cannot be read (its writing end):
// detection or pass 1 meets the failure, which is reported as such.
TEST_F(Faults, PipeThatCannotBeRead) {
    for (const char* code_switch : {"/Ia", "/Is", "/I8"}) {
        int p[2];
        ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
        int log = open(dir.file("err.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_t pid = start_raw(dir.path, {code_switch}, p[1], out, log);
        close(p[0]);
        close(p[1]);
        close(log);
        close(out);
        EXPECT_EQ(wait_raw(pid), 1) << code_switch;
        std::string err = read_file(dir.file("err.log"));
        EXPECT_NE(err.find("error : read error -> stdin (Bad file descriptor)\n"), std::string::npos)
            << code_switch << ": " << err;
        expect_names({"err.log"});
    }
}

TEST_F(Faults, InputWithoutReadPermission) {
    if (running_as_root()) GTEST_SKIP() << "root reads files whatever their mode";
    write_file(dir.file("locked.htm"), page());
    chmod(dir.file("locked.htm").c_str(), 0);
    RunResult r = run_zemu(job({"locked.htm"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error : file not open -> locked.htm (Permission denied)\n"), std::string::npos) << r.err;
    expect_names({"locked.htm"});
}

TEST_F(Faults, WorkFileDirectoryThatCannotTakeTheFiles) {
    write_file(dir.file("page.htm"), page());
    write_file(dir.file("plain"), "not a directory");
    const std::pair<const char*, const char*> cases[] = {
        {"TEMP=missing", "No such file or directory"},
        {"TEMP=plain", "Not a directory"},
        {"TMP=\\proc", "No such file or directory"},
    };
    for (const auto& [temp, reason] : cases) {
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
            EXPECT_NE(r.err.find(std::string("error : tempfile open error-> ZMU_TEMP.$$1 (") + reason + ")\n"),
                      std::string::npos)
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
    EXPECT_NE(r.err.find("error : tempfile open error-> ZMU_TEMP.$$1 (Permission denied)\n"), std::string::npos)
        << r.err;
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

// Some megabytes of page, so that a conversion lasts long enough for a
// signal or a second run to meet it at work in every pass.
std::string long_page(const std::string& tag) {
    std::string doc = "<TITLE>" + tag + "</TITLE>\n";
    std::string line = sjis("<P>" + tag + " 日本語の行 &amp; <B>text</B> of some length<BR>\n");
    for (int i = 0; i < 250000; ++i) doc += line;
    return doc;
}

// What the document gives in filter mode, run in a directory of its own.
std::string converted(const std::string& doc) {
    TempDir scratch;
    write_file(scratch.file("in.htm"), doc);
    RunSpec s;
    s.env = {"PATH=/usr/bin:/bin"};
    s.cwd = scratch.path;
    s.in = In::FILE;
    s.input = scratch.file("in.htm");
    s.out = Out::PIPE;
    return run_zemu(s).out;
}

// A named pipe that the test holds open for reading and writing and never
// reads: a run whose standard output it is stops once the pipe is full,
// in pass 3 of any document longer than the pipe, and never ends by
// itself; nor does it ever meet a pipe without a reader.
struct UnreadPipe {
    std::string path;
    int fd = -1;
    explicit UnreadPipe(const std::string& where) : path(where) {
        if (mkfifo(path.c_str(), 0600) == 0) fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(fd, 0) << path;
    }
    ~UnreadPipe() {
        if (fd >= 0) close(fd);
        unlink(path.c_str());
    }
};

// Whenever the signal comes, the run ends by it (or has completed before
// it), leaves no file of its own in either directory, and the output is
// either the old file, byte for byte, or the whole new text. How far a run
// has got when the signal arrives is the machine's affair: on a busy one,
// a run sent the signal right after its status line may complete, or put
// its output in place, first. Only a run that cannot end, its text going
// to a pipe that nobody reads, is sure to meet the signal at work.
TEST_F(Faults, InterruptedRunsLoseNothing) {
    const std::string doc = long_page("interrupted");
    const std::string text = converted(doc);
    const std::string old = "old text\r\n";
    write_file(dir.file("page.htm"), doc);
    mkdir(dir.file("work").c_str(), 0755);
    TempDir pipes;
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    // Each signal into a run that cannot end, then each right after the
    // status line, then a sweep in steps of 10 ms, the signals taking
    // turns, across every pass and past the end.
    struct Point {
        int sig;
        int delay_ms;
        bool held;  // the text goes to an unread pipe, not to page.txt
    };
    std::vector<Point> points;
    for (int sig : signals) points.push_back({sig, 0, true});
    for (int sig : signals) points.push_back({sig, 0, false});
    for (int k = 1; k <= 16; ++k) points.push_back({signals[k % 4], k * 10, false});
    int n = 0;
    for (const Point& p : points) {
        ++n;
        write_file(dir.file("page.txt"), old);
        std::optional<UnreadPipe> unread;
        RunSpec s = job({"/O0", "page.htm"});
        if (p.held) {
            unread.emplace(pipes.file("out"));
            s.args = {"page.htm"};
            s.out = Out::FILE;
            s.out_file = unread->path;
        }
        s.without_unnamed_files = n % 2 == 0;
        if (n % 3 == 0) s.env.push_back("TEMP=work");
        s.limits = {{RLIMIT_CORE, 0}};
        s.signal = p.sig;
        s.signal_after = "converting";
        s.signal_delay_ms = p.delay_ms;
        RunResult r = run_zemu(s);
        std::string what = std::to_string(p.sig) + " after " + std::to_string(p.delay_ms) + " ms" +
                           (p.held ? ", to an unread pipe" : "") +
                           (s.without_unnamed_files ? ", named files" : "");
        std::string now = read_file(dir.file("page.txt"));
        if (p.held) {
            EXPECT_TRUE(r.signalled) << what;
            EXPECT_EQ(r.status, 128 + p.sig) << what << r.err;
            EXPECT_TRUE(now == old) << what << ": " << now.size() << " bytes";
        } else if (r.status == 0) {
            EXPECT_TRUE(now == text) << what << ": " << now.size() << " bytes";
        } else {
            EXPECT_EQ(r.status, 128 + p.sig) << what << r.err;
            EXPECT_TRUE(now == old || now == text) << what << ": " << now.size() << " bytes";
        }
        expect_names({"page.htm", "page.txt", "work"});
        EXPECT_TRUE(names_in(dir.file("work")).empty()) << what;
    }
}

// A signal that was ignored when the run began (nohup) stays ignored. The
// run's text goes to a pipe that the test reads only once the hangup is
// sent: until then the run cannot end, so the signal meets it at work.
TEST_F(Faults, IgnoredHangupStaysIgnored) {
    const std::string doc = long_page("nohup");
    write_file(dir.file("page.htm"), doc);
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out[2], err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    pid_t pid = start_raw(dir.path, {"page.htm"}, in, out[1], err[1], {SIGHUP});
    close(in);
    close(out[1]);
    close(err[1]);
    char buf[65536];
    std::string said;  // standard error, up to the status line
    while (said.find("converting") == std::string::npos) {
        ssize_t k = read(err[0], buf, sizeof buf);
        if (k <= 0) break;
        said.append(buf, static_cast<size_t>(k));
    }
    EXPECT_NE(said.find("converting"), std::string::npos) << said;
    EXPECT_EQ(kill(pid, SIGHUP), 0);
    std::string got;
    for (ssize_t k; (k = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(k));
    close(out[0]);
    close(err[0]);
    EXPECT_EQ(wait_raw(pid), 0);
    EXPECT_TRUE(got == converted(doc)) << got.size() << " bytes";
    expect_names({"page.htm"});
}

// A signal while a question waits: the terminal gets its settings back,
// the work file made before the question goes, the file asked about stays.
TEST_F(Faults, InterruptedQuestion) {
    write_file(dir.file("page.htm"), page());
    write_file(dir.file("page.txt"), "old");
    write_file(dir.file("ZMU_TEMP.$$2"), "leftover");
    for (bool unnamed : {true, false}) {
        RunSpec s = job({"/O0", "page.htm"});
        s.without_unnamed_files = !unnamed;
        s.signal = SIGINT;
        s.signal_after = "warning : ";
        s.signal_delay_ms = 200;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 128 + SIGINT) << unnamed << r.err;
        EXPECT_TRUE(r.terminal_cooked) << unnamed;
        expect_names({"ZMU_TEMP.$$2", "page.htm", "page.txt"});
        EXPECT_EQ(read_file(dir.file("page.txt")), "old");
        EXPECT_EQ(read_file(dir.file("ZMU_TEMP.$$2")), "leftover");
    }
}

// No failure leaves a work file behind, also where the file system cannot
// make unnamed files: the input is still there, and a work file under its
// own name would stop every later run in the directory at its question.
TEST_F(Faults, FailedJobsLeaveNoWorkFile) {
    write_file(dir.file("page.htm"), page());
    write_file(dir.file("big.htm"), big_page());
    for (bool unnamed : {true, false}) {
        // Work file 2 exists and the answer is "n": only the leftover stays.
        write_file(dir.file("ZMU_TEMP.$$2"), "leftover");
        RunSpec s = job({"/O0", "page.htm"});
        s.without_unnamed_files = !unnamed;
        s.answers = {"n"};
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 1) << unnamed;
        expect_names({"ZMU_TEMP.$$2", "big.htm", "page.htm"});
        EXPECT_EQ(read_file(dir.file("ZMU_TEMP.$$2")), "leftover") << unnamed;
        unlink(dir.file("ZMU_TEMP.$$2").c_str());

        // Work file 2 cannot be created: no descriptor is left for it once
        // the input (3) and work file 1 (4) are open.
        s.answers = {};
        s.limits = {{RLIMIT_NOFILE, 5}};
        r = run_zemu(s);
        EXPECT_EQ(r.status, 1) << unnamed;
        EXPECT_NE(r.err.find("error : tempfile open error-> ZMU_TEMP.$$2 (Too many open files)\n"),
                  std::string::npos)
            << r.err;
        expect_names({"big.htm", "page.htm"});

        // The output cannot be created after pass 1, alone and after a
        // longer document, whose text stays.
        s.limits = {};
        mkdir(dir.file("page.txt").c_str(), 0755);
        for (auto args : {std::vector<std::string>{"/O0", "page.htm"}, {"/O0", "big.htm", "page.htm"}}) {
            s.args = args;
            r = run_zemu(s);
            EXPECT_EQ(r.status, 1) << unnamed;
            EXPECT_NE(r.err.find("error : file not open -> page.txt (Is a directory)\n"), std::string::npos) << r.err;
        }
        expect_names({"big.htm", "big.txt", "page.htm", "page.txt"});
        EXPECT_GT(read_file(dir.file("big.txt")).size(), 100000u);
        unlink(dir.file("big.txt").c_str());
        rmdir(dir.file("page.txt").c_str());
    }
}

// Two runs that write the same output name at the same time: each
// completes, and the output is one of the two texts, whole.
TEST_F(Faults, TwoRunsOnOneOutputName) {
    const std::string doc_a = long_page("first"), doc_b = long_page("second");
    const std::string text_a = converted(doc_a), text_b = converted(doc_b);
    write_file(dir.file("x.htm"), doc_a);
    write_file(dir.file("x.html"), doc_b);
    mkdir(dir.file("work_a").c_str(), 0755);
    mkdir(dir.file("work_b").c_str(), 0755);
    for (bool own_temp : {false, true}) {
        RunSpec a = job({"/O0", "x.htm"}), b = job({"/O0", "x.html"});
        if (own_temp) {
            a.env.push_back("TEMP=work_a");
            b.env.push_back("TEMP=work_b");
        }
        auto first = std::async(std::launch::async, run_zemu, a);
        RunResult rb = run_zemu(b);
        RunResult ra = first.get();
        EXPECT_EQ(ra.status, 0) << ra.err;
        EXPECT_EQ(rb.status, 0) << rb.err;
        std::string now = read_file(dir.file("x.txt"));
        EXPECT_TRUE(now == text_a || now == text_b) << now.size() << " bytes";
        expect_names({"work_a", "work_b", "x.htm", "x.html", "x.txt"});
    }
}

// Sixteen runs at once in one directory, without TEMP, half of them in
// file mode and half as filters: none meets another's work files.
TEST_F(Faults, SixteenRunsInOneDirectory) {
    constexpr int RUNS = 16;
    std::vector<std::string> texts;
    std::vector<std::string> names;
    std::vector<std::future<RunResult>> runs;
    for (int i = 0; i < RUNS; ++i) {
        std::string doc;
        for (int k = 0; k < 5000; ++k) doc += "<P>document " + std::to_string(i) + " line " + std::to_string(k) + "\n";
        std::string name = "p" + std::to_string(i);
        write_file(dir.file(name + ".htm"), doc);
        texts.push_back(converted(doc));
        names.push_back(name + ".htm");
        names.push_back(name + ".txt");
    }
    for (int i = 0; i < RUNS; ++i) {
        std::string name = "p" + std::to_string(i);
        RunSpec s = job({"/O0", name + ".htm"});
        if (i % 2) {
            s.args = {};
            s.in = In::FILE;
            s.input = dir.file(name + ".htm");
            s.out = Out::FILE;
            s.out_file = dir.file(name + ".txt");
        }
        runs.push_back(std::async(std::launch::async, run_zemu, s));
    }
    for (int i = 0; i < RUNS; ++i) {
        RunResult r = runs[i].get();
        EXPECT_EQ(r.status, 0) << i << r.err;
        EXPECT_EQ(read_file(dir.file("p" + std::to_string(i) + ".txt")), texts[i]) << i;
    }
    expect_names(names);
}

// Standard descriptors closed at start: no file of the run takes their
// numbers, a closed output is a failed write, a closed input is empty, and
// with the error stream closed no question reaches the text.
TEST_F(Faults, ClosedStandardDescriptors) {
    write_file(dir.file("page.htm"), page());
    RunSpec filter = job();
    filter.in = In::FILE;
    filter.input = dir.file("page.htm");
    struct Case {
        const char* what;
        RunSpec job;
        int status;
        const char* message;
        std::vector<std::string> names;
    } cases[] = {
        {"filter, >&-", filter, 1, "error : write error -> stdout (Bad file descriptor)\n", {"page.htm"}},
        {"file mode, >&-", job({"page.htm"}), 1, "error : write error -> stdout (Bad file descriptor)\n", {"page.htm"}},
        {"filter, <&-", job(), 0, "", {"page.htm"}},
        {"filter, 2>&- and a question", filter, 0, "", {"out.txt", "page.htm"}},
    };
    cases[0].job.out = Out::PIPE;  // no terminal end stays open, so none hangs up
    cases[0].job.closed = {1};
    cases[1].job.closed = {1};
    cases[2].job.in = In::DEV_NULL;
    cases[2].job.out = Out::PIPE;
    cases[2].job.closed = {0};
    cases[3].job.out = Out::FILE;
    cases[3].job.out_file = dir.file("out.txt");
    cases[3].job.closed = {2};
    cases[3].job.typed = "y";
    for (Case& c : cases) {
        if (c.job.typed.size()) write_file(dir.file("ZMU_TEMP.$$2"), "leftover");
        RunResult r = run_zemu(c.job);
        EXPECT_EQ(r.status, c.status) << c.what << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        expect_names(c.names);
        if (c.job.closed[0] == 0) {
            EXPECT_EQ(r.out, "\r\n") << c.what;
        }
        if (c.job.closed[0] == 2) {
            EXPECT_EQ(read_file(dir.file("out.txt")), page_text()) << c.what;
        }
    }
}

// A file system of its own, of a small size, mounted where the system
// allows it (as root); unmounted again with everything on it.
struct SmallFileSystem {
    std::string path;
    bool mounted = false;
    SmallFileSystem(const std::string& where, size_t bytes) : path(where) {
        mkdir(path.c_str(), 0755);
        std::string size = "size=" + std::to_string(bytes);
        mounted = mount("zemu-test", path.c_str(), "tmpfs", 0, size.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted) umount2(path.c_str(), MNT_DETACH);
    }
};

// A disk that fills up, for the work files or for the output: the document
// that is its own output stays as it was, and nothing else is left there.
TEST_F(Faults, FullDisk) {
    const std::string doc = big_page();
    struct Case {
        const char* what;
        bool work_files_there;  // TEMP names the small file system
        size_t room;            // its size, beside the document
        const char* message;
    } cases[] = {
        {"work file 2", true, doc.size() + 64 * 1024, "error : write error -> ZMU_TEMP.$$2 (No space left on device)\n"},
        {"the output", false, doc.size() / 2, "error : write error -> small\\notes.txt (No space left on device)\n"},
    };
    for (const Case& c : cases) {
        SmallFileSystem small(dir.file("small"), doc.size() + c.room);
        if (!small.mounted) GTEST_SKIP() << "no file system can be mounted here";
        write_file(dir.file("small/notes.txt"), doc);
        RunSpec s = job({"/O0", "small\\notes.txt"});
        if (c.work_files_there) s.env.push_back("TEMP=small");
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(names_in(dir.file("small")), std::vector<std::string>{"notes.txt"}) << c.what;
        EXPECT_EQ(read_file(dir.file("small/notes.txt")), doc) << c.what;
        expect_names({"small"});
    }
}

// A current directory that takes no file and no directory named by TEMP
// or TMP: the work files go to TMPDIR (or /tmp); one named by TEMP fails
// as before.
TEST_F(Faults, ReadOnlyCurrentDirectory) {
    std::string ro = dir.file("ro");
    SmallFileSystem fs(ro, 1 << 20);
    write_file(ro + "/page.htm", page());
    bool read_only = fs.mounted ? mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0
                                : (!running_as_root() && chmod(ro.c_str(), 0555) == 0);
    if (!read_only) GTEST_SKIP() << "no read-only directory can be made here";
    const char* reason = fs.mounted ? "Read-only file system" : "Permission denied";
    mkdir(dir.file("tmp").c_str(), 0755);
    RunSpec filter = job();
    filter.cwd = ro;
    filter.env.push_back("TMPDIR=" + dir.file("tmp"));
    filter.in = In::FILE;
    filter.input = ro + "/page.htm";
    filter.out = Out::PIPE;
    for (bool unnamed : {true, false}) {
        filter.without_unnamed_files = !unnamed;
        RunResult r = run_zemu(filter);
        EXPECT_EQ(r.status, 0) << unnamed << r.err;
        EXPECT_EQ(r.out, page_text());
        EXPECT_TRUE(names_in(dir.file("tmp")).empty());

        // The output cannot be created there, and says why; nothing stays
        // in TMPDIR.
        RunSpec file_mode = job({"/O0", "page.htm"});
        file_mode.cwd = ro;
        file_mode.env = filter.env;
        file_mode.without_unnamed_files = !unnamed;
        r = run_zemu(file_mode);
        EXPECT_EQ(r.status, 1) << unnamed;
        EXPECT_NE(r.err.find(std::string("error : file not open -> page.txt (") + reason + ")\n"), std::string::npos)
            << r.err;
        EXPECT_TRUE(names_in(dir.file("tmp")).empty());

        RunSpec named = filter;
        named.env.push_back("TEMP=.");
        r = run_zemu(named);
        EXPECT_EQ(r.status, 1) << unnamed;
        EXPECT_NE(r.err.find(std::string("error : tempfile open error-> ZMU_TEMP.$$1 (") + reason + ")\n"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(names_in(dir.file("tmp")).empty());
    }
    EXPECT_EQ(names_in(ro), std::vector<std::string>{"page.htm"});
}

}  // namespace
}  // namespace zemu
