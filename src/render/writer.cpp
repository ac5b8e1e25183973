#include "render/writer.h"

#include <cstring>

#include "render/layout_writer.h"
#include "shared/options.h"

namespace zemu::render {

namespace {

void seek_back(FilePos n) { platform::seek(work_file2, out_pos() - n); }

// Sixteen blanks, the piece the indentation is written in.
constexpr char BLANKS[] = "                ";
constexpr uint32_t BLANKS_LEN = sizeof BLANKS - 1;
static_assert(BLANKS_LEN == 16);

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

// The marker of a line begun now: the innermost alignment block's, or the
// left one (always with left_only, or in a table under /A). Lines of
// preformatted text under /R1 take it in capitals.
const char* line_marker(bool left_only) {
    char code = ALIGN_LEFT;
    if (!left_only && rs.align_depth > 0 && rs.table_left == 0) code = rs.align_stack[rs.align_depth - 1];
    bool pre = options.readable_layout && rs.in_pre;
    if (code == ALIGN_CENTER) return pre ? PRE_CENTER_MARKER : CENTER_MARKER;
    if (code == ALIGN_RIGHT) return pre ? PRE_RIGHT_MARKER : RIGHT_MARKER;
    return pre ? PRE_LEFT_MARKER : LEFT_MARKER;
}

// The marker and indent blanks go into the buffer at once. The blanks are
// stored sixteen at a time and only the indentation's own are counted:
// what lies past the write position is written over later or cut off at
// the end of the pass.
void write_marker(const char* marker, uint32_t indent) {
    uint32_t room;
    uint8_t* out = platform::write_run(work_file2, MARKER_LEN + indent + BLANKS_LEN, room);
    std::memcpy(out, marker, MARKER_LEN);
    for (uint32_t i = 0; i < indent; i += BLANKS_LEN) std::memcpy(out + MARKER_LEN + i, BLANKS, BLANKS_LEN);
    platform::commit_run(work_file2, MARKER_LEN + indent);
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
    write_marker(line_marker(false), indent);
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
