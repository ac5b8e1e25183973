// The program itself on a page of tables under /R1: the grid in the text,
// from a UTF-8 page into UTF-8 output and into a file, and the rows kept.

#include <gtest/gtest.h>

#include <string>

#include "support/run_zemu.h"

namespace zemu {
namespace {

using test::In;
using test::Out;

class TableGridRun : public test::InTempDir {};

const std::string PAGE =
    "<html><head><meta charset=\"utf-8\"><title>t</title></head><body>\n"
    "<p>パッケージの一覧</p>\n"
    "<table border=\"1\">\n"
    "  <tr><th>名前</th><th>サイズ</th><th>説明</th></tr>\n"
    "  <tr><td>dpkg</td><td>12 KB</td><td>低水準のツール</td></tr>\n"
    "  <tr><td>apt</td><td>1.5 MB</td><td>高水準</td></tr>\n"
    "</table>\n"
    "<table><tr><td>a<br>b</td><td>c</td></tr></table>\n"
    "</body></html>\n";

TEST_F(TableGridRun, PageThroughThePipeAndIntoAFile) {
    const std::string expected =
        "TITLE : t\r\n"
        "\r\n"
        "パッケージの一覧\r\n"
        "\r\n"
        "名前  サイズ  説明\r\n"
        "dpkg  12 KB   低水準のツール\r\n"
        "apt   1.5 MB  高水準\r\n"
        "a\r\n"
        "b c\r\n";
    test::RunSpec s = job({"/R1", "/K8"});
    s.env.push_back("TEMP=" + dir.path + "/");
    s.in = In::PIPE;
    s.input = PAGE;
    s.out = Out::PIPE;
    test::RunResult r = test::run_zemu(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);

    // The same from ZEMU, into page.txt.
    test::write_file(dir.file("page.htm"), PAGE);
    test::RunSpec f = job({"/K8", "page.htm"});
    f.env.push_back("ZEMU=/R1");
    f.in = In::PTY;
    f.out = Out::PTY;
    test::RunResult rf = test::run_zemu(f);
    EXPECT_EQ(rf.status, 0) << rf.err;
    EXPECT_EQ(test::read_file(dir.file("page.txt")), expected);
}

// /R0 and /R1 /D1 keep the rows.
TEST_F(TableGridRun, OtherSwitchesKeepTheRows) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const std::string table = "<table><tr><td>dpkg<td>12 KB<tr><td>apt<td>1.5 MB</table>";
    for (const Case& c : {Case{{"/R0"}, "\r\ndpkg 12 KB\r\napt 1.5 MB\r\n"}, Case{{"/R1", "/D1"}, "dpkg,12 KB\r\napt,1.5 MB\r\n"},
                          Case{{"/R1"}, "dpkg  12 KB\r\napt   1.5 MB\r\n"}}) {
        test::RunSpec s = job(c.args);
        s.in = In::PIPE;
        s.input = table;
        s.out = Out::PIPE;
        test::RunResult r = test::run_zemu(s);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.expected) << c.args[0];
    }
}

}  // namespace
}  // namespace zemu
