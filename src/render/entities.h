#pragma once
#include <array>
#include <cstdint>

namespace zemu::render {

// The bytes a character reference stands for: at most five (a kept
// character, codes/kept_char.h; "(C)" is three), and none for a character
// that shows nothing.
constexpr int REFERENCE_TEXT_MAX = 5;

struct ReferenceText {
    std::array<uint8_t, REFERENCE_TEXT_MAX> bytes;  // the Shift_JIS bytes, in order
    int16_t length;                                 // how many of bytes are used
};

// What a byte after "&" does to the name being gathered, as the text and
// the title both gather it (ENTITY_NAME_MAX bytes at the most): ";", a
// blank and 0xFF end the name and belong to the reference; "&" and "<"
// end it and are read again, as the start of what follows; any other byte
// is part of the name.
enum class NameByte : uint8_t {
    PART,         // a byte of the name
    ENDS,         // ends the name and is consumed with it
    ENDS_BEFORE,  // ends the name and is left to be read again
};

inline NameByte entity_name_byte(uint8_t c) {
    switch (c) {
    case ';': case ' ': case 0xFF: return NameByte::ENDS;
    case '&': case '<': return NameByte::ENDS_BEFORE;
    default: return NameByte::PART;
    }
}

// The character of a named or numeric entity (the name without "&" and
// without the byte that ended it) into text; returns 1, or 0 when the name
// is neither a readable number nor a known name.
int decode_entity(const char* name, ReferenceText& text);

// A reference as the text and the title both read it: the names "copy",
// "nbsp" and "reg" and their plain decimal forms first, then
// decode_entity. False when nobody knows the name.
bool resolve_reference(const char* name, ReferenceText& text);

}  // namespace zemu::render
