#pragma once
#include <cstdint>

#include "shared/options.h"
#include "shared/sjis.h"
#include "shared/streams.h"
#include "render/state.h"

namespace zemu::render {

// The write position in work file 2.
inline FilePos out_pos() { return platform::tell(work_file2); }

// Bytes straight into work file 2, past the column count and the forced wrap.
inline void write_raw(uint8_t b) { platform::put_byte(work_file2, b); }

void end_line();

// One collapsible space: never at the very start, never after another one
// under /S, never at the start of a line under /L (outside preformatted
// text). Inline: every blank of the text comes here.
inline void put_space() {
    FilePos pos = out_pos();
    if (pos == 0) return;
    if (pos == rs.space_pos && options.strip_spaces && rs.in_pre != 1) return;
    if (pos == rs.line_start_pos && options.trim_lines && rs.in_pre != 1) return;
    write_raw(' ');
    rs.column = static_cast<int16_t>(rs.column + 1);
    rs.space_pos = out_pos();
}

// Writes count spaces as put_space writes them inside preformatted text,
// where none is collapsed: none at the very start, else all of them.
void put_pre_spaces(uint32_t count);

void begin_line(int16_t depth_change);
// What begin_line writes before the text: the marker chosen as it chooses
// it, and the indentation.
const char* line_marker(bool left_only);
void write_marker(const char* marker, uint32_t indent);
void put_byte_wrapped(uint8_t b);
// put_byte on each of p[0, n) under the forced wrap.
void put_wrapped_run(const uint8_t* p, uint32_t n);

// A byte of text. Inline: without the forced wrap (and the readable
// layout) it goes straight to work file 2.
inline void put_byte(uint8_t b) {
    if (!options.force_wrap && !options.readable_layout) {
        write_raw(b);
        return;
    }
    put_byte_wrapped(b);
}
// A zero-terminated text through put_byte, so /Q wraps it like input text.
void put_string(const char* s);
// Ends the current line and opens the next at the same depth.
void line_break();

// ---------------------------------------------------------------------------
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
// a CR or LF.
void put_readable_blank(bool line_end);
// A run of blanks that held a line end of the source, between two
// characters of two columns, is taken back before the second is written.
void join_source_lines();
// put_byte under /R1: the join above, and under /Q the break that keeps
// words whole and keeps the characters that may not begin or end a line
// off those places.
void put_readable_byte(uint8_t b);

// A blank of the source text: outside preformatted text under /R1 it
// counts for the join of Japanese lines and for the text of an item.
inline void put_text_blank(uint8_t c) {
    if (options.readable_layout && !rs.in_pre) {
        put_readable_blank(c == '\n' || c == '\r');
        return;
    }
    put_space();
}

// Before a byte of text that may open a character, written past put_byte.
inline void join_before(uint8_t b) {
    if (out_pos() == rs.join_pos && is_sjis_lead(b)) join_source_lines();
}

}  // namespace zemu::render
