#pragma once

// What the special tags of the pattern table do (elements read up to their
// closing tag, rules, tables, images, links); handle_tag in tags.cpp picks
// one by the table.

namespace zemu::render {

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
