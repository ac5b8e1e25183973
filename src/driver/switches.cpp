#include "driver/switches.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/sjis.h"

namespace zemu {

Options options;

bool has_switch_char(const char* text) { return sjis_find(text, '/') != nullptr; }

namespace {

constexpr int16_t WIDTH_MIN = 1;
constexpr int16_t WIDTH_MAX = 255;

// One Shift_JIS character on: a lead byte takes the byte after it along,
// unless the text ends there.
const char* next_char(const char* p) {
    if (is_sjis_lead(static_cast<uint8_t>(*p)) && p[1]) return p + 2;
    return p + 1;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Flag switches: only "0" turns them off; any other character, the end of
// the string or the "/" of the next switch turns them on.
int16_t flag_value(char value) { return value == '0' ? 0 : 1; }

// The /C number, read like a decimal integer conversion: blanks and TABs,
// one sign, then digits up to the first other character. Only the low 16
// bits of the number are kept, so an overlong number wraps instead of
// saturating; no digits at all read as 0.
int16_t read_width(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    uint16_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) n = static_cast<uint16_t>(n * 10 + (*p - '0'));
    if (negative) n = static_cast<uint16_t>(0 - n);
    return static_cast<int16_t>(n);
}

// 0 leaves the width as it is; anything else must be a usable width.
bool set_line_width(const char* value) {
    int16_t n = read_width(value);
    if (n == 0) return true;
    if (n < WIDTH_MIN || n > WIDTH_MAX) return false;
    options.line_width = n;
    return true;
}

bool set_input_code(char value) {
    int16_t code;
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
        options.convert_input = 0;
        return true;
    default: return false;
    }
    options.input_code = code;
    options.convert_input = 1;
    return true;
}

// /G0 to /G3; /G4 with its text is handled by take_image_format.
bool set_image_replace(char value) {
    if (value == '0') {
        options.image_replace = 0;
        return true;
    }
    if (value < '1' || value > '3') return false;
    options.image_replace = 1;
    options.image_style = static_cast<int16_t>(value - '1');
    return true;
}

// The /G4 text runs to the next "/" or the end of the string; only its
// first IMAGE_FORMAT_MAX bytes fit, the rest is passed over. Returns where
// the text ended, which is where the search for the next switch goes on.
const char* take_image_format(const char* p) {
    options.image_replace = 1;
    options.image_style = 3;
    size_t n = 0;
    while (*p && *p != '/') {
        const char* next = next_char(p);
        for (; p < next; ++p)
            if (n < IMAGE_FORMAT_MAX) options.image_format[n++] = *p;
    }
    options.image_format[n] = '\0';
    return p;
}

bool set_table_delimiter(char value) {
    if (value < '0' || value > '2') return false;
    options.table_delimiter = static_cast<int16_t>(value - '0');
    return true;
}

// /U: 1 turns link targets on, +2 puts them on lines of their own, +4
// keeps only external ones; 0 turns them off and leaves the rest alone.
bool set_link_paths(char value) {
    switch (value) {
    case '0': options.link_paths = 0; return true;
    case '1': case '3': case '5': case '7': break;
    default: return false;
    }
    int bits = value - '0';
    options.link_paths = 1;
    options.link_breaks = (bits & 2) ? 1 : 0;
    options.link_external_only = (bits & 4) ? 1 : 0;
    return true;
}

// The value of an environment entry that begins with name ("ZEMU=",
// "TEMP=", "TMP="), letters compared in either case; nullptr otherwise.
const char* env_value(const char* entry, const char* name) {
    for (; *name; ++entry, ++name)
        if (upper(*entry) != *name) return nullptr;
    return entry;
}

// The work-file directory always ends in "\", so that the work-file name
// can simply follow it; a value that would not fit is passed over. A final
// 0x5C that is the second byte of a two-byte character is no separator, so
// "\" is appended after it too.
void set_work_dir(const char* value) {
    size_t len = std::strlen(value);
    if (len > PATH_LIMIT) return;
    std::memcpy(options.work_dir.data(), value, len);
    const char* sep = sjis_find_last(value, '\\');
    if (!sep || sep != value + len - 1) options.work_dir[len++] = '\\';
    options.work_dir[len] = '\0';
    options.work_dir_named = 1;
}

[[noreturn]] void finish(int status) {
    std::fflush(stdout);
    std::exit(status);
}

void act_on(SwitchOutcome outcome) {
    if (outcome == SwitchOutcome::APPLIED) return;
    print_usage();
    finish(outcome == SwitchOutcome::HELP ? 0 : 1);
}

}  // namespace

// Each switch is "/", a letter and a value character. The search for the
// next "/" goes on from the letter, so a value character that is itself
// "/" (as in /S/L0) begins the next switch.
SwitchOutcome apply_switches(const char* text) {
    for (const char* slash = sjis_find(text, '/'); slash;) {
        const char* letter = slash + 1;
        if (*letter == '\0') break;
        const char* resume = letter;
        char value = letter[1];
        bool accepted = true;
        switch (upper(*letter)) {
        case 'H': return SwitchOutcome::HELP;
        case 'T': options.insert_title = flag_value(value); break;
        case 'C': accepted = set_line_width(letter + 1); break;
        case 'I': accepted = set_input_code(value); break;
        case 'S': options.strip_spaces = flag_value(value); break;
        case 'L': options.trim_lines = flag_value(value); break;
        case 'M': options.html_only = flag_value(value); break;
        case 'E': options.strip_eof = flag_value(value); break;
        case 'F': options.final_newline = flag_value(value); break;
        case 'O': options.confirm_overwrite = flag_value(value); break;
        case 'G':
            if (value == '4') resume = take_image_format(letter + 2);
            else accepted = set_image_replace(value);
            break;
        case 'D': accepted = set_table_delimiter(value); break;
        case 'Q': options.force_wrap = flag_value(value); break;
        case 'A': options.left_align_tables = flag_value(value); break;
        case 'U': accepted = set_link_paths(value); break;
        default: break;  // no switch: ignored without a word
        }
        if (!accepted) return SwitchOutcome::REFUSED;
        slash = sjis_find(resume, '/');
    }
    return SwitchOutcome::APPLIED;
}

// ZEMU first, so that the arguments override it; TEMP and TMP set the same
// field, so the one standing later in the environment wins.
SwitchOutcome apply_settings(int argc, char** argv, char** envp) {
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
    for (int i = 1; i < argc; ++i) {
        if (!has_switch_char(argv[i])) continue;
        SwitchOutcome outcome = apply_switches(argv[i]);
        if (outcome != SwitchOutcome::APPLIED) return outcome;
    }
    return SwitchOutcome::APPLIED;
}

void parse_switches(const char* text) { act_on(apply_switches(text)); }

void load_settings(int argc, char** argv, char** envp) { act_on(apply_settings(argc, argv, envp)); }

}  // namespace zemu
