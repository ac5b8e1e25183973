#pragma once
#include <cstdint>

#include "render/state.h"
#include "shared/options.h"

// Pass 2's side of the tables laid out as a grid (/R1 with /D0): the rows
// are written as without the grid, with the marks of state.h that let pass
// 3 find each cell, and each table's verdict in its first row marker
// (table_marks.cpp).

namespace zemu::render {

// Whether this conversion writes the marks: /R1 with /D0.
inline bool grid_marks_wanted() { return options.readable_layout && options.table_delimiter == TableDelimiter::BLANK; }

// The table tags under the marks.
void grid_open_table();
void grid_close_table();
void grid_row();
void grid_cell();

// Values of RenderState::row_tag.
constexpr int16_t ROW_TAG_NONE = 0;
constexpr int16_t ROW_TAG_ROW = 1;    // TR: the line begun is a row line
constexpr int16_t ROW_TAG_CLOSE = 2;  // /TABLE: ends the rows

// A line ended or begun while the marks are written: a block tag waiting
// after a cell's text makes its break first, and inside a cell (but by TR
// or /TABLE) the table keeps its rows.
void grid_line_work();
// A line end of the text (a reference to LF) inside a cell begins a line.
void note_text_line_end();
// The line that begins at pos, begun and still bare, is taken back (by
// begin_line, or at the end of preformatted text): every take-back of a
// whole line comes here.
void grid_take_back(FilePos pos);
// The marker of a row line, with its indentation.
void write_row_marker(const char* marker, uint32_t indent);

// A P, /P, DIV, /DIV or block element inside a cell: true when it begins
// no line (at the start of the cell's text, or after it, where it waits
// for the cell's next text). paragraph: P or /P.
bool cell_holds_block_tag(bool paragraph);
// The break of such a tag, once text of the cell shows that it stood
// between two pieces of text.
void make_cell_break();
// A blank of the source while such a tag waits.
inline void count_break_blank(bool line_end) {
    if (rs.break_blanks < INT32_MAX) rs.break_blanks = rs.break_blanks + 1;
    if (line_end) rs.break_line_end = 1;
}
// At the end of the document a waiting tag makes no break.
inline void drop_cell_break() { rs.cell_break = CellBreak::NONE; }
// At the end of the document: a table still open without a row line of
// its own is counted as one that ended with the document.
void grid_end_of_document();
void note_rowless_table();

// Before a byte of text is written while the marks are written.
inline void before_marked_text() {
    if (rs.cell_break != CellBreak::NONE) make_cell_break();
}

// How the text byte b goes into work file 2 while the marks are written:
// one of the grid's own bytes after a GRID_ESC (prefixed), a blank inside
// the rows of a table as TEXT_BLANK_MARK (a blank of the text, which a
// cell keeps at its ends), any other byte as it is.
inline uint8_t marked_text_byte(uint8_t b, bool& prefixed) {
    prefixed = is_grid_byte(b);
    return b == ' ' && rs.in_rows ? TEXT_BLANK_MARK : b;
}

}  // namespace zemu::render
