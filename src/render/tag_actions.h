#pragma once

// What the tags of the pattern table do. The structure tags (lines,
// blocks, lists, alignment) are in structure_tags.cpp; the special tags
// (elements read up to their closing tag, rules, tables, images, links)
// in special_tags.cpp. handle_tag in tags.cpp picks one by the table.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zemu::render {

// The first n bytes of the text equal the pattern, letters compared
// without regard to case.
bool matches(const char* tag, const char* pattern, int n);

// The alignment code of the tag's "align" attribute, in any letter case:
// ALIGN_LEFT, ALIGN_CENTER or ALIGN_RIGHT, NO_ALIGN for an empty or other
// value, if_absent when the tag has none.
char align_code(const char* tag, char if_absent);

// Structure tags.
void paragraph_break();
void block_gap();
// Raw bytes on the line, their width counted in column.
void raw_write_counted(std::string_view s);
// "%ld." into out; the count of bytes before its zero.
size_t format_item_number(char* out, int32_t number);
void block_break();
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
void open_dl();
void close_dl();
void definition_term();

// The same tags under /R1 (layout_tags.cpp).
void open_readable_pre();
void close_readable_pre();
void open_readable_list(char kind);
void close_readable_list();
void readable_list_item();
void readable_definition();

// Special tags.
struct TitleText;
// Reads on to the closing text; the bytes before it go to the title when
// there is one, else nowhere.
void skip_to_closing(const char* closing, TitleText* title);
void title();
void rule(const char* tag);
void open_table();
void close_table();
void table_row();
void table_cell();
void image(const char* tag);
void link_start(const char* tag);
void link_end();

}  // namespace zemu::render
