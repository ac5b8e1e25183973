#pragma once

// What the structure tags of the pattern table do (lines, blocks, lists,
// alignment); handle_tag in tags.cpp picks one by the table.

#include <cstdint>
#include <string_view>

#include "platform/stream.h"
#include "render/state.h"
#include "shared/streams.h"

namespace zemu::render {

// The alignment code of the tag's "align" attribute, in any letter case:
// ALIGN_LEFT, ALIGN_CENTER or ALIGN_RIGHT, NO_ALIGN for an empty or other
// value, if_absent when the tag has none.
char align_code(const char* tag, char if_absent);

// Raw bytes on the current line, their width counted in column.
inline void raw_write_counted(std::string_view s) {
    platform::put_bytes(work_file2, s.data(), static_cast<uint32_t>(s.size()));
    rs.column = static_cast<int16_t>(rs.column + static_cast<int16_t>(s.size()));
}
// One empty line between blocks, unless nothing was written since the last.
void block_gap();
void paragraph_break();
// BLOCKQUOTE and its closing tag: a paragraph break, which under /R1 a
// line held for an item's text does not make.
void block_break();
void open_dl();
void close_dl();
void definition_term();

// What an item's line begins with: a bullet "* ", a number "1.", or
// nothing (a list of no known kind).
enum class ItemMark { NONE, BULLET, NUMBER };
// Writes the bullet or number of an item of the innermost list ("* "
// outside any list) and counts the next number.
ItemMark write_item_mark();
void open_pre();
void close_pre();
void open_list(char kind);
void close_list();
void list_item();
void definition();
void open_div(const char* tag);
void close_div();
void open_center();
void close_center();
void paragraph(const char* tag);
void open_heading(const char* tag);
void close_heading();

}  // namespace zemu::render
