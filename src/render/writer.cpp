#include "render/writer.h"

#include <cstring>

#include "render/layout_writer.h"
#include "shared/options.h"

namespace zemu::render {

namespace {

void seek_back(FilePos n) { platform::seek(work_file2, out_pos() - n); }


}  // namespace

// Ends the current line. A trailing collapsible space (under /L, outside
// preformatted text) and an indentation that no text followed are taken
// back first; the marker of such a line stays, so it becomes an empty line.
void end_line() {
    if (options.readable_layout) {
        end_readable_line();
        return;
    }
    if (options.trim_lines && !rs.in_pre && out_pos() == rs.space_pos) {
        seek_back(1);
        rs.space_pos = 0;
    }
    if (out_pos() == rs.indent_end_pos) {
        seek_back(2 * rs.list_depth);
        rs.indent_end_pos = 0;
    }
    write_raw('\n');
    rs.line_start_pos = out_pos();
    rs.column = 0;
}

void put_pre_spaces(uint32_t count) {
    if (out_pos() == 0) return;
    rs.column = static_cast<int16_t>(rs.column + static_cast<int16_t>(count));
    for (uint32_t i = 0; i < count; ++i) write_raw(' ');
    rs.space_pos = out_pos();
}

// Opens a marked line. A line begun before and still empty is overwritten
// in place, so line beginnings with nothing between them leave one line
// with the alignment and indentation of the last. depth_change tells how
// list_depth moved since that line was begun, to find its indentation.
void begin_line(int16_t depth_change) {
    if (options.readable_layout) {
        begin_readable_line(text_column(), false);
        return;
    }
    if (out_pos() != rs.line_start_pos) end_line();
    if (out_pos() == rs.marker_end_pos) {
        seek_back(MARKER_LEN);
        int levels = rs.list_depth - depth_change;
        if (levels > 0) {
            seek_back(2 * levels);
            rs.column = static_cast<int16_t>(rs.column - 2 * levels);
        }
    }
    uint32_t indent = 2u * static_cast<uint32_t>(rs.list_depth);
    write_marker(line_marker(line_alignment(false), false), indent);
    rs.marker_end_pos = rs.line_start_pos = out_pos();
    if (indent > 0) {
        rs.column = static_cast<int16_t>(rs.column + static_cast<int16_t>(indent));
        rs.indent_end_pos = out_pos();
    }
}

// Text output. Under /Q a line is broken before the byte that would pass
// the width; a byte with bit 7 set opens a two-byte character (single-byte
// katakana included), which never straddles the width. first: whether b
// opens one, given trail_flag.
inline bool breaks_before(uint8_t b, int16_t column, int16_t trail_flag, bool& first) {
    const int width = options.line_width;
    first = (b & 0x80) && trail_flag == 0;
    return (first && column >= width - 1) || column >= width;
}

void put_byte_wrapped(uint8_t b) {
    if (options.readable_layout) {
        put_readable_byte(b);
        return;
    }
    bool first;
    if (breaks_before(b, rs.column, rs.trail_flag, first)) begin_line(0);
    rs.trail_flag = first ? 1 : 0;
    rs.column = static_cast<int16_t>(rs.column + 1);
    write_raw(b);
}

// The bytes up to the next break go into work file 2's buffer together,
// with the column and the two-byte state kept in hand; the byte before
// which the line breaks goes through put_byte_wrapped.
void put_wrapped_run(const uint8_t* p, uint32_t n) {
    if (options.readable_layout) {
        for (uint32_t i = 0; i < n; ++i) put_readable_byte(p[i]);
        return;
    }
    uint32_t i = 0;
    while (i < n) {
        uint32_t room;
        uint8_t* out = platform::write_run(work_file2, 1, room);
        uint32_t limit = n - i < room ? n - i : room;
        int16_t column = rs.column;
        int16_t trail_flag = rs.trail_flag;
        uint32_t k = 0;
        for (bool first; k < limit && !breaks_before(p[i + k], column, trail_flag, first); ++k) {
            trail_flag = first ? 1 : 0;
            column = static_cast<int16_t>(column + 1);
            out[k] = p[i + k];
        }
        platform::commit_run(work_file2, k);
        rs.column = column;
        rs.trail_flag = trail_flag;
        i += k;
        if (k < limit) put_byte_wrapped(p[i++]);
    }
}

void put_string(const char* s) {
    while (*s) put_byte(static_cast<uint8_t>(*s++));
}

void line_break() {
    end_line();
    begin_line(0);
}

}  // namespace zemu::render
