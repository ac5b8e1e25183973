#include "render/attrs.h"

#include <cstring>

#include "codes/kept_char.h"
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

bool ends_value(char c, bool stop_at_blank) { return c == '\0' || c == '"' || c == '>' || (stop_at_blank && c == ' '); }

// Under UTF-8 output the limit counts bytes as the limits do (a kept
// character by its UTF-8 bytes, codes/kept_char.h) and the value is cut
// between characters; dest has room for KEPT_GROWTH bytes a byte counted.
// No byte that ends a value is part of a character's later bytes, so
// they are tested only where a character starts.
int copy_value_kept(char* dest, const char* src, int n, bool stop_at_blank) {
    int count = 0, counted = 0;
    while (!ends_value(src[count], stop_at_blank)) {
        codes::CountedChar ch = codes::counted_char(reinterpret_cast<const uint8_t*>(src + count), codes::KEPT_LEN);
        if (counted + ch.counts > n - 1) break;
        std::memcpy(dest + count, src + count, static_cast<size_t>(ch.bytes));
        count += ch.bytes;
        counted += ch.counts;
    }
    return count;
}

int16_t copy_value(char* dest, const char* src, int n, bool stop_at_blank) {
    src = skip_to_value(src);
    int count = 0;
    if (codes::keeps_characters()) {
        count = copy_value_kept(dest, src, n, stop_at_blank);
    } else {
        while (count < n - 1 && !ends_value(src[count], stop_at_blank)) {
            dest[count] = src[count];
            ++count;
        }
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
