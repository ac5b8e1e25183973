// The bash completion (completion/zemu.bash): switch letters, their values,
// the long options and file names, asked of the completion function the
// way bash asks it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_zemu.h"

namespace zemu::test {
namespace {

const std::string SCRIPT = std::string(ZEMU_SOURCE_DIR) + "/completion/zemu.bash";

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct Case {
    const char* prev;       // the word before the one completed
    const char* word;       // the word as typed on the command line
    const char* expected;   // the completions, sorted, one per line
};

// Calls the completion function in directory `cwd` and gives its answers.
std::string complete(const TempDir& dir, const Case& c) {
    write_file(dir.file("ask.sh"),
               "source " + shell_quoted(SCRIPT) + " || exit 1\n"
               "COMP_WORDS=(zemu \"$1\" \"$2\"); COMP_CWORD=2\n"
               "_zemu\n"
               "((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n"
               "exit 0\n");
    const std::string cmd = "cd " + shell_quoted(dir.file("files")) + " && bash --norc " +
                            shell_quoted(dir.file("ask.sh")) + " " + shell_quoted(c.prev) + " " +
                            shell_quoted(c.word) + " > ../out.txt 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << c.word << ": " << read_file(dir.file("out.txt"));
    return read_file(dir.file("out.txt"));
}

TEST(Completion, ScriptParses) {
    const std::string cmd = "bash -n " + shell_quoted(SCRIPT);
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(Completion, SwitchesValuesAndFileNames) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("files/docs"));
    write_file(dir.file("files/docs/index.htm"), "");
    write_file(dir.file("files/my page.htm"), "");

    const Case cases[] = {
        // Every switch letter, after a bare "/" and after a whole switch.
        {"zemu", "/", "/A\n/B\n/C\n/D\n/E\n/F\n/G\n/H\n/I\n/K\n/L\n/M\n/N\n/O\n/Q\n/R\n/S\n/T\n/U\n/W\n"},
        {"zemu", "/S0/", "/S0/A\n/S0/B\n/S0/C\n/S0/D\n/S0/E\n/S0/F\n/S0/G\n/S0/H\n/S0/I\n/S0/K\n/S0/L\n"
                         "/S0/M\n/S0/N\n/S0/O\n/S0/Q\n/S0/R\n/S0/S\n/S0/T\n/S0/U\n/S0/W\n"},
        // The values of a letter, in the case it was typed.
        {"zemu", "/I", "/I8\n/Ia\n/Ie\n/Ij\n/Ip\n/Is\n/Iu\n"},
        {"zemu", "/S0/i", "/S0/i8\n/S0/ia\n/S0/ie\n/S0/ij\n/S0/ip\n/S0/is\n/S0/iu\n"},
        {"zemu", "/u", "/u0\n/u1\n/u3\n/u5\n/u7\n"},
        {"zemu", "/G", "/G0\n/G1\n/G2\n/G3\n/G4\n"},
        {"zemu", "/D", "/D0\n/D1\n/D2\n"},
        {"zemu", "/K", "/K8\n/Ke\n/Kj\n/Ks\n"},
        {"zemu", "/N", "/N0\n/N1\n"},
        {"zemu", "/q", "/q0\n/q1\n"},
        {"zemu", "/r", "/r0\n/r1\n"},
        {"zemu", "/W", "/W0\n/W1\n"},
        {"zemu", "/W1/b", "/W1/b0\n/W1/b1\n"},
        // A whole switch stands as it is; a width is typed by hand.
        {"zemu", "/H", "/H\n"},
        {"zemu", "/I8", "/I8\n"},
        {"zemu", "/C", ""},
        {"zemu", "/C6", ""},
        // File names with "/" between directories, quoted by bash itself.
        {"zemu", "do", "docs\n"},
        {"zemu", "docs/i", "docs/index.htm\n"},
        {"zemu", "my", "my page.htm\n"},
        // A word that begins with "/": a path once its first directory
        // exists, switches when it does not, either before the second "/".
        {"zemu", "/pro", "/proc\n"},
        // A letter with a character that is none of its values is no whole
        // switch to offer, so the path alone completes.
        {"zemu", "/et", "/etc\n"},
        {"zemu", "/IA", "/IA\n"},
        {"zemu", "/proc/sel", "/proc/self\n"},
        {"zemu", "/S0/L", "/S0/L0\n/S0/L1\n"},
        // The long options; after "--" every word is a file name.
        {"zemu", "--h", "--help\n"},
        {"zemu", "--v", "--version\n"},
        {"--", "/S0/", ""},
        // After a redirection, an ordinary path: the shell opens it.
        {"<", "docs/i", "docs/index.htm\n"},
        {">", "do", "docs\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(complete(dir, c), c.expected) << "word: " << c.word;
}

}  // namespace
}  // namespace zemu::test
