#pragma once
#include <cstdint>

#include "codes/char_widths.h"
#include "shared/options.h"

namespace zemu::codes {

// Kept characters. UTF-8 output writes every character of the document as
// the document gives it, while the work files hold Shift_JIS. A character
// whose code page 932 bytes the output reads back as itself goes through
// the work files as those bytes, as for every output code; any other (one
// that code page 932 lacks, one it has only a look-alike for, an invisible
// one) goes through them as a kept character of five bytes:
//
//     KEPT_MARK (0xFD), then four digits: KEPT_DIGIT (0xA0) plus six bits of
//     the code point each, the highest bits first.
//
// U+00E9 is FD A0 A0 A3 C9, U+1F600 is FD A0 BF B8 A0. 0xFD is no lead byte
// and no second byte of Shift_JIS, and the digits (0xA0-0xDF) are no lead
// bytes and none of the bytes pass 2 acts on (blanks, "<", "&", ">", quotes,
// letters, 0xFF), so a kept character passes every search and copy of pass
// 2 as five bytes of text and never joins a byte before or after it into a
// two-byte character. Pass 1 and the entity decoder write kept characters
// only when the output is UTF-8 (keeps_characters); there a byte 0xFD of
// Shift_JIS, EUC-JP or JIS text, which is no character and writes "?",
// becomes KEPT_STANDIN (0xFE), which is no character either, so that in
// the work files 0xFD opens nothing but a kept character. Pass 3's UTF-8
// writer writes each as its code point; the forced wrap and the aligner
// count it by char_columns, and the limits in bytes by kept_count.
constexpr uint8_t KEPT_MARK = 0xFD;
constexpr uint8_t KEPT_STANDIN = 0xFE;  // what a byte 0xFD of the text becomes
constexpr uint8_t KEPT_DIGIT = 0xA0;    // the digit 0; the digits run to 0xDF
constexpr int KEPT_LEN = 5;             // bytes of a kept character
// The most bytes in the work files for one byte a limit counts: a kept
// character that counts one byte (U+F8F0) takes five.
constexpr int KEPT_GROWTH = KEPT_LEN;

// What read_kept answers for bytes that are no kept character.
constexpr uint32_t NOT_KEPT = 0xFFFFFFFF;

// The output is UTF-8, which has a form for every character.
inline bool keeps_characters() { return options.output_code == CODE_UTF8; }

inline bool is_kept_digit(uint8_t b) { return static_cast<uint8_t>(b - KEPT_DIGIT) < 64; }

// The code points a kept character may hold: what no control and no
// surrogate half is.
inline bool is_keepable(uint32_t cp) { return cp >= 0xA0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

template <typename Sink>
inline void put_kept(uint32_t cp, Sink&& sink) {
    sink(KEPT_MARK);
    for (int shift = 18; shift >= 0; shift -= 6) sink(static_cast<uint8_t>(KEPT_DIGIT + ((cp >> shift) & 0x3F)));
}

// The code point of the kept character whose digits are at p (four bytes,
// after the mark), or NOT_KEPT.
inline uint32_t read_kept_digits(const uint8_t* p) {
    uint32_t cp = 0;
    for (int i = 0; i < KEPT_LEN - 1; ++i) {
        if (!is_kept_digit(p[i])) return NOT_KEPT;
        cp = (cp << 6) | static_cast<uint32_t>(p[i] - KEPT_DIGIT);
    }
    return is_keepable(cp) ? cp : NOT_KEPT;
}

// The code point of the kept character that starts at p, where n bytes
// can be read; NOT_KEPT when there is none (or it is cut off).
inline uint32_t read_kept(const uint8_t* p, size_t n) {
    if (n < static_cast<size_t>(KEPT_LEN) || p[0] != KEPT_MARK) return NOT_KEPT;
    return read_kept_digits(p + 1);
}

// The four private-use characters whose code page 932 form is a single
// byte that is no character in Shift_JIS text (0xA0, 0xFD-0xFF): kept, yet
// counted as that byte.
inline bool is_private_single(uint32_t cp) { return cp - 0xF8F0 < 4; }
inline uint8_t private_single_byte(uint32_t cp) { return cp == 0xF8F0 ? 0xA0 : static_cast<uint8_t>(0xFD + cp - 0xF8F1); }

// The bytes a kept character counts for against a limit in bytes: its
// Shift_JIS byte when it has one, else its UTF-8 bytes.
inline int kept_count(uint32_t cp) {
    if (is_private_single(cp)) return 1;
    return cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// The bytes a character at p counts for against a limit, and the bytes it
// takes there (of the n that can be read): a kept character, a Shift_JIS
// lead byte with its second byte, or one byte. A character cut off at the
// end counts as the bytes that are there.
struct CountedChar {
    int bytes;   // bytes it takes in the work files
    int counts;  // bytes it counts for
};

inline CountedChar counted_char(const uint8_t* p, size_t n) {
    uint8_t b = p[0];
    if (b == KEPT_MARK) {
        uint32_t cp = read_kept(p, n);
        if (cp != NOT_KEPT) return {KEPT_LEN, kept_count(cp)};
        return {1, 1};
    }
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (lead && n >= 2 && ((p[1] >= 0x40 && p[1] <= 0x7E) || (p[1] >= 0x80 && p[1] <= 0xFC))) return {2, 2};
    return {1, 1};
}

}  // namespace zemu::codes
