/*
 * Runs the real binary as a child process and gathers what it writes, how it ends and how it
 * leaves its terminal. run_zemu opens pipes and, where the job needs one, a pseudo-terminal, then
 * forks; the child arranges its descriptors, signals and limits before execve. The parent serves
 * pipes and terminal from one poll loop, feeding input, typing answers and sending a signal as the
 * error text grows, until all are closed or the time is up. The helpers around it convert text
 * between codes and handle the tests' files.
 */
#include "support/run_zemu.h"

#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zemu::test {

namespace {

// The monotonic clock keeps deadlines right when the system time is changed during a run.
long now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one byte after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string convert(const std::string& bytes, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    // Four output bytes per input byte, plus 16 for escape sequences: 3 bytes in get 28 bytes of
    // room. Running out would make iconv fail, which ends in the exception below.
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char* o = out.data();
    size_t out_left = out.size();
    size_t done = iconv(cd, &in, &in_left, &o, &out_left);
    if (done != static_cast<size_t>(-1)) done = iconv(cd, nullptr, nullptr, &o, &out_left);  // a JIS text's closing escape
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) throw std::runtime_error(std::string("iconv to ") + to + ": " + bytes);
    out.resize(out.size() - out_left);
    return out;
}

// Bytes for the child's standard input. A child may end, or close that
// input, before the first byte is written (one that converts named files
// never reads it, and a busy machine may let it finish first): the write
// then fails with EPIPE instead of ending the test process by SIGPIPE.
ssize_t write_to_child(int fd, const char* bytes, size_t n) {
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    // SIGPIPE from a write goes to the writing thread, so blocking it in this thread is enough and
    // other threads keep their masks.
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    ssize_t k = write(fd, bytes, n);
    if (k < 0 && errno == EPIPE) {
        timespec at_once{0, 0};
        sigtimedwait(&pipe_signal, nullptr, &at_once);  // the SIGPIPE the write left pending
        // sigtimedwait may have changed errno, and the caller decides by it whether to close the
        // pipe.
        errno = EPIPE;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return k;
}

// The terminal's settings as the run left them.
void note_terminal(int master, RunResult& r) {
    struct termios t;
    // On Linux the master end reports the settings shared with the child's end, so this works
    // after the child has gone, but it must come before master is closed.
    r.terminal_cooked = tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO) && (t.c_lflag & ICANON);
}

// Every openat that asks for an unnamed file fails with EOPNOTSUPP, the
// answer of a file system that cannot make one.
void refuse_unnamed_files() {
#if defined(__x86_64__)
    const unsigned arch = 0xC000003E;  // AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
    const unsigned arch = 0xC00000B7;  // AUDIT_ARCH_AARCH64
#endif
    // O_TMPFILE contains the O_DIRECTORY bit. Testing for the whole of it would also refuse
    // ordinary openings of directories.
    const unsigned tmpfile_bit = O_TMPFILE & ~O_DIRECTORY;
    // The two numbers ending a jump say how many instructions to skip when the test holds and when
    // it does not. A foreign architecture is allowed at once, because its call numbers differ. A
    // call other than openat skips 3, to the last line; an openat whose flags (args[2]) lack the
    // bit skips 1, to the same line.
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, tmpfile_bit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog prog{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    // Without the no-new-privileges setting an unprivileged process may not install a filter. The
    // filter stays in force across execve.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0)
        _exit(125);
}

}  // namespace

std::string sjis(const std::string& utf8_text) { return convert(utf8_text, "CP932", "UTF-8"); }
std::string recode(const std::string& utf8_text, const char* to) { return convert(utf8_text, to, "UTF-8"); }
std::string utf8(const std::string& sjis_bytes) { return convert(sjis_bytes, "UTF-8", "CP932"); }
std::string euc_jp(const std::string& sjis_bytes) { return convert(sjis_bytes, "EUC-JP-MS", "CP932"); }

RunResult run_zemu(const RunSpec& job) {
    // Descriptors that start at -1 stay so when their pipe is not wanted, and the later checks for
    // >= 0 then pass over them.
    int err_pipe[2], out_pipe[2] = {-1, -1}, in_pipe[2] = {-1, -1};
    if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (job.out == Out::PIPE && pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (job.in == In::PIPE && pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

    std::vector<std::string> argv_s{ZEMU_BINARY};
    argv_s.insert(argv_s.end(), job.args.begin(), job.args.end());
    // These arrays point into argv_s and job.env, which must not change before execve. Both end
    // with the null pointer that execve requires.
    std::vector<char*> argv, envp;
    for (auto& a : argv_s) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : job.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // Answers and typed text need a terminal even when neither standard stream is on one.
    bool use_pty = job.in == In::PTY || job.out == Out::PTY || !job.answers.empty() || !job.typed.empty();
    int master = -1, slave = -1;
    pid_t pid;
    if (use_pty && job.controlling_tty) {
        // forkpty makes the terminal the child's controlling one and puts it on descriptors 0, 1
        // and 2; slave stays -1, which the child's branches below rely on.
        pid = forkpty(&master, nullptr, nullptr, nullptr);
    } else {
        if (use_pty && openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        pid = fork();
    }
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        if (slave >= 0) {
            setsid();  // a terminal on the standard streams, but none to open as /dev/tty
            dup2(slave, 0);
            dup2(slave, 1);
            close(slave);
            close(master);
        }
        if (use_pty) {
            struct termios t;
            if (tcgetattr(0, &t) == 0) {
                // With output processing on, the terminal would turn each "\n" into "\r\n" and the
                // captured text would differ from what was written.
                t.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // bytes shown as written
                tcsetattr(0, TCSANOW, &t);
            }
        } else if (slave < 0) {
            setsid();  // no controlling terminal at all
        }
        // A terminal that is on none of the standard streams stays open
        // all the same, as a controlling terminal does for a shell's job,
        // so that the far end is never hung up on while the run lasts.
        bool keep_tty = use_pty && job.in != In::PTY && job.out != Out::PTY;
        // This has to come before the switch on job.in, which replaces descriptor 0, here still
        // the terminal.
        if (keep_tty) dup2(0, 10);
        // The directory is changed before any file is opened, so relative input and output paths
        // are taken from job.cwd.
        if (!job.cwd.empty() && chdir(job.cwd.c_str()) != 0) _exit(126);
        int fd;
        switch (job.in) {
        case In::DEV_NULL: fd = open("/dev/null", O_RDONLY); dup2(fd, 0); break;
        case In::FILE: fd = open(job.input.c_str(), O_RDONLY); if (fd < 0) _exit(126); dup2(fd, 0); break;
        case In::PIPE: dup2(in_pipe[0], 0); break;
        case In::PTY: break;
        }
        switch (job.out) {
        case Out::PIPE: dup2(out_pipe[1], 1); break;
        case Out::FILE: fd = open(job.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); dup2(fd, 1); break;
        case Out::DEV_FULL: fd = open("/dev/full", O_WRONLY); dup2(fd, 1); break;
        case Out::PTY: break;
        }
        // Standard error goes to its pipe in terminal runs too, which keeps messages apart from
        // what the terminal shows.
        dup2(err_pipe[1], 2);
        // Nothing of the test process reaches the program but the standard
        // streams (and the terminal kept at 10).
        for (int fd_left = 3; fd_left < 1024; ++fd_left)
            if (!keep_tty || fd_left != 10) close(fd_left);
        // Closed only after the redirections, which would otherwise open these descriptors again.
        for (int closed_fd : job.closed) close(closed_fd);
        // The signals of a foreground job as a shell leaves them, whatever
        // the test process inherited (a background run ignores SIGINT).
        for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
        // Blocked signals stay blocked across execve, so a mask inherited from the test process
        // could keep the program from seeing a signal sent to it.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : job.ignored) signal(sig, SIG_IGN);
        for (const auto& [resource, value] : job.limits) {
            rlimit cap;
            getrlimit(resource, &cap);
            // Only the soft limit changes. A value above the hard limit makes setrlimit fail, and
            // the old limit then stays.
            cap.rlim_cur = value;
            setrlimit(resource, &cap);
        }
        if (job.without_unnamed_files) refuse_unnamed_files();
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. Status 127 tells this apart from 126, a working
        // directory or input file that could not be opened, and 125, a filter that could not be
        // installed.
        _exit(127);
    }
    // The parent must drop its copies of the child's ends: while a write end is open here, reading
    // the pipe never reports its end.
    close(err_pipe[1]);
    if (slave >= 0) close(slave);
    if (out_pipe[1] >= 0) close(out_pipe[1]);
    if (in_pipe[0] >= 0) close(in_pipe[0]);
    int in_fd = in_pipe[1];
    // A blocking write to a full pipe could hang both sides, with the child waiting for its own
    // output to be read.
    if (in_fd >= 0) fcntl(in_fd, F_SETFL, O_NONBLOCK);
    size_t in_done = 0;
    // With nothing to send, closing at once gives the child end of file on its first read.
    if (in_fd >= 0 && job.input.empty()) {
        close(in_fd);
        in_fd = -1;
    }

    // The terminal keeps what is typed until the program reads it.
    if (master >= 0 && !job.typed.empty() && write(master, job.typed.data(), job.typed.size()) < 0)
        throw std::runtime_error("typing");

    RunResult r;
    std::string tty;
    size_t answered = 0;
    int err_fd = err_pipe[0], out_fd = out_pipe[0];
    long deadline = now_ms() + job.timeout_ms;
    bool killed = false;
    long signal_at = -1;  // when the signal is due; -1 until its text has appeared
    // Each descriptor becomes -1 once it is finished with, and the loop ends when all four are.
    while (err_fd >= 0 || out_fd >= 0 || master >= 0 || in_fd >= 0) {
        pollfd fds[4];
        int n = 0;
        // Only open descriptors enter fds, so their places shift from round to round; -1 marks one
        // that was not polled.
        int idx_err = -1, idx_out = -1, idx_pty = -1, idx_in = -1;
        if (err_fd >= 0) { idx_err = n; fds[n++] = {err_fd, POLLIN, 0}; }
        if (out_fd >= 0) { idx_out = n; fds[n++] = {out_fd, POLLIN, 0}; }
        if (master >= 0) { idx_pty = n; fds[n++] = {master, POLLIN, 0}; }
        if (in_fd >= 0) { idx_in = n; fds[n++] = {in_fd, POLLOUT, 0}; }
        long left = deadline - now_ms();
        if (left <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        // While a signal is still to be sent the loop wakes every millisecond, so the signal goes
        // out close to its due time; otherwise 100 ms is enough to notice the child's exit.
        long wait = job.signal && !r.signalled ? 1 : 100;
        int ready = poll(fds, n, static_cast<int>(left < wait ? left : wait));
        if (ready < 0 && errno != EINTR) break;
        char buf[65536];
        // Takes at most one buffer per round; what remains makes the next poll return at once. End
        // of file or a real error closes the descriptor, such as the EIO Linux gives on a master
        // whose other end is closed.
        auto drain = [&](int idx, int& fd, std::string& into) {
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t k = read(fd, buf, sizeof buf);
            if (k > 0) into.append(buf, static_cast<size_t>(k));
            else if (k == 0 || (errno != EINTR && errno != EAGAIN)) {
                if (fd == master) note_terminal(master, r);
                close(fd);
                fd = -1;
            }
        };
        drain(idx_err, err_fd, r.err);
        drain(idx_out, out_fd, r.out);
        drain(idx_pty, master, tty);
        if (idx_in >= 0 && (fds[idx_in].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t k = write_to_child(in_fd, job.input.data() + in_done, job.input.size() - in_done);
            if (k > 0) in_done += static_cast<size_t>(k);
            // Closing after the last byte is what gives the child its end of file. An error such
            // as EPIPE also ends the feeding, while a full pipe only waits for the next round.
            if ((k < 0 && errno != EAGAIN && errno != EINTR) || in_done == job.input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
        // With no answer given yet, one warning is enough for the first; the second waits until
        // two have appeared. Several warnings arriving together are answered in order.
        while (answered < job.answers.size() && count_of(r.err, "warning : ") > answered && master >= 0) {
            const std::string& keys = job.answers[answered++];
            for (char c : keys) {
                usleep(20000);  // one key at a time, as a person types
                if (write(master, &c, 1) != 1) break;
            }
        }
        if (job.signal && !r.signalled && pid > 0) {
            if (signal_at < 0 && r.err.find(job.signal_after) != std::string::npos)
                signal_at = now_ms() + job.signal_delay_ms;
            if (signal_at >= 0 && now_ms() >= signal_at) {
                kill(pid, job.signal);
                r.signalled = true;
            }
        }
        // With a terminal, the child's end is only seen through its exit.
        if (master >= 0 && err_fd < 0 && out_fd < 0) {
            int st;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                // Output may still wait in the terminal after the child has exited, so it is read
                // until a poll with no waiting finds nothing.
                while (true) {
                    pollfd p{master, POLLIN, 0};
                    if (poll(&p, 1, 0) <= 0) break;
                    ssize_t k = read(master, buf, sizeof buf);
                    if (k <= 0) break;
                    tty.append(buf, static_cast<size_t>(k));
                }
                note_terminal(master, r);
                close(master);
                master = -1;
                // A child ended by a signal gives 128 plus its number, so SIGKILL, number 9, gives
                // 137.
                r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                // The child has been reaped and its number may be used again, so it must be
                // neither signalled nor waited for from here on.
                pid = -1;
            }
        }
    }
    // Descriptors are still open here only when the loop was left by a break.
    for (int fd : {err_fd, out_fd, master, in_fd})
        if (fd >= 0) close(fd);
    if (pid > 0) {
        int st;
        waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    // Replaces the 137 of the SIGKILL sent above, so a run out of time differs from a child killed
    // by something else.
    if (killed) r.status = -2;
    if (job.out == Out::PTY) r.out = tty;
    return r;
}

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array.
    char tmpl[] = "/tmp/zemu-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away its own rights to the directory, and without them the removal
    // would fail. The error_code forms keep the destructor from throwing.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path, ec);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool file_exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace zemu::test
