#pragma once
#include <cstdint>

#include "render/state.h"
#include "render/table_marks.h"
#include "render/writer.h"
#include "shared/options.h"
#include "shared/sjis.h"

namespace zemu::render {

// The readable layout (/R1). The lines begun inside lists and definition
// lists start at the text column of the innermost one (layout_writer.cpp).

// end_line and begin_line under /R1. A line is begun indented by indent
// columns; left_only gives it the left marker whatever the alignment blocks
// say (as a line without marker would have).
void end_readable_line();
void begin_readable_line(int16_t indent, bool left_only);
// The column where a line begun now starts: the text column of the
// innermost list or definition list, 0 outside them.
int16_t text_column();
// Inside a list item that has begun or inside a DD (of the innermost).
bool inside_item();

// The text of the current line begins here, after a bullet, a number or a
// DD's indentation (or whatever else holds a line for its text): a block
// tag that finds nothing but source blanks written since begins no line.
void hold_line_for_text();
bool line_awaits_text();

// A blank of the source outside preformatted text under /R1; line_end for
// a CR or LF. Blanks that follow one another, with tags that write nothing
// between them, are one run. Under /L none is written where an item's text
// begins. Inline: every blank of the text comes here; a blank that goes on
// a run and writes nothing (the common case) only carries the held line
// end, the rest is put_run_blank. Both go inline into the text loop.
[[gnu::always_inline]] inline void put_run_blank(bool line_end) {
    FilePos pos = out_pos();
    bool held_line_end = pos == rs.join_pos;
    if (pos != rs.blanks_end_pos) {
        rs.blanks_start_pos = pos;
        rs.space_before_blanks = rs.space_pos;
        held_line_end = false;
    }
    if (rs.cell_break != CellBreak::NONE) count_break_blank(line_end);
    if (!(options.trim_lines && pos == rs.text_hold_pos)) put_space();
    rs.blanks_end_pos = out_pos();
    rs.join_pos = held_line_end || line_end ? rs.blanks_end_pos : NO_POS;
}

[[gnu::always_inline]] inline void put_readable_blank(bool line_end) {
    FilePos pos = out_pos();
    if (pos == rs.blanks_end_pos && rs.cell_break == CellBreak::NONE && space_dropped_at(pos)) {
        rs.join_pos = pos == rs.join_pos || line_end ? pos : NO_POS;
        return;
    }
    put_run_blank(line_end);
}

// A run of blanks that held a line end of the source, between two
// characters of two columns, is taken back before the second is written.
void join_source_lines();
// put_byte under /R1: the join above, and under /Q the break that keeps
// words whole and keeps the characters that may not begin or end a line
// off those places.
void put_readable_byte(uint8_t b);
// put_readable_byte on each of p[0, n).
void put_readable_run(const uint8_t* p, uint32_t n);
// Under UTF-8 output put_readable_byte holds the bytes of a kept character
// back until it is whole; at the end of the text, bytes still held (which
// made none) go out as they are.
void release_readable_kept();

// A blank of the source text: outside preformatted text under /R1 it
// counts for the join of Japanese lines and for the text of an item.
inline void put_text_blank(uint8_t c) {
    if (options.readable_layout && !rs.in_pre) {
        put_readable_blank(c == '\n' || c == '\r');
        return;
    }
    put_space();
}

// Under UTF-8 output, whether the n bytes after a byte 0xFD make it a kept
// character of two columns (codes/kept_char.h).
bool opens_wide_kept(const uint8_t* after, size_t n);

// Before a byte of text that opens a character, written past put_byte,
// with the n bytes after it that are at hand: the run of blanks before it
// is over. (A block tag that waits after a cell's text makes its break
// first.)
inline void join_before(uint8_t b, const uint8_t* after, size_t n) {
    if (rs.cell_break != CellBreak::NONE) make_cell_break();
    if (out_pos() == rs.join_pos && (is_sjis_lead(b) || (b == codes::KEPT_MARK && opens_wide_kept(after, n)))) join_source_lines();
    rs.join_pos = NO_POS;
}

}  // namespace zemu::render
