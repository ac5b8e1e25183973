#pragma once

namespace zemu::render {

// Writes the character of a named or numeric entity with put_byte and
// returns 1; returns 0 (having written nothing) when the name is neither a
// readable number nor a known name.
int decode_entity(const char* name);

}  // namespace zemu::render
