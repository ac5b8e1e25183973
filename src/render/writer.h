#pragma once
#include <cstdint>
#include <cstring>

#include "codes/kept_char.h"
#include "shared/options.h"
#include "shared/streams.h"
#include "render/state.h"

namespace zemu::render {

// The write position in work file 2.
inline FilePos out_pos() { return platform::tell(work_file2); }

// Bytes straight into work file 2, past the column count and the forced wrap.
inline void write_raw(uint8_t b) { platform::put_byte(work_file2, b); }

void end_line();

// Whether put_space at pos writes nothing.
inline bool space_dropped_at(FilePos pos) {
    if (pos == 0) return true;
    if (pos == rs.space_pos && options.strip_spaces && rs.in_pre != 1) return true;
    return pos == rs.line_start_pos && options.trim_lines && rs.in_pre != 1;
}

// One collapsible space: never at the very start, never after another one
// under /S, never at the start of a line under /L (outside preformatted
// text). Inline: every blank of the text comes here.
inline void put_space() {
    FilePos pos = out_pos();
    if (space_dropped_at(pos)) return;
    write_raw(' ');
    rs.column = static_cast<int16_t>(rs.column + 1);
    rs.space_pos = out_pos();
}

// Writes count spaces as put_space writes them inside preformatted text,
// where none is collapsed: none at the very start, else all of them.
void put_pre_spaces(uint32_t count);

void begin_line(int16_t depth_change);
// Sixteen blanks, the piece the indentation is written in.
constexpr char BLANKS[] = "                ";
constexpr uint32_t BLANKS_LEN = sizeof BLANKS - 1;
static_assert(BLANKS_LEN == 16);

// The alignment code of a line begun now: the innermost alignment
// block's, or left (always with left_only, or in a table under /A).
inline char line_alignment(bool left_only) {
    if (!left_only && rs.align_depth > 0 && rs.table_left == 0) return rs.align_stack[rs.align_depth - 1];
    return ALIGN_LEFT;
}

// The marker of that alignment; the capitals mark a line of preformatted
// text under /R1.
inline const char* line_marker(char code, bool capitals) {
    if (code == ALIGN_CENTER) return capitals ? PRE_CENTER_MARKER : CENTER_MARKER;
    if (code == ALIGN_RIGHT) return capitals ? PRE_RIGHT_MARKER : RIGHT_MARKER;
    return capitals ? PRE_LEFT_MARKER : LEFT_MARKER;
}

// What begin_line writes before the text (or a row marker of the grid in
// its place, state.h). Inline: every line begins so.
// The marker and indent blanks go into the buffer at once. The blanks are
// stored sixteen at a time and only the indentation's own are counted:
// what lies past the write position is written over later or cut off at
// the end of the pass.
inline void write_marker(const char* marker, uint32_t indent) {
    uint32_t room;
    uint8_t* out = platform::write_run(work_file2, MARKER_LEN + indent + BLANKS_LEN, room);
    std::memcpy(out, marker, MARKER_LEN);
    for (uint32_t i = 0; i < indent; i += BLANKS_LEN) std::memcpy(out + MARKER_LEN + i, BLANKS, BLANKS_LEN);
    platform::commit_run(work_file2, MARKER_LEN + indent);
}

void put_byte_wrapped(uint8_t b);
// put_byte on each of p[0, n) under the forced wrap.
void put_wrapped_run(const uint8_t* p, uint32_t n);
// Under the forced wrap, the bytes of a kept character are held back until
// it is whole; at the end of the text, bytes still held (which made none)
// go out as they are.
void release_kept();

// The held bytes of a kept character (codes/kept_char.h), which made none,
// through plain(byte).
template <typename Plain>
void release_kept_bytes(Plain plain) {
    int n = rs.kept_len;
    rs.kept_len = 0;
    for (int i = 0; i < n; ++i) plain(rs.kept_buf[static_cast<size_t>(i)]);
}

// Under UTF-8 output the bytes of a kept character wait in kept_buf until
// it is whole, so that it is written, and its columns counted, as one
// character: whole(code point, bytes). b is a mark or comes after held
// bytes; bytes that make no kept character go through plain(byte).
template <typename Plain, typename Whole>
void hold_kept_byte(uint8_t b, Plain plain, Whole whole) {
    if (rs.kept_len > 0 && !codes::is_kept_digit(b)) {
        release_kept_bytes(plain);
        if (b != codes::KEPT_MARK) {
            plain(b);
            return;
        }
    }
    rs.kept_buf[static_cast<size_t>(rs.kept_len++)] = b;
    if (rs.kept_len < codes::KEPT_LEN) return;
    uint32_t cp = codes::read_kept(rs.kept_buf.data(), codes::KEPT_LEN);
    if (cp == codes::NOT_KEPT) {
        release_kept_bytes(plain);
        return;
    }
    rs.kept_len = 0;
    whole(cp, rs.kept_buf.data());
}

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

}  // namespace zemu::render
