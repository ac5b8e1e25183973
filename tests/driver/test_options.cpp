// Switches and environment: what each option string and environment gives
// in Options, and which values end the run with the help text. The option
// strings are typed in the console code; the tables below are written in
// Shift_JIS, the code of a Shift_JIS console.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/console.h"
#include "driver/switches.h"
#include "support/run_zemu.h"
#include "support/switch_table.h"

namespace zemu {
namespace {

// Every field, so that a failing case shows all it changed.
std::string describe(const Options& o) {
    // The arrays print up to their first zero byte, so a difference behind a terminator does not
    // show here. A field added to Options has to be added here too, or a case that fails on it
    // prints two equal lines.
    std::ostringstream s;
    // The scoped enums have no stream operator and go through int, so a failing case shows their
    // numbers. The output code is followed by "named" when a switch chose it, because /Ks and the
    // start value give the same code and differ in that flag alone.
    s << "S" << o.strip_spaces << " M" << o.html_only << " T" << o.insert_title << " L" << o.trim_lines
      << " E" << o.strip_eof << " F" << o.final_newline << " U" << o.link_paths << "/" << o.link_breaks
      << "/" << o.link_external_only << " C" << o.line_width << " Q" << o.force_wrap << " G"
      << o.image_replace << "/" << static_cast<int>(o.image_style) << "/[" << o.image_format.data() << "] D"
      << static_cast<int>(o.table_delimiter) << " A" << o.left_align_tables << " I" << o.convert_input << "/"
      << o.input_code << " O" << o.confirm_overwrite << " K" << o.output_code << (o.output_code_named ? " named" : "")
      << " N" << o.crlf_line_ends << " R" << o.readable_layout << " W" << o.write_files << " B" << o.show_progress
      << " dir[" << o.work_dir.data() << "]" << (o.work_dir_named ? " named" : "");
    return s.str();
}

// Runs one environment and one argument list through the two steps, classify_arguments and then
// apply_settings, and returns the outcome. The settings themselves stay in the global options,
// where the caller reads them before the next call starts again from Options{}. The console
// defaults to Shift_JIS because bytes such as \x81 followed by "/" form one character only there.
SwitchOutcome settle(const std::vector<std::string>& env, const std::vector<std::string>& args,
                     ConsoleCode console = CONSOLE_SJIS) {
    // The program name takes the first place, as in a real argv, and is included in the count
    // passed on.
    std::vector<std::string> arg_store{"zemu"};
    arg_store.insert(arg_store.end(), args.begin(), args.end());
    std::vector<std::string> env_store = env;
    std::vector<char*> argv, envp;
    // The pointers lead into the strings' own storage, so both stores must be complete before this
    // line. A string added later could make the vector reallocate and leave the earlier pointers
    // dangling. The same holds for the environment below.
    for (auto& a : arg_store) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_store) envp.push_back(e.data());
    // The environment is passed without a count, so this null pointer is what marks its end. The
    // one in argv is not part of the argument count.
    envp.push_back(nullptr);
    // Both globals are set before the arguments are looked at. Without the fresh Options a switch
    // from the previous case would still be in force, and cases such as "/C40/C0", which expect an
    // earlier value to stay, could pass or fail by accident.
    options = Options{};
    console_code = console;
    Arguments classified;
    classify_arguments(static_cast<int>(arg_store.size()), argv.data(), classified);
    SwitchOutcome outcome = apply_settings(classified, envp.data());
    // Put back to UTF-8 so that a later test does not read its text by this case's console. The
    // options are left as they are, since the caller has yet to check them.
    console_code = CONSOLE_UTF8;
    return outcome;
}

// Gives n bytes that run from a to z and begin again, so that a text cut at the wrong place or
// shifted differs from the expected one. The byte at index 254, the last one kept of a text cut at
// 255, is 254 % 26 = 20, a "u". No "/" occurs, so no switch can begin inside.
std::string letters(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// These constants must stay above SETTINGS_CASES: objects at namespace scope in one source file
// are initialized in the order of their definitions, and the table builds its strings from them.
// They cannot be locals either, since the expect functions use them without a capture.
const std::string LONG_TEXT = letters(300);
// The slash counts, so this is 260 characters, the longest TEMP that is taken; the backslash is
// added to that.
const std::string DIR_260 = "/" + std::string(259, 'd');
// One character too many: such a TEMP is passed over as if it were not set, so a TMP before it
// stays in force, and without one no directory is named.
const std::string DIR_261 = "/" + std::string(260, 'd');

struct SettingsCase {
    const char* name;
    // Entries in the form NAME=value. Their order counts for TEMP and TMP: the later one wins, so
    // TEMP=/a followed by TMP=/b gives "/b\", and the other way round "/a\".
    std::vector<std::string> env;
    // Applied after ZEMU wherever both give a switch: ZEMU=/C40 with the argument /C60 ends at 60.
    std::vector<std::string> args;
    // Changes a default Options into the expected one. It is a plain function pointer, so the
    // lambdas in the table can capture nothing.
    void (*expect)(Options&);
};

// Each case names only the fields that differ from the start values. The widths are read as 16-bit
// numbers: 65576 - 65536 = 40 and -65496 + 65536 = 40, while 65536 becomes 0, which keeps the
// width set before. To show that a switch changed nothing, a case first sets another value, as
// /C40 does before /C-, because a width still at its start value would not show that the earlier
// one was kept.
const std::vector<SettingsCase> SETTINGS_CASES = {
    {"start values", {}, {}, [](Options&) {}},
    {"lower-case letter", {}, {"/c40"}, [](Options& o) { o.line_width = 40; }},
    {"widest width", {}, {"/C255"}, [](Options& o) { o.line_width = 255; }},
    {"zero keeps the width", {}, {"/C40/C0"}, [](Options& o) { o.line_width = 40; }},
    {"bare /C keeps the width", {}, {"/C40/C"}, [](Options& o) { o.line_width = 40; }},
    {"/C without digits keeps the width", {}, {"/C40/Cx"}, [](Options& o) { o.line_width = 40; }},
    {"/C with only a sign keeps the width", {}, {"/C40/C-"}, [](Options& o) { o.line_width = 40; }},
    {"blanks before the number", {}, {"/C  40"}, [](Options& o) { o.line_width = 40; }},
    {"TAB, blank and sign before the number", {}, {"/C\t +40"}, [](Options& o) { o.line_width = 40; }},
    {"no other white space before the number", {}, {"/C40/C\f50/C\v50"}, [](Options& o) { o.line_width = 40; }},
    {"digits end the number", {}, {"/C40x9"}, [](Options& o) { o.line_width = 40; }},
    {"number wraps at 16 bits", {}, {"/C65576"}, [](Options& o) { o.line_width = 40; }},
    {"negative number wraps at 16 bits", {}, {"/C-65496"}, [](Options& o) { o.line_width = 40; }},
    {"65536 reads as zero", {}, {"/C50/C65536"}, [](Options& o) { o.line_width = 50; }},
    {"several switches in one argument", {}, {"/S0/L0/C60"},
     [](Options& o) { o.strip_spaces = 0; o.trim_lines = 0; o.line_width = 60; }},
    {"a slash as value character begins the next switch", {"ZEMU=/S0"}, {"/S/L0"},
     [](Options& o) { o.trim_lines = 0; }},
    {"flags go on for anything but 0", {"ZEMU=/S0/T0/E0"}, {"/S1x/Tx/E"}, [](Options&) {}},
    {"flags off, letters in either case", {}, {"/t0/S0/l0/E0/f0/O0"},
     [](Options& o) {
         o.insert_title = 0; o.strip_spaces = 0; o.trim_lines = 0;
         o.strip_eof = 0; o.final_newline = 0; o.confirm_overwrite = 0;
     }},
    {"flags on", {}, {"/m/Q1/a"}, [](Options& o) { o.html_only = 1; o.force_wrap = 1; o.left_align_tables = 1; }},
    {"/IP takes the input as it stands", {}, {"/IP"}, [](Options& o) { o.input_code = CODE_SJIS; o.convert_input = 0; }},
    {"/Ij after /IP converts again", {}, {"/IP", "/Ij"}, [](Options& o) { o.input_code = CODE_JIS; }},
    {"/Ie", {}, {"/IE"}, [](Options& o) { o.input_code = CODE_EUC; }},
    {"/Iu", {}, {"/iu"}, [](Options& o) { o.input_code = CODE_UNICODE; }},
    {"/I8", {}, {"/I8"}, [](Options& o) { o.input_code = CODE_UTF8; }},
    {"/Is", {}, {"/Is"}, [](Options& o) { o.input_code = CODE_SJIS; }},
    {"/Ia after /Ij decides again", {}, {"/Ij/IA"}, [](Options&) {}},
    {"/U1", {}, {"/U1"}, [](Options& o) { o.link_paths = 1; o.link_external_only = 0; }},
    {"/U3", {}, {"/U3"}, [](Options& o) { o.link_paths = 1; o.link_breaks = 1; o.link_external_only = 0; }},
    {"/U5", {}, {"/u5"}, [](Options& o) { o.link_paths = 1; }},
    {"/U7", {}, {"/U7"}, [](Options& o) { o.link_paths = 1; o.link_breaks = 1; }},
    {"/U0 after /U7 keeps the details", {}, {"/U7/U0"}, [](Options& o) { o.link_breaks = 1; }},
    {"/G1", {}, {"/G1"}, [](Options& o) { o.image_replace = 1; o.image_style = ImageStyle::ENGLISH; }},
    {"/G2", {}, {"/g2"}, [](Options& o) { o.image_replace = 1; }},
    {"/G0 after /G3 keeps the style", {}, {"/G3/G0"}, [](Options& o) { o.image_style = ImageStyle::ALT_TEXT; }},
    {"/G4 text up to the next switch", {}, {"/G4[IMG %s]/D1"},
     [](Options& o) {
         // The text runs from behind the 4 to the next "/", which then begins /D1; the comma as
         // delimiter proves that the search went on there.
         o.image_replace = 1; o.image_style = ImageStyle::USER_FORMAT;
         o.image_format = {"[IMG %s]"}; o.table_delimiter = TableDelimiter::COMMA;
     }},
    {"bare /G4", {}, {"/G4"}, [](Options& o) { o.image_replace = 1; o.image_style = ImageStyle::USER_FORMAT; o.image_format = {}; }},
    {"/G4 right before the next switch", {}, {"/G4/D2"},
     [](Options& o) { o.image_replace = 1; o.image_style = ImageStyle::USER_FORMAT; o.image_format = {}; o.table_delimiter = TableDelimiter::TAB; }},
    {"/G4 text cut at 255 bytes", {}, {"/G4" + LONG_TEXT + "/D1"},
     [](Options& o) {
         o.image_replace = 1; o.image_style = ImageStyle::USER_FORMAT; o.table_delimiter = TableDelimiter::COMMA;
         // string::copy writes no terminator, so the array is zeroed first and the byte behind the
         // copied text ends it.
         o.image_format = {};
         LONG_TEXT.copy(o.image_format.data(), IMAGE_FORMAT_MAX);
     }},
    {"the cut falls inside a two-byte character", {}, {"/G4" + letters(254) + "\x88\x9f/D2"},
     [](Options& o) {
         // 254 letters and the lead byte 0x88 fill the 255 bytes, so its second byte 0x9F is
         // dropped and half a character stays at the end. The TAB shows that /D2 is still found
         // behind the cut.
         o.image_replace = 1; o.image_style = ImageStyle::USER_FORMAT; o.table_delimiter = TableDelimiter::TAB;
         o.image_format = {};
         (letters(254) + "\x88").copy(o.image_format.data(), IMAGE_FORMAT_MAX);
     }},
    {"a second byte 0x2F does not end the /G4 text", {}, {"/G4\x81/D1"},
     [](Options& o) { o.image_replace = 1; o.image_style = ImageStyle::USER_FORMAT; o.image_format = {"\x81/D1"}; }},
    {"quotes in ZEMU stay in the /G4 text", {"ZEMU=/G4\"<%s>\""}, {},
     [](Options& o) { o.image_replace = 1; o.image_style = ImageStyle::USER_FORMAT; o.image_format = {"\"<%s>\""}; }},
    {"text before the first switch", {"ZEMU=abc/S0"}, {}, [](Options& o) { o.strip_spaces = 0; }},
    {"text between switches", {"ZEMU=/C72 /O0"}, {}, [](Options& o) { o.line_width = 72; o.confirm_overwrite = 0; }},
    {"a slash at the end", {"ZEMU=/S0/"}, {}, [](Options& o) { o.strip_spaces = 0; }},
    {"a second byte 0x2F is no switch", {"ZEMU=\x81/T0"}, {}, [](Options&) {}},
    {"arguments that are no option strings", {}, {"abc/S0", "\x95/S0", "-", "--", "/T0"}, [](Options&) {}},
    {"two-byte value character", {"ZEMU=/S0"}, {"/S\x81/L0"}, [](Options&) {}},
    {"arguments override ZEMU", {"ZEMU=/C40"}, {"/C60"}, [](Options& o) { o.line_width = 60; }},
    {"variable names in either case", {"zemu=/C40", "Temp=x"}, {},
     [](Options& o) { o.line_width = 40; o.work_dir_named = 1; o.work_dir = {"x\\"}; }},
    {"ZEMU without a switch", {"ZEMU=C40"}, {"page.htm"}, [](Options&) {}},
    {"TEMP gets a backslash", {"TEMP=C:\\TMP"}, {}, [](Options& o) { o.work_dir_named = 1; o.work_dir = {"C:\\TMP\\"}; }},
    {"TEMP ending in a backslash", {"TEMP=C:\\TMP\\"}, {}, [](Options& o) { o.work_dir_named = 1; o.work_dir = {"C:\\TMP\\"}; }},
    {"TEMP ending in a two-byte character with 0x5C", {"TEMP=C:\\\x95\\"}, {},
     [](Options& o) { o.work_dir_named = 1; o.work_dir = {"C:\\\x95\\\\"}; }},
    {"empty TEMP", {"TEMP="}, {}, [](Options& o) { o.work_dir_named = 1; o.work_dir = {"\\"}; }},
    {"TMP alone", {"TMP=/var/tmp"}, {}, [](Options& o) { o.work_dir_named = 1; o.work_dir = {"/var/tmp\\"}; }},
    {"TMP later than TEMP", {"TEMP=/a", "PATH=/bin", "TMP=/b"}, {}, [](Options& o) { o.work_dir_named = 1; o.work_dir = {"/b\\"}; }},
    {"TEMP later than TMP", {"TMP=/b", "TEMP=/a"}, {}, [](Options& o) { o.work_dir_named = 1; o.work_dir = {"/a\\"}; }},
    {"other names that begin alike", {"TMPDIR=/x", "TEMPX=/y", "ZEMUX=/C40"}, {}, [](Options&) {}},
    {"TEMP of 260 characters", {"TEMP=" + DIR_260}, {},
     [](Options& o) { o.work_dir_named = 1; (DIR_260 + "\\").copy(o.work_dir.data(), WORK_DIR_MAX); }},
    {"TEMP of 261 characters", {"TMP=/b", "TEMP=" + DIR_261}, {}, [](Options& o) { o.work_dir_named = 1; o.work_dir = {"/b\\"}; }},
    {"TEMP of 261 characters alone names no directory", {"TEMP=" + DIR_261}, {}, [](Options&) {}},
    {"narrowest width", {}, {"/C1"}, [](Options& o) { o.line_width = 1; }},
    {"one sign only", {}, {"/C40/C+-5"}, [](Options& o) { o.line_width = 40; }},
    {"no blank after the sign", {}, {"/C40/C- 5"}, [](Options& o) { o.line_width = 40; }},
    {"search after a cut /G4 text goes on by characters", {}, {"/G4" + letters(254) + "\x81/S0"},
     [](Options& o) {
         // Here 0x81 is byte 255 and the "/" after it is its second byte, so the pair lies across
         // the cut. A search that began afresh at byte 256 would take that "/" for a switch and
         // clear strip_spaces; the expected value leaves it alone.
         o.image_replace = 1; o.image_style = ImageStyle::USER_FORMAT;
         o.image_format = {};
         (letters(254) + "\x81").copy(o.image_format.data(), IMAGE_FORMAT_MAX);
     }},
    {"output codes in either case", {}, {"/Ke"}, [](Options& o) { o.output_code = CODE_EUC; o.output_code_named = true; }},
    {"/KJ", {}, {"/KJ"}, [](Options& o) { o.output_code = CODE_JIS; o.output_code_named = true; }},
    {"/k8 after ZEMU=/Ke", {"ZEMU=/Ke"}, {"/k8"}, [](Options& o) { o.output_code = CODE_UTF8; o.output_code_named = true; }},
    // Shift_JIS named is not Shift_JIS by default: a terminal gets it too.
    {"/KS after /Ke", {}, {"/Ke/KS"}, [](Options& o) { o.output_code_named = true; }},
    {"/Ks from ZEMU", {"ZEMU=/Ks"}, {}, [](Options& o) { o.output_code_named = true; }},
    {"/W1 and /B0", {}, {"/W1/B0"}, [](Options& o) { o.write_files = true; o.show_progress = false; }},
    {"/W and /b0 in ZEMU, /w0 and /B after", {"ZEMU=/W/b0"}, {"/w0", "/B"}, [](Options&) {}},
    {"only 0 turns /W and /B off", {"ZEMU=/B0"}, {"/Wx/Bx"}, [](Options& o) { o.write_files = true; }},
    {"/N0 writes LF alone", {}, {"/N0"}, [](Options& o) { o.crlf_line_ends = 0; }},
    {"only 0 turns CR off", {"ZEMU=/N0"}, {"/Nx"}, [](Options&) {}},
    {"/R1 in ZEMU", {"ZEMU=/R1"}, {}, [](Options& o) { o.readable_layout = true; }},
    {"/r turns the readable layout on", {}, {"/S0/r"}, [](Options& o) { o.strip_spaces = false; o.readable_layout = true; }},
    {"/R0 after ZEMU=/R1", {"ZEMU=/R1"}, {"/R0"}, [](Options&) {}},
    {"only 0 turns the readable layout off", {"ZEMU=/R0"}, {"/Rx"}, [](Options& o) { o.readable_layout = true; }},
    {"ZEMU /G4 text ends at its next switch", {"ZEMU=/G4<%s>/A1"}, {"/G2"},
     [](Options& o) { o.image_replace = 1; o.image_style = ImageStyle::JAPANESE; o.image_format = {"<%s>"}; o.left_align_tables = 1; }},
};

TEST(OptionStrings, SettingsFromEnvironmentAndArguments) {
    test::run_switch_table(SETTINGS_CASES, [](const SettingsCase& c) {
        EXPECT_EQ(settle(c.env, c.args), SwitchOutcome::APPLIED) << c.name;
        // Starting from the defaults makes a field that a case does not mention part of the check:
        // if a switch changes it by mistake, the comparison fails.
        Options expected{};
        c.expect(expected);
        EXPECT_TRUE(options == expected) << c.name << "\n   got " << describe(options)
                                         << "\n  want " << describe(expected);
    });
    // options is global, so the last case's settings would otherwise reach the tests that run
    // after this one.
    options = Options{};
}

struct EndCase {
    std::vector<std::string> env;
    std::vector<std::string> args;
    SwitchOutcome outcome;
};

// The first switch that ends the run decides, with ZEMU read before the arguments. "/Hx/G9" gives
// help although /G9 is a bad value, and "/G9/H" is refused; likewise ZEMU=/H wins over an argument
// /G9, and ZEMU=/C256 over /H.
TEST(OptionStrings, HelpAndRefusedValues) {
    const SwitchOutcome R = SwitchOutcome::REFUSED, H = SwitchOutcome::HELP;
    // The refused widths are tested after the wrap to 16 bits: -65280 + 65536 = 256, one more than
    // the widest width. In "/C0/C300" the zero is passed over and the 300 is refused.
    const std::vector<EndCase> cases = {
        {{}, {"/I"}, R},      {{}, {"/Iq"}, R},     {{}, {"/G"}, R},     {{}, {"/G5"}, R},
        {{}, {"/D3"}, R},     {{}, {"/D"}, R},      {{}, {"/U2"}, R},    {{}, {"/U4"}, R},
        {{}, {"/U6"}, R},     {{}, {"/U8"}, R},     {{}, {"/U"}, R},     {{}, {"/C256"}, R},
        {{}, {"/C-1"}, R},    {{}, {"/C65535"}, R}, {{}, {"/I/S0"}, R},  {{}, {"/S0/G9"}, R},
        {{}, {"/G9/H"}, R},   {{}, {"/C40", "/d9"}, R},
        {{}, {"/H"}, H},      {{}, {"/h"}, H},      {{}, {"/Hx/G9"}, H}, {{}, {"page.htm", "/S0/H"}, H},
        {{"ZEMU=/H"}, {}, H}, {{"ZEMU=/H"}, {"/G9"}, H}, {{"ZEMU=/C256"}, {"/H"}, R},
        {{}, {"/K"}, R},      {{}, {"/Ku"}, R},     {{}, {"/Ka"}, R},    {{}, {"/K/S0"}, R},
        {{}, {"/G\x82\xa0"}, R}, {{}, {"/U\x81"}, R}, {{}, {"/C-65280"}, R}, {{}, {"/C0/C300"}, R},
        // A letter that is no switch is refused like a bad value.
        {{}, {"/X1"}, R},     {{}, {"/X40"}, R},    {{}, {"/S0/Z"}, R},  {{"ZEMU=//S0"}, {}, R},
        {{}, {"/\x81S0"}, R}, {{"ZEMU=/C40 /x"}, {}, R},
        // --help and -h stand for /H where they stand.
        {{}, {"--help"}, H},  {{}, {"-h"}, H},      {{}, {"--help", "/G9"}, H}, {{}, {"/G9", "-h"}, R},
        {{"ZEMU=/G9"}, {"--help"}, R}, {{}, {"--", "--help"}, SwitchOutcome::APPLIED},
    };
    // Only the outcome is compared; what a run that ends here leaves in options is not part of the
    // check.
    test::run_switch_table(cases, [](const EndCase& c) { EXPECT_EQ(settle(c.env, c.args), c.outcome); });
    options = Options{};
}

// Texts typed in a UTF-8 or EUC-JP console: "/" is searched by their
// characters, and the /G4 text goes into Options in Shift_JIS, cut at 255
// bytes of Shift_JIS.
TEST(OptionStrings, TypedInTheConsoleCode) {
    // Long enough to tell the order of cutting and converting apart. Cut after the conversion, 255
    // bytes hold 127 characters and the first byte of the next; cut before it, 255 bytes of UTF-8
    // would hold 85 characters, just 170 bytes in Shift_JIS.
    const std::string many_a = [] {
        std::string s;
        for (int i = 0; i < 200; ++i) s += "あ";  // 600 bytes, 400 in Shift_JIS
        return s;
    }();
    struct Case {
        const char* name;
        ConsoleCode console;
        std::string zemu;          // the value of ZEMU, in the console code
        std::string image_format;  // in Shift_JIS
        // The switch behind the text sets this, so it shows whether the "/" was recognized after
        // the last character, whole or broken. An incomplete sequence such as E3 83 becomes a
        // single "?" and does not swallow the slash.
        TableDelimiter table_delimiter;
    } cases[] = {
        {"UTF-8 text", CONSOLE_UTF8, "/G4[図:%s]/D1", test::sjis("[図:%s]"), TableDelimiter::COMMA},
        // The last byte of ポ (E3 83 9D) would lead a Shift_JIS pair with "/".
        {"UTF-8 byte before the slash", CONSOLE_UTF8, "/G4ポ/D2", test::sjis("ポ"), TableDelimiter::TAB},
        {"EUC-JP text", CONSOLE_EUC, "/G4\xa1\xda\xbf\xde\xa1\xdb%s/D1", test::sjis("【図】%s"), TableDelimiter::COMMA},
        {"EUC-JP half-width katakana", CONSOLE_EUC, "/G4\x8e\xb6/D1", test::sjis("ｶ"), TableDelimiter::COMMA},
        {"cut after the conversion", CONSOLE_UTF8, "/G4" + many_a + "/D1",
         test::sjis(many_a).substr(0, IMAGE_FORMAT_MAX), TableDelimiter::COMMA},
        {"a character cut off by the slash", CONSOLE_UTF8, "/G4x\xe3\x83/D2", "x?", TableDelimiter::TAB},
        {"a broken sequence before text", CONSOLE_UTF8, "/G4\xe3<%s>/D2", "?<%s>", TableDelimiter::TAB},
    };
    // Each text is given twice, first in ZEMU and then as an argument, and must come out the same.
    // settle starts from fresh options, so the second check cannot pass on what the first run
    // left.
    for (const Case& c : cases) {
        EXPECT_EQ(settle({"ZEMU=" + c.zemu}, {}, c.console), SwitchOutcome::APPLIED) << c.name;
        EXPECT_EQ(std::string(options.image_format.data()), c.image_format) << c.name;
        EXPECT_EQ(options.table_delimiter, c.table_delimiter) << c.name;
        // The same typed on the command line.
        EXPECT_EQ(settle({}, {c.zemu}, c.console), SwitchOutcome::APPLIED) << c.name;
        EXPECT_EQ(std::string(options.image_format.data()), c.image_format) << c.name;
    }
    // In UTF-8 every 0x5C is a "\" of its own: no second one is appended.
    EXPECT_EQ(settle({"TEMP=x\x95\\"}, {}, CONSOLE_UTF8), SwitchOutcome::APPLIED);
    // In Shift_JIS the bytes 95 5C are one character, and the table above expects a backslash to
    // be added after them. Here the 5C already ends the directory name.
    EXPECT_EQ(std::string(options.work_dir.data()), "x\x95\\");
    options = Options{};
}

// The codeset is what stands between "." and "@". Upper and lower case, "-" and "_" make no
// difference, so "Shift_JIS" and "shift-jis" agree, but the whole name has to match: "sjisx" and
// "euc" do not. A "." behind the "@" belongs to the modifier and names no codeset. Whatever is not
// recognized, the empty string included, counts as UTF-8.
TEST(ConsoleCode, ChosenByTheLocalesCodeset) {
    const std::pair<const char*, ConsoleCode> cases[] = {
        {"ja_JP.SJIS", CONSOLE_SJIS},     {"ja_JP.sjis", CONSOLE_SJIS},      {"ja_JP.Shift_JIS", CONSOLE_SJIS},
        {"ja_JP.shift-jis", CONSOLE_SJIS}, {"ja_JP.CP932", CONSOLE_SJIS},    {"ja_JP.Windows-31J", CONSOLE_SJIS},
        {"ja_JP.PCK", CONSOLE_SJIS},      {"ja_JP.SJIS@mod", CONSOLE_SJIS},  {"ja_JP.eucJP", CONSOLE_EUC},
        {"ja_JP.EUC-JP", CONSOLE_EUC},    {"ja_JP.ujis", CONSOLE_EUC},       {"ja_JP.UTF-8", CONSOLE_UTF8},
        {"C.UTF-8", CONSOLE_UTF8},        {"C", CONSOLE_UTF8},               {"POSIX", CONSOLE_UTF8},
        {"ja_JP", CONSOLE_UTF8},          {"ja_JP@x.sjis", CONSOLE_UTF8},    {"ja_JP.sjisx", CONSOLE_UTF8},
        {"ja_JP.", CONSOLE_UTF8},         {"ja_JP.euc", CONSOLE_UTF8},       {"", CONSOLE_UTF8},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(console_code_of(locale), code) << locale;
}

}  // namespace
}  // namespace zemu
