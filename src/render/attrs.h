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
int16_t copy_attr_token(char* dest, const char* src, int n);
int16_t copy_attr_text(char* dest, const char* src, int n);

// Looks for the name anywhere in the (already lower-cased) tag text and
// copies the token after it into attr_buf. False when the name is not
// there; otherwise attr_buf holds the value, empty when it has none.
bool read_attr(const char* tag, const char* name);

// A number read the way a decimal conversion reads text: leading white
// space, one optional sign, digits up to the first other byte; 0 when no
// digit follows. Kept to its low 16 bits.
int16_t read_int16(const char* text);

}  // namespace zemu::render
