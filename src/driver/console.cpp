#include "driver/console.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "codes/out_code.h"
#include "platform/terminal.h"
#include "shared/options.h"
#include "shared/sjis.h"

namespace zemu {

ConsoleCode console_code = CONSOLE_UTF8;

namespace {

// The longest codeset name looked for ("windows31j") fits with room to
// spare; a longer codeset names none of them.
constexpr size_t CODESET_NAME_MAX = 15;

// Console texts pass through a small buffer, so that a line reaches an
// unbuffered standard error in one write or a few, whatever its length.
constexpr size_t CONSOLE_CHUNK = 512;

// The program's texts are converted a piece at a time.
constexpr size_t TEXT_PIECE = 64;

struct ConsoleOut {
    FILE* to;                                // the stream written
    codes::OutCodeState code;                // the conversion of the program's texts
    std::array<char, CONSOLE_CHUNK> bytes;   // bytes not yet written
    size_t used = 0;                         // how many of them there are
    bool ok = true;                          // no write was refused so far
};

void flush_out(ConsoleOut& out) {
    if (out.used && std::fwrite(out.bytes.data(), 1, out.used, out.to) != out.used) out.ok = false;
    out.used = 0;
}

void put_raw(ConsoleOut& out, const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (out.used == out.bytes.size()) flush_out(out);
        out.bytes[out.used++] = p[i];
    }
}

// The program's own text, composed in Shift_JIS, in the console code.
void put_text(ConsoleOut& out, const char* sjis, size_t n) {
    if (console_code == CONSOLE_SJIS) {
        put_raw(out, sjis, n);
        return;
    }
    std::array<uint8_t, codes::out_code_room(TEXT_PIECE)> piece;
    for (size_t at = 0; at < n; at += TEXT_PIECE) {
        size_t len = std::min(TEXT_PIECE, n - at);
        size_t m = codes::out_code_convert_short(out.code, reinterpret_cast<const uint8_t*>(sjis + at), len, piece.data());
        put_raw(out, reinterpret_cast<const char*>(piece.data()), m);
    }
}

void put_blanks(ConsoleOut& out, size_t n) {
    for (; n; --n) put_raw(out, " ", 1);
}

// One conversion of the format: "%%", "%c", or "%s" with an optional "-"
// and width. Returns where the format goes on.
const char* put_conversion(ConsoleOut& out, const char* f, va_list& args) {
    bool left = *f == '-';
    if (left) ++f;
    size_t width = 0;
    for (; *f >= '0' && *f <= '9'; ++f) width = width * 10 + static_cast<size_t>(*f - '0');
    switch (*f) {
    case '%': put_raw(out, "%", 1); break;
    case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        put_raw(out, &c, 1);
        break;
    }
    case 's': {
        const char* s = va_arg(args, const char*);
        size_t n = std::strlen(s);
        if (!left && n < width) put_blanks(out, width - n);
        put_raw(out, s, n);
        if (left && n < width) put_blanks(out, width - n);
        break;
    }
    default: return f;  // not a conversion of ours: its "%", "-" and width go, the text goes on from its letter
    }
    return f + 1;
}

}  // namespace

ConsoleCode console_code_of(const char* locale) {
    const char* end = std::strchr(locale, '@');
    if (!end) end = locale + std::strlen(locale);
    const char* dot = static_cast<const char*>(std::memchr(locale, '.', static_cast<size_t>(end - locale)));
    if (!dot) return CONSOLE_UTF8;
    // The codeset with its "-" and "_" left out, then compared whole.
    std::array<char, CODESET_NAME_MAX> bare{};
    size_t n = 0;
    for (const char* p = dot + 1; p < end; ++p) {
        if (*p == '-' || *p == '_') continue;
        if (n == bare.size()) return CONSOLE_UTF8;
        bare[n++] = *p;
    }
    auto is = [&](std::string_view name) { return name.size() == n && starts_folded(bare.data(), name); };
    for (std::string_view name : {"sjis", "shiftjis", "cp932", "windows31j", "pck"})
        if (is(name)) return CONSOLE_SJIS;
    for (std::string_view name : {"eucjp", "ujis"})
        if (is(name)) return CONSOLE_EUC;
    return CONSOLE_UTF8;
}

// The variables in the order the C library gives them weight: LC_ALL
// overrides LC_CTYPE, which overrides LANG.
void choose_console_code() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            console_code = console_code_of(value);
            return;
        }
    }
    console_code = CONSOLE_UTF8;
}

CodeKind console_code_kind() {
    switch (console_code) {
    case CONSOLE_EUC: return CODE_EUC;
    case CONSOLE_UTF8: return CODE_UTF8;
    default: return CODE_SJIS;
    }
}

const char* console_find(const char* text, char c) {
    return console_code == CONSOLE_SJIS ? sjis_find(text, c) : std::strchr(text, c);
}

const char* console_find_last(const char* text, char c) {
    return console_code == CONSOLE_SJIS ? sjis_find_last(text, c) : std::strrchr(text, c);
}

bool console_print(FILE* to, const char* format, ...) {
    ConsoleOut out{to, {console_code_kind()}, {}};
    va_list args;
    va_start(args, format);
    for (const char* f = format; *f;) {
        const char* pct = std::strchr(f, '%');
        size_t n = pct ? static_cast<size_t>(pct - f) : std::strlen(f);
        put_text(out, f, n);
        f += n;
        if (pct) f = put_conversion(out, pct + 1, args);
    }
    va_end(args);
    std::array<uint8_t, codes::OUT_CODE_END_MAX> end;
    size_t m = codes::out_code_end(out.code, end.data());
    put_raw(out, reinterpret_cast<const char*>(end.data()), m);
    flush_out(out);
    if (std::fflush(to) != 0) out.ok = false;
    return out.ok;
}

int wait_for_key(const char* accepted) {
    int key = platform::read_key(accepted);
    if (key < 0) {
        console_print(stderr, "\nerror : no terminal to answer the question\n");
        std::exit(1);
    }
    return key;
}

bool skip_unanswerable(const char* output_name) {
    if (!options.write_files || !output_name || platform::terminal_to_ask()) return false;
    console_print(stderr, "skipped : %-12s (no terminal to answer)\n", output_name);
    return true;
}

void print_banner() {
    console_print(stderr,
                  "Html to Text convert '%s' ver.%s for DOS\n"
                  "HTML in JIS, Shift_JIS, EUC-JP, UTF-16 or UTF-8 to text in Shift_JIS, EUC-JP, JIS or UTF-8\n",
                  "Zemu", ZEMU_VERSION);
}

void finish(int status) {
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace zemu
