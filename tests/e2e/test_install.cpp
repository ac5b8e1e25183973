// The installed tree: `cmake --install` puts the program and its manual page
// under a prefix, and the installed program converts a page on its own,
// away from the build directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_zemu.h"

#ifndef ZEMU_CMAKE_COMMAND
#define ZEMU_CMAKE_COMMAND "cmake"
#endif

namespace zemu::test {
namespace {

// The paths used here come from mkdtemp and the build, and hold no quote.
std::string shell_quoted(const std::string& path) { return "'" + path + "'"; }

int exit_status(int system_result) {
    return WIFEXITED(system_result) ? WEXITSTATUS(system_result) : -1;
}

TEST(Install, InstalledProgramConvertsAPageAndTheManualPageIsThere) {
    TempDir dir;
    const std::string build_dir = std::filesystem::path(ZEMU_BINARY).parent_path();
    const std::string prefix = dir.file("prefix");

    // DESTDIR from the caller's environment would move the whole tree.
    const std::string install = "env -u DESTDIR " + shell_quoted(ZEMU_CMAKE_COMMAND) +
                                " --install " + shell_quoted(build_dir) + " --prefix " +
                                shell_quoted(prefix) + " > " + shell_quoted(dir.file("install.log")) +
                                " 2>&1";
    ASSERT_EQ(exit_status(std::system(install.c_str())), 0) << read_file(dir.file("install.log"));
    EXPECT_TRUE(file_exists(prefix + "/share/man/man1/zemu.1"));
    ASSERT_TRUE(file_exists(prefix + "/bin/zemu"));

    // A filter run with a clean environment, so that no ZEMU switches of the
    // caller apply, and with the work files in the test's own directory.
    write_file(dir.file("page.htm"), sjis("見本 &amp; テキスト"));
    const std::string run = "cd " + shell_quoted(dir.path) + " && env -i TEMP=" + shell_quoted(dir.path) +
                            " " + shell_quoted(prefix + "/bin/zemu") +
                            " < page.htm > page.txt 2> err.txt";
    EXPECT_EQ(exit_status(std::system(run.c_str())), 0) << read_file(dir.file("err.txt"));
    EXPECT_EQ(read_file(dir.file("page.txt")), sjis("見本 & テキスト\r\n"));
    EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$1")));
    EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$2")));
}

}  // namespace
}  // namespace zemu::test
