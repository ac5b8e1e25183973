// Names as the user types them, in the console code: the name the system
// opens, and the output name of an input.

#include <gtest/gtest.h>

#include <string>

#include "driver/console.h"
#include "driver/paths.h"

namespace zemu {
namespace {

struct NameCase {
    ConsoleCode console;
    std::string input;
    std::string os_name;  // what the system opens
    std::string output;   // the derived output name
};

TEST(Paths, NamesInEachConsoleCode) {
    const std::string ka = "\x95\x5c";  // a Shift_JIS character whose second byte is "\"
    const NameCase cases[] = {
        {CONSOLE_UTF8, "page.htm", "page.htm", "page.txt"},
        {CONSOLE_UTF8, "page", "page", "page.txt"},
        {CONSOLE_UTF8, "a.b.htm", "a.b.htm", "a.b.txt"},
        {CONSOLE_UTF8, "old.d/page", "old.d/page", "old.d/page.txt"},
        {CONSOLE_UTF8, "old.d\\page", "old.d/page", "old.d\\page.txt"},
        {CONSOLE_UTF8, "a.d\\b.e/c", "a.d/b.e/c", "a.d\\b.e/c.txt"},
        {CONSOLE_UTF8, "a.d/b.e\\c", "a.d/b.e/c", "a.d/b.e\\c.txt"},
        {CONSOLE_UTF8, "/home/me/x.htm", "/home/me/x.htm", "/home/me/x.txt"},
        {CONSOLE_UTF8, "ポ.htm", "ポ.htm", "ポ.txt"},
        {CONSOLE_EUC, "\xa5\xdd.htm", "\xa5\xdd.htm", "\xa5\xdd.txt"},
        // In Shift_JIS the last byte of ポ in UTF-8 takes the "." along.
        {CONSOLE_SJIS, "ポ.htm", "ポ.htm", "ポ.htm.txt"},
        {CONSOLE_SJIS, "x.y" + ka, "x.y" + ka, "x.txt"},
        {CONSOLE_SJIS, "d" + ka + "\\x.htm", "d" + ka + "/x.htm", "d" + ka + "\\x.txt"},
        // Outside Shift_JIS every 0x5C is a "\" of its own.
        {CONSOLE_UTF8, "d" + ka + "x.htm", "d\x95/x.htm", "d" + ka + "x.txt"},
    };
    for (const NameCase& c : cases) {
        console_code = c.console;
        OsPath os;
        EXPECT_EQ(std::string(os_path(c.input.c_str(), os)), c.os_name) << c.input;
        char output[PATH_LIMIT + 1];
        ASSERT_TRUE(derive_output_name(c.input.c_str(), output)) << c.input;
        EXPECT_EQ(std::string(output), c.output) << c.input;
    }
    console_code = CONSOLE_UTF8;
}

// A name of 260 characters is taken, one of 261 is not; a cut name of 255
// characters is taken, one of 256 is not.
TEST(Paths, NameLengthLimits) {
    char output[PATH_LIMIT + 1];
    EXPECT_TRUE(derive_output_name((std::string(254, 'n') + ".htmlx").c_str(), output));
    EXPECT_FALSE(derive_output_name((std::string(255, 'n') + ".htmlx").c_str(), output));
    EXPECT_TRUE(derive_output_name((std::string(255, 'n') + ".htm").c_str(), output));
    EXPECT_EQ(std::string(output), std::string(255, 'n') + ".txt");
    EXPECT_FALSE(derive_output_name((std::string(256, 'n') + ".htm").c_str(), output));
}

}  // namespace
}  // namespace zemu
