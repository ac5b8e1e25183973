#pragma once

// What the structure tags of the pattern table do (lines, blocks, lists,
// alignment); handle_tag in tags.cpp picks one by the table.

namespace zemu::render {

// The alignment code of the tag's "align" attribute, in any letter case:
// ALIGN_LEFT, ALIGN_CENTER or ALIGN_RIGHT, NO_ALIGN for an empty or other
// value, if_absent when the tag has none.
char align_code(const char* tag, char if_absent);

void paragraph_break();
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
