#pragma once

// The structure tags under the readable layout (/R1): the actions of
// structure_tags.cpp call these in its place.

namespace zemu::render {

void open_readable_pre();
void close_readable_pre();
void open_readable_list(char kind);
void close_readable_list();
void readable_list_item();
void readable_definition();

}  // namespace zemu::render
