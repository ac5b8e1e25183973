#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zemu::test {

enum class In { DEV_NULL, FILE, PIPE, PTY };
enum class Out { PIPE, PTY, FILE, DEV_FULL };

// One run of the real binary. With In::PTY (or Out::PTY) the child gets a
// pseudo-terminal that is also its controlling terminal; answers[i] is
// typed on it once the (i+1)-th "warning : " has appeared on standard error.
struct RunSpec {
    std::vector<std::string> args;      // after the program name
    std::vector<std::string> env;       // the whole environment, "NAME=value"
    std::string cwd;                    // the child's working directory
    In in = In::PTY;
    std::string input;                  // In::FILE: a path; In::PIPE: the bytes
    Out out = Out::PTY;
    std::string out_file;               // Out::FILE: a path
    std::vector<std::string> answers;
    std::string typed;                  // typed on the terminal at the start
    std::vector<int> closed;            // standard descriptors the child starts without
    bool controlling_tty = true;        // false: the terminal is not the child's controlling one
    int timeout_ms = 20000;
    // Fault injection: the child's file systems cannot make unnamed files
    // (O_TMPFILE fails as where a file system lacks it).
    bool without_unnamed_files = false;
    // Resource limits of the child (RLIMIT_FSIZE caps every file it
    // writes, as a full disk; RLIMIT_NOFILE its descriptors), set after
    // the terminal and pipes are in place.
    std::vector<std::pair<int, unsigned long>> limits;
    // A signal sent to the child once standard error holds signal_after
    // (at once when it is empty) and signal_delay_ms more have passed.
    int signal = 0;
    std::string signal_after;
    std::vector<int> ignored;           // signals the child starts with ignored (as under nohup)
    int signal_delay_ms = 0;
};

struct RunResult {
    int status = -1;   // exit status, or 128 + signal
    std::string out;   // standard output (Out::PIPE), or what the terminal showed
    std::string err;   // standard error
    bool signalled = false;     // the signal of RunSpec::signal was sent
    bool terminal_cooked = false;  // with a terminal: it had echo and line mode when the run ended
};

RunResult run_zemu(const RunSpec& job);

// A fresh empty directory, removed with everything in it by the destructor.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// A test that runs the program in a fresh directory of its own (tests run
// in parallel) with a minimal environment. Its console is a Shift_JIS one,
// so that the console texts are the bytes the program composes them in.
class InTempDir : public ::testing::Test {
protected:
    TempDir dir;
    RunSpec job(std::vector<std::string> args = {}) {
        RunSpec s;
        s.env = {"PATH=/usr/bin:/bin", "LANG=ja_JP.SJIS"};
        s.cwd = dir.path;
        s.args = std::move(args);
        return s;
    }
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// UTF-8 text as Shift_JIS bytes, and back (through iconv, code page 932).
std::string sjis(const std::string& utf8);
std::string utf8(const std::string& sjis_bytes);
// Shift_JIS bytes as EUC-JP (two-byte characters by the JIS rows, "～" as
// 0xA1 0xC1, half-width katakana after 0x8E).
std::string euc_jp(const std::string& sjis_bytes);
// UTF-8 text in the code iconv calls to ("EUC-JP", "ISO-2022-JP", ...).
std::string recode(const std::string& utf8, const char* to);

}  // namespace zemu::test
