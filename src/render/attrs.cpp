#include "render/attrs.h"

#include <cstring>

#include "render/state.h"
#include "shared/sjis.h"

namespace zemu::render {

void lower_case(char* text) {
    for (; *text; ++text) *text = fold_case(*text);
}

namespace {

// Blanks, then "=" and blanks, then a double quote: what stands before a
// value. Only the blank 0x20 is skipped, a TAB is part of the value.
const char* skip_to_value(const char* src) {
    while (*src == ' ') ++src;
    if (*src == '=') {
        ++src;
        while (*src == ' ') ++src;
    }
    if (*src == '"') ++src;
    return src;
}

int16_t copy_value(char* dest, const char* src, int n, bool stop_at_blank) {
    src = skip_to_value(src);
    int count = 0;
    while (count < n - 1) {
        char c = src[count];
        if (c == '\0' || c == '"' || c == '>' || (stop_at_blank && c == ' ')) break;
        dest[count++] = c;
    }
    dest[count] = '\0';
    return static_cast<int16_t>(count);
}

}  // namespace

int16_t copy_attr_token(char* dest, const char* src, int n) {
    return copy_value(dest, src, n, true);
}

int16_t copy_attr_text(char* dest, const char* src, int n) {
    return copy_value(dest, src, n, false);
}

const char* find_any_case(const char* text, const char* name) {
    const std::string_view word{name};
    for (; *text; ++text)
        if (starts_folded(text, word)) return text;
    return nullptr;
}

bool read_attr(const char* tag, const char* name) {
    const char* at = find_any_case(tag, name);
    if (!at) return false;
    copy_attr_token(rs.attr_buf.data(), at + std::strlen(name), ATTR_LIMIT);
    lower_case(rs.attr_buf.data());
    return true;
}

}  // namespace zemu::render
