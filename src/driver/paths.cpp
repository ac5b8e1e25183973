/*
 * Turns names as the user types them into names the system opens, and derives an output name from
 * an input name. dir_part looks only for "/", so it needs a name that to_os_path has already
 * converted.
 */
#include "driver/paths.h"

#include <cstdint>
#include <cstring>

#include "driver/console.h"
#include "shared/sjis.h"

namespace zemu {

namespace {

constexpr char OUTPUT_EXTENSION[] = ".txt";
// The longest cut name that still leaves room for the four characters of ".txt".
constexpr size_t CUT_NAME_MAX = PATH_LIMIT - (sizeof OUTPUT_EXTENSION - 1) - 1;

// The last directory separator of a name, "/" or "\", by the characters
// of the console code; nullptr when there is none.
const char* last_separator(const char* name) {
    const char* slash = console_find_last(name, '/');
    const char* backslash = console_find_last(name, '\\');
    if (!slash) return backslash;
    if (!backslash) return slash;
    return slash > backslash ? slash : backslash;
}

}  // namespace

bool to_os_path(const char* name, char* out, size_t cap) {
    bool sjis = console_code == CONSOLE_SJIS;
    size_t n = 0;
    for (const char* p = name; *p; ++p) {
        // Room for a two-byte character and the final zero: with cap 10, the last character may
        // start at n = 7.
        if (n + 2 >= cap) return false;
        uint8_t b = static_cast<uint8_t>(*p);
        // A second byte may be 0x5C, the same as "\", so the pair is copied unchanged; testing
        // p[1] keeps a lone lead byte from carrying p past the final zero.
        if (sjis && is_sjis_lead(b) && p[1]) {
            out[n++] = *p++;
            out[n++] = *p;
        } else {
            out[n++] = *p == '\\' ? '/' : *p;
        }
    }
    out[n] = '\0';
    return true;
}

const char* os_path(const char* name, OsPath& out) {
    if (!to_os_path(name, out, sizeof out)) out[0] = '\0';
    return out;
}

const char* dir_part(const char* path, OsPath& out) {
    const char* slash = std::strrchr(path, '/');
    size_t len = slash ? static_cast<size_t>(slash - path) + 1 : 0;
    if (len == 0) std::strcpy(out, ".");
    else {
        std::memcpy(out, path, len);
        out[len] = '\0';
    }
    return out;
}

bool derive_output_name(const char* input_name, char (&output)[PATH_LIMIT + 1]) {
    if (std::strlen(input_name) > PATH_LIMIT) return false;
    std::strcpy(output, input_name);
    const char* sep = last_separator(output);
    const char* dot = console_find_last(sep ? sep + 1 : output, '.');
    if (dot) output[dot - output] = '\0';
    if (std::strlen(output) > CUT_NAME_MAX) return false;
    std::strcat(output, OUTPUT_EXTENSION);
    return true;
}

}  // namespace zemu
