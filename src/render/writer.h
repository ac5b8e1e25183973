#pragma once
#include <cstdint>

#include "shared/streams.h"
#include "render/state.h"

namespace zemu::render {

// The write position in work file 2.
inline FilePos out_pos() { return platform::tell(work_file2); }

// Bytes straight into work file 2, past the column count and the forced wrap.
inline void write_raw(uint8_t b) { platform::put_byte(work_file2, b); }
void write_raw_string(const char* s);

void end_line();
void put_space();
void begin_line(int16_t depth_change);
void put_byte(uint8_t b);
// A zero-terminated text through put_byte, so /Q wraps it like input text.
void put_string(const char* s);
// Ends the current line and opens the next at the same depth.
void line_break();

}  // namespace zemu::render
