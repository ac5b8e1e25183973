// How a named output takes the place of its name: through symbolic links
// to their target, with the old file's permission bits, and in place where
// the name is no regular file.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/run_zemu.h"

namespace zemu {
namespace {

using namespace test;

std::string page() { return sjis("日本語の文書です。\n"); }
std::string page_text() { return sjis("日本語の文書です。\r\n"); }

class OutputFile : public InTempDir {
protected:
    void convert_page() {
        write_file(dir.file("page.htm"), page());
        RunResult r = run_zemu(job({"/O0", "page.htm"}));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    unsigned mode_of(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
    }
    std::string link_text(const std::string& path) {
        char text[4096];
        ssize_t n = readlink(path.c_str(), text, sizeof text);
        return n < 0 ? "" : std::string(text, static_cast<size_t>(n));
    }
};

// The links stay links; the file at the end of the chain gets the text.
TEST_F(OutputFile, LinksKeepTheirPlace) {
    std::filesystem::create_directory(dir.file("real"));
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, text
        std::string end;       // the file that gets the text
        bool end_exists;
    } cases[] = {
        {"a chain of relative links", {{"page.txt", "hop"}, {"hop", "real/target.txt"}}, "real/target.txt", true},
        {"a link from another directory", {{"page.txt", "real/hop"}, {"real/hop", "target.txt"}},
         "real/target.txt", true},
        {"an absolute link", {{"page.txt", dir.file("real/target.txt")}}, "real/target.txt", true},
        {"a link to nothing yet", {{"page.txt", "real/new.txt"}}, "real/new.txt", false},
    };
    for (const Case& c : cases) {
        if (c.end_exists) write_file(dir.file(c.end), "old");
        for (const auto& [name, text] : c.links) ASSERT_EQ(symlink(text.c_str(), dir.file(name).c_str()), 0);
        convert_page();
        for (const auto& [name, text] : c.links) EXPECT_EQ(link_text(dir.file(name)), text) << c.what;
        EXPECT_EQ(read_file(dir.file(c.end)), page_text()) << c.what;
        std::vector<std::string> in_real;
        for (const auto& e : std::filesystem::directory_iterator(dir.file("real")))
            in_real.push_back(e.path().filename().string());
        std::sort(in_real.begin(), in_real.end());
        std::vector<std::string> expected = {std::filesystem::path(c.end).filename().string()};
        if (c.links.size() > 1 && c.links[0].second == "real/hop") expected.insert(expected.begin(), "hop");
        EXPECT_EQ(in_real, expected) << c.what;
        for (const auto& [name, text] : c.links) unlink(dir.file(name).c_str());
        unlink(dir.file(c.end).c_str());
    }
}

// The old file's permission bits carry over, but never a set-user-ID bit;
// a new file gets the usual bits less the umask.
TEST_F(OutputFile, PermissionBits) {
    for (unsigned old_mode : {0604u, 0640u, 04755u}) {
        write_file(dir.file("page.txt"), "old");
        chmod(dir.file("page.txt").c_str(), old_mode);
        convert_page();
        EXPECT_EQ(mode_of(dir.file("page.txt")), old_mode & 0777) << std::oct << old_mode;
        EXPECT_EQ(read_file(dir.file("page.txt")), page_text());
        unlink(dir.file("page.txt").c_str());
    }
    mode_t mask = umask(0);
    umask(mask);
    convert_page();
    EXPECT_EQ(mode_of(dir.file("page.txt")), 0666u & ~mask);
}

// Root replacing another user's file leaves it that user's.
TEST_F(OutputFile, OwnerStays) {
    if (geteuid() != 0) GTEST_SKIP() << "only root gives files to others";
    write_file(dir.file("page.txt"), "old");
    ASSERT_EQ(chown(dir.file("page.txt").c_str(), 65534, 65534), 0);
    chmod(dir.file("page.txt").c_str(), 0664);
    convert_page();
    struct stat st;
    ASSERT_EQ(stat(dir.file("page.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(read_file(dir.file("page.txt")), page_text());
}

// A FIFO is written where it is: the reader gets the text, the FIFO stays.
TEST_F(OutputFile, AFifoIsWrittenWhereItIs) {
    ASSERT_EQ(mkfifo(dir.file("page.txt").c_str(), 0644), 0);
    int reader = open(dir.file("page.txt").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    convert_page();
    char buf[256];
    ssize_t n = read(reader, buf, sizeof buf);
    close(reader);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), page_text());
    struct stat st;
    ASSERT_EQ(lstat(dir.file("page.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A name that may not be written fails where the output is created, with
// the reason, leaves no work file, and the old file stays.
TEST_F(OutputFile, OutputsThatMayNotBeWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes whatever the modes say";
    write_file(dir.file("page.htm"), page());
    write_file(dir.file("page.txt"), "old");
    chmod(dir.file("page.txt").c_str(), 0444);
    std::filesystem::create_directory(dir.file("shut"));
    write_file(dir.file("shut/page.htm"), page());
    chmod(dir.file("shut").c_str(), 0555);
    for (const char* name : {"page.htm", "shut\\page.htm"}) {
        RunResult r = run_zemu(job({"/O0", name}));
        std::string out = std::string(name).substr(0, std::string(name).size() - 3) + "txt";
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.err.find("error : file not open -> " + out + " (Permission denied)\n"), std::string::npos)
            << r.err;
        EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$1")));
        EXPECT_FALSE(file_exists(dir.file("ZMU_TEMP.$$2")));
    }
    EXPECT_EQ(read_file(dir.file("page.txt")), "old");
}

}  // namespace
}  // namespace zemu
