// The installed tree: `cmake --install` puts the program, its manual page,
// the bash completion and the copyright file under a prefix; the installed
// program is stripped and converts a page on its own, away from the build
// directory.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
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

// The section names of a 64-bit ELF file; empty when it is none or is cut short.
std::set<std::string> elf_sections(const std::string& path) {
    const std::string bytes = read_file(path);
    std::set<std::string> names;
    Elf64_Ehdr eh;
    if (bytes.size() < sizeof eh || bytes.compare(0, SELFMAG, ELFMAG) != 0 || bytes[EI_CLASS] != ELFCLASS64)
        return names;
    std::memcpy(&eh, bytes.data(), sizeof eh);
    auto header = [&](size_t i, Elf64_Shdr& sh) {
        const size_t at = eh.e_shoff + i * sizeof sh;
        if (at > bytes.size() || bytes.size() - at < sizeof sh) return false;
        std::memcpy(&sh, bytes.data() + at, sizeof sh);
        return true;
    };
    Elf64_Shdr strtab;
    if (!header(eh.e_shstrndx, strtab) || strtab.sh_offset > bytes.size()) return names;
    for (size_t i = 0; i < eh.e_shnum; i++) {
        Elf64_Shdr sh;
        if (!header(i, sh) || strtab.sh_offset + sh.sh_name >= bytes.size()) return {};
        names.insert(bytes.c_str() + strtab.sh_offset + sh.sh_name);
    }
    return names;
}

TEST(Install, InstalledProgramIsStrippedAndConvertsAPage) {
    TempDir dir;
    const std::string build_dir = std::filesystem::path(ZEMU_BINARY).parent_path();
    const std::string prefix = dir.file("prefix");

    // DESTDIR from the caller's environment would move the whole tree.
    const std::string install = "env -u DESTDIR " + shell_quoted(ZEMU_CMAKE_COMMAND) +
                                " --install " + shell_quoted(build_dir) + " --prefix " +
                                shell_quoted(prefix) + " > " + shell_quoted(dir.file("install.log")) +
                                " 2>&1";
    ASSERT_EQ(exit_status(std::system(install.c_str())), 0) << read_file(dir.file("install.log"));
    EXPECT_TRUE(file_exists(prefix + "/share/man/man1/zemu.1.gz"));
    EXPECT_TRUE(file_exists(prefix + "/share/bash-completion/completions/zemu"));
    EXPECT_TRUE(file_exists(prefix + "/share/doc/zemu/copyright"));
    EXPECT_TRUE(file_exists(prefix + "/share/doc/zemu/changelog.gz"));
    ASSERT_TRUE(file_exists(prefix + "/bin/zemu"));

    // The build keeps its symbols; the installed copy has none, nor debug
    // information or the compiler's notes.
    EXPECT_TRUE(elf_sections(ZEMU_BINARY).count(".symtab"));
    const std::set<std::string> installed = elf_sections(prefix + "/bin/zemu");
    EXPECT_TRUE(installed.count(".text"));
    for (const std::string& name : installed)
        EXPECT_TRUE(name != ".symtab" && name != ".comment" && name.rfind(".debug", 0) != 0) << name;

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
