#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zemu {

// A byte 0x81-0x9F or 0xE0-0xFC opens a two-byte Shift_JIS character; the
// byte after it is its second byte, whatever its value.
inline bool is_sjis_lead(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A-Z to a-z, every other byte as it is: the one rule by which tag names,
// attribute names, markers, switch letters and variable names match in
// either case. It folds bytes, not characters, so a second byte in the
// range A-Z is folded too; every caller compares or searches plain bytes.
constexpr uint8_t fold_case(uint8_t b) { return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b + ('a' - 'A')) : b; }
constexpr char fold_case(char c) { return static_cast<char>(fold_case(static_cast<uint8_t>(c))); }

// Whether the text begins with the word, the letters of both compared in
// either case. The text needs no length of its own: its terminating zero
// differs from the word's byte there (a word holds no zero byte), and the
// compare stops at the first byte that differs.
template <typename Byte>
constexpr bool starts_folded(const Byte* text, std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i)
        if (fold_case(static_cast<uint8_t>(text[i])) != fold_case(static_cast<uint8_t>(word[i]))) return false;
    return true;
}

// First and last place of the one-byte character c in a zero-terminated
// text, searched by Shift_JIS characters; nullptr when it is not there.
inline const char* sjis_find(const char* text, char c) {
    for (const char* p = text; *p; ++p) {
        if (*p == c) return p;
        if (is_sjis_lead(static_cast<uint8_t>(*p)) && p[1]) ++p;
    }
    return nullptr;
}

inline const char* sjis_find_last(const char* text, char c) {
    const char* found = nullptr;
    for (const char* p = text; *p; ++p) {
        if (*p == c) found = p;
        if (is_sjis_lead(static_cast<uint8_t>(*p)) && p[1]) ++p;
    }
    return found;
}

}  // namespace zemu
