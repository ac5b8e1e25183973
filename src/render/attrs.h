#pragma once
#include <cstdint>

namespace zemu::render {

// A to Z become a to z, byte by byte, up to the terminating zero. Second
// bytes of two-byte characters are changed too, as the searches that follow
// are plain byte searches.
void lower_case(char* text);

// Copies an attribute value that starts after an optional "=" and blanks
// and an optional opening double quote. copy_attr_token stops at a double
// quote, a blank or ">"; copy_attr_text stops only at a double quote or ">"
// (an unquoted value then runs to the end of the tag text). At most n - 1
// bytes are copied and a zero ends dest; the result is the count copied.
// Under UTF-8 output n - 1 bytes are counted as the limits count them
// (codes/kept_char.h), no character is cut, and dest must have room for
// KEPT_GROWTH times as many.
int16_t copy_attr_token(char* dest, const char* src, int n);
int16_t copy_attr_text(char* dest, const char* src, int n);

// The first place where the name (given in lower case) stands in the text,
// its letters in either case; null when it is nowhere.
const char* find_any_case(const char* text, const char* name);

// Looks for the name, letters in either case, anywhere in the tag text and
// copies the token after it into attr_buf, lower-cased. False when the
// name is not there; otherwise attr_buf holds the value, empty when it
// has none. The tag text is left as it is: only the value is folded.
bool read_attr(const char* tag, const char* name);

}  // namespace zemu::render
