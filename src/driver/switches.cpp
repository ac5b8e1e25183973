#include "driver/switches.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "codes/kept_char.h"
#include "codes/to_sjis.h"
#include "driver/console.h"
#include "driver/usage.h"
#include "shared/read_int16.h"
#include "shared/sjis.h"

namespace zemu {

Options options;

namespace {

constexpr int16_t WIDTH_MIN = 1;
constexpr int16_t WIDTH_MAX = LINE_WIDTH_MAX;


// Flag switches: only "0" turns them off; any other character, the end of
// the string or the "/" of the next switch turns them on.
bool flag_value(char value) { return value != '0'; }

// 0 leaves the width as it is; anything else must be a usable width. The
// number may follow blanks and TABs, but no other white space.
bool set_line_width(const char* value) {
    int16_t n = read_int16(value, LeadingSpace::BLANK_AND_TAB);
    if (n == 0) return true;
    if (n < WIDTH_MIN || n > WIDTH_MAX) return false;
    options.line_width = n;
    return true;
}

bool set_input_code(char value) {
    CodeKind code;
    switch (value) {
    case 'a': case 'A': code = CODE_AUTO; break;
    case 'j': case 'J': code = CODE_JIS; break;
    case 's': case 'S': code = CODE_SJIS; break;
    case 'e': case 'E': code = CODE_EUC; break;
    case 'u': case 'U': code = CODE_UNICODE; break;
    case '8': code = CODE_UTF8; break;
    case 'p': case 'P':
        // Taken as Shift_JIS as it stands, without any conversion.
        options.input_code = CODE_SJIS;
        options.convert_input = false;
        return true;
    default: return false;
    }
    options.input_code = code;
    options.convert_input = true;
    return true;
}

// The output code: Shift_JIS as laid out, or one of the codes it can be
// written in.
bool set_output_code(char value) {
    switch (value) {
    case 's': case 'S': options.output_code = CODE_SJIS; break;
    case 'e': case 'E': options.output_code = CODE_EUC; break;
    case 'j': case 'J': options.output_code = CODE_JIS; break;
    case '8': options.output_code = CODE_UTF8; break;
    default: return false;
    }
    options.output_code_named = true;
    return true;
}

// /G0 to /G3; /G4 with its text is handled by take_image_format.
bool set_image_replace(char value) {
    if (value == '0') {
        options.image_replace = false;
        return true;
    }
    if (value < '1' || value > '3') return false;
    options.image_replace = true;
    options.image_style = static_cast<ImageStyle>(value - '1');
    return true;
}

static_assert(IMAGE_FORMAT_SIZE >= codes::KEPT_GROWTH * IMAGE_FORMAT_MAX + 1, "room for a kept /G4 text");

// The /G4 text as typed, while the settings are read: converted again once
// they all stand, since a /K8 after it decides how.
std::string_view typed_format;

// Its first bytes, kept for the run: all that can reach image_format under
// UTF-8 output, where every character counts one byte for at most three
// typed (a half-width katakana, three bytes in UTF-8, counts one).
constexpr size_t TYPED_FORMAT_KEPT = 3 * IMAGE_FORMAT_MAX + 3;
std::array<char, TYPED_FORMAT_KEPT> typed_copy;
size_t typed_copy_len = 0;
bool image_format_typed = false;

// The /G4 text into image_format, for the output code as it stands: only
// the first IMAGE_FORMAT_MAX bytes of the conversion fit, the rest is
// passed over. Under UTF-8 output the text keeps its characters, and a
// character that would not fit whole is passed over with the rest.
void convert_image_format(std::string_view typed) {
    options.image_format.fill('\0');  // nothing of an earlier text stays behind the new one
    char* out = options.image_format.data();
    size_t n = codes::keeps_characters() ? codes::text_to_sjis_kept(console_code_kind(), typed, out, IMAGE_FORMAT_MAX)
                                         : codes::text_to_sjis(console_code_kind(), typed, out, IMAGE_FORMAT_MAX);
    options.image_format[n] = '\0';
}

// The /G4 text runs to the next "/" or the end of the string. It is typed
// in the console code and goes into the output, so it is converted to
// Shift_JIS like any input text. Returns where the text ended, which is
// where the search for the next switch goes on.
const char* take_image_format(const char* p) {
    options.image_replace = true;
    options.image_style = ImageStyle::USER_FORMAT;
    options.image_format.fill('\0');  // nothing of an earlier text stays behind the new one
    const char* end = console_find(p, '/');
    if (!end) end = p + std::strlen(p);
    typed_format = {p, static_cast<size_t>(end - p)};
    typed_copy_len = std::min(typed_format.size(), TYPED_FORMAT_KEPT);
    std::memcpy(typed_copy.data(), p, typed_copy_len);
    image_format_typed = true;
    convert_image_format(typed_format);
    return end;
}

bool set_table_delimiter(char value) {
    if (value < '0' || value > '2') return false;
    options.table_delimiter = static_cast<TableDelimiter>(value - '0');
    return true;
}

// /U: 1 turns link targets on, +2 puts them on lines of their own, +4
// keeps only external ones; 0 turns them off and leaves the rest alone.
bool set_link_paths(char value) {
    switch (value) {
    case '0': options.link_paths = false; return true;
    case '1': case '3': case '5': case '7': break;
    default: return false;
    }
    int bits = value - '0';
    options.link_paths = true;
    options.link_breaks = (bits & 2) != 0;
    options.link_external_only = (bits & 4) != 0;
    return true;
}

// The value of an environment entry that begins with name ("ZEMU=",
// "TEMP=", "TMP="), letters compared in either case; nullptr otherwise.
const char* env_value(const char* entry, std::string_view name) {
    return starts_folded(entry, name) ? entry + name.size() : nullptr;
}

// The work-file directory always ends in "\", so that the work-file name
// can simply follow it; a value that would not fit is passed over. The
// value is typed in the console code: in Shift_JIS a final 0x5C that is the
// second byte of a two-byte character is no separator, so "\" is appended
// after it too.
void set_work_dir(const char* value) {
    size_t len = std::strlen(value);
    if (len > PATH_LIMIT) return;
    options.work_dir.fill('\0');  // nothing of an earlier value stays behind the new one
    std::memcpy(options.work_dir.data(), value, len);
    const char* sep = console_find_last(value, '\\');
    if (!sep || sep != value + len - 1) options.work_dir[len++] = '\\';
    options.work_dir[len] = '\0';
    options.work_dir_named = true;
}

// The longest argument or environment entry the system passes to a
// program, its zero included: no switch as written is longer.
constexpr size_t SWITCH_TEXT_MAX = 128 * 1024;

// The refused switch as the user wrote it, from its "/" up to the next
// "/", blank or the end of its option string.
char refused_switch[SWITCH_TEXT_MAX];

void note_refused(const char* slash) {
    const char* end = console_find(slash + 1, '/');
    if (!end) end = slash + std::strlen(slash);
    size_t n = 0;
    for (const char* p = slash; p < end && *p != ' ' && *p != '\t' && n + 1 < sizeof refused_switch; ++p)
        refused_switch[n++] = *p;
    refused_switch[n] = '\0';
}

// Help asked for is an answer, on standard output; a refused value is an
// error, named on its line before the help text on standard error, so
// that an output redirected to a file does not take it for converted text.
void act_on(SwitchOutcome outcome) {
    if (outcome == SwitchOutcome::APPLIED) return;
    if (outcome == SwitchOutcome::HELP) {
        print_usage(stdout);
        finish(0);
    }
    console_print(stderr, "error : bad switch -> %s\n", refused_switch);
    print_usage(stderr);
    finish(1);
}

// The value the last /B of an option string gives, or shown when it has
// none. Every "/" of an option string begins a switch (a value character
// that is "/" begins the next one, a /G4 text ends at one), so the /B
// switches are found without applying the others, also past a switch
// that ends the run.
bool last_progress_switch(const char* text, bool shown) {
    for (const char* slash = console_find(text, '/'); slash && slash[1]; slash = console_find(slash + 1, '/'))
        if (fold_case(slash[1]) == 'b') shown = flag_value(slash[2]);
    return shown;
}

}  // namespace

// Each switch is "/", a letter and a value character. The search for the
// next "/" goes on from the letter, so a value character that is itself
// "/" (as in /S/L0) begins the next switch. The text is typed in the
// console code and searched by its characters.
SwitchOutcome apply_switches(const char* text) {
    for (const char* slash = console_find(text, '/'); slash;) {
        const char* letter = slash + 1;
        if (*letter == '\0') break;
        const char* resume = letter;
        char value = letter[1];
        bool accepted = true;
        switch (fold_case(*letter)) {
        case 'h': return SwitchOutcome::HELP;
        case 't': options.insert_title = flag_value(value); break;
        case 'c': accepted = set_line_width(letter + 1); break;
        case 'i': accepted = set_input_code(value); break;
        case 's': options.strip_spaces = flag_value(value); break;
        case 'l': options.trim_lines = flag_value(value); break;
        case 'm': options.html_only = flag_value(value); break;
        case 'e': options.strip_eof = flag_value(value); break;
        case 'f': options.final_newline = flag_value(value); break;
        case 'o': options.confirm_overwrite = flag_value(value); break;
        case 'g':
            if (value == '4') resume = take_image_format(letter + 2);
            else accepted = set_image_replace(value);
            break;
        case 'd': accepted = set_table_delimiter(value); break;
        case 'q': options.force_wrap = flag_value(value); break;
        case 'a': options.left_align_tables = flag_value(value); break;
        case 'u': accepted = set_link_paths(value); break;
        case 'k': accepted = set_output_code(value); break;
        case 'n': options.crlf_line_ends = flag_value(value); break;
        case 'r': options.readable_layout = flag_value(value); break;
        case 'w': options.write_files = flag_value(value); break;
        case 'b': options.show_progress = flag_value(value); break;
        default: accepted = false; break;  // a typo such as /X40 is no switch
        }
        if (!accepted) {
            note_refused(slash);
            return SwitchOutcome::REFUSED;
        }
        slash = console_find(resume, '/');
    }
    return SwitchOutcome::APPLIED;
}

namespace {

// ZEMU first, so that the arguments override it; TEMP and TMP set the same
// field, so the one standing later in the environment wins. Then the
// arguments from left to right: "--help" counts as /H where it stands.
SwitchOutcome apply_all_settings(const Arguments& args, char** envp) {
    for (char** e = envp; e && *e; ++e) {
        if (const char* zemu = env_value(*e, "ZEMU=")) {
            SwitchOutcome outcome = apply_switches(zemu);
            if (outcome != SwitchOutcome::APPLIED) return outcome;
        } else if (const char* temp = env_value(*e, "TEMP=")) {
            set_work_dir(temp);
        } else if (const char* tmp = env_value(*e, "TMP=")) {
            set_work_dir(tmp);
        }
    }
    for (int i = 1; i < args.count; ++i) {
        ArgKind kind = args.kinds[static_cast<size_t>(i)];
        if (kind == ArgKind::HELP) return SwitchOutcome::HELP;
        if (kind != ArgKind::OPTIONS) continue;
        SwitchOutcome outcome = apply_switches(args.list[i]);
        if (outcome != SwitchOutcome::APPLIED) return outcome;
    }
    return SwitchOutcome::APPLIED;
}

}  // namespace

SwitchOutcome apply_settings(const Arguments& args, char** envp) {
    SwitchOutcome outcome = apply_all_settings(args, envp);
    if (outcome == SwitchOutcome::APPLIED && typed_format.data()) convert_image_format(typed_format);
    typed_format = {};
    return outcome;
}

void load_settings(const Arguments& args, char** envp) { act_on(apply_settings(args, envp)); }

void retake_image_format() {
    if (image_format_typed && codes::keeps_characters()) convert_image_format({typed_copy.data(), typed_copy_len});
}

bool banner_wanted(const Arguments& args, char** envp) {
    bool shown = Options{}.show_progress;
    for (char** e = envp; e && *e; ++e)
        if (const char* zemu = env_value(*e, "ZEMU=")) shown = last_progress_switch(zemu, shown);
    for (int i = 1; i < args.count; ++i)
        if (args.kinds[static_cast<size_t>(i)] == ArgKind::OPTIONS) shown = last_progress_switch(args.list[i], shown);
    return shown;
}

}  // namespace zemu
