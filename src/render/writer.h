#pragma once
#include <cstdint>

#include "shared/options.h"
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
void put_byte_wrapped(uint8_t b);
// put_byte on each of p[0, n) under the forced wrap.
void put_wrapped_run(const uint8_t* p, uint32_t n);
// Under the forced wrap, the bytes of a kept character are held back until
// it is whole; at the end of the text, bytes still held (which made none)
// go out as they are.
void release_kept();

// A byte of text. Inline: without the forced wrap it goes straight to
// work file 2.
inline void put_byte(uint8_t b) {
    if (!options.force_wrap) {
        write_raw(b);
        return;
    }
    put_byte_wrapped(b);
}
// A zero-terminated text through put_byte, so /Q wraps it like input text.
void put_string(const char* s);
// Ends the current line and opens the next at the same depth.
void line_break();

}  // namespace zemu::render
