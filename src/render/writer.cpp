#include "render/writer.h"

#include <cstring>

#include "driver/options.h"

namespace zemu::render {

namespace {

constexpr char LEFT_MARKER[] = "<[left__]>";
constexpr char CENTER_MARKER[] = "<[center]>";
constexpr char RIGHT_MARKER[] = "<[right_]>";

void seek_back(FilePos n) { platform::seek(work_file2, out_pos() - n); }

}  // namespace

void write_raw_string(const char* s) {
    platform::put_bytes(work_file2, s, static_cast<uint32_t>(std::strlen(s)));
}

// Ends the current line. A trailing collapsible space (under /L, outside
// preformatted text) and an indentation that no text followed are taken
// back first; the marker of such a line stays, so it becomes an empty line.
void end_line() {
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

// One collapsible space: never at the very start, never after another one
// under /S, never at the start of a line under /L (outside preformatted text).
void put_space() {
    FilePos pos = out_pos();
    if (pos == 0) return;
    if (pos == rs.space_pos && options.strip_spaces && rs.in_pre != 1) return;
    if (pos == rs.line_start_pos && options.trim_lines && rs.in_pre != 1) return;
    write_raw(' ');
    rs.column = static_cast<int16_t>(rs.column + 1);
    rs.space_pos = out_pos();
}

// Opens a marked line. A line begun before and still empty is overwritten
// in place, so line beginnings with nothing between them leave one line
// with the alignment and indentation of the last. depth_change tells how
// list_depth moved since that line was begun, to find its indentation.
void begin_line(int16_t depth_change) {
    if (out_pos() != rs.line_start_pos) end_line();
    if (out_pos() == rs.marker_end_pos) {
        seek_back(MARKER_LEN);
        int levels = rs.list_depth - depth_change;
        if (levels > 0) {
            seek_back(2 * levels);
            rs.column = static_cast<int16_t>(rs.column - 2 * levels);
        }
    }
    const char* marker = LEFT_MARKER;
    if (rs.align_depth > 0 && rs.table_left == 0) {
        char code = rs.align_stack[rs.align_depth - 1];
        if (code == '2') marker = CENTER_MARKER;
        else if (code == '3') marker = RIGHT_MARKER;
    }
    platform::put_bytes(work_file2, marker, MARKER_LEN);
    rs.marker_end_pos = rs.line_start_pos = out_pos();
    for (int i = 0; i < rs.list_depth; ++i) {
        write_raw(' ');
        write_raw(' ');
        rs.column = static_cast<int16_t>(rs.column + 2);
        rs.marker_end_pos = rs.line_start_pos = rs.indent_end_pos = out_pos();
    }
}

// Text output. Under /Q a line is broken before the byte that would pass
// the width; a byte with bit 7 set opens a two-byte character (single-byte
// katakana included), which never straddles the width.
void put_byte(uint8_t b) {
    if (!options.force_wrap) {
        write_raw(b);
        return;
    }
    int width = options.line_width;
    bool first = (b & 0x80) && rs.trail_flag == 0;
    if ((first && rs.column >= width - 1) || rs.column >= width) begin_line(0);
    rs.trail_flag = first ? 1 : 0;
    rs.column = static_cast<int16_t>(rs.column + 1);
    write_raw(b);
}

void put_string(const char* s) {
    while (*s) put_byte(static_cast<uint8_t>(*s++));
}

namespace {

using platform::get_byte;

void put_out(uint8_t b) { platform::put_byte(output_stream, b); }

void put_line_end() {
    put_out('\r');
    put_out('\n');
}

// Copies bytes up to and including the next LF, which becomes CR LF; the
// bytes already in the buffer go over as whole runs.
void copy_line() {
    for (;;) {
        uint32_t n;
        const uint8_t* run = platform::read_run(work_file2, n);
        if (n == 0) {
            int c = get_byte(work_file2);
            if (c < 0) return;
            if (c == '\n') {
                put_line_end();
                return;
            }
            put_out(static_cast<uint8_t>(c));
            continue;
        }
        const void* lf = std::memchr(run, '\n', n);
        uint32_t k = lf ? static_cast<uint32_t>(static_cast<const uint8_t*>(lf) - run) : n;
        platform::put_bytes(output_stream, run, k);
        if (!lf) {
            platform::skip_run(work_file2, n);
            continue;
        }
        platform::skip_run(work_file2, k + 1);
        put_line_end();
        return;
    }
}

// Reads up to n bytes into buf, stopping after a LF; returns the count.
int read_upto_lf(uint8_t* buf, int n) {
    int r = 0;
    while (r < n) {
        int c = get_byte(work_file2);
        if (c < 0) break;
        buf[r++] = static_cast<uint8_t>(c);
        if (c == '\n') break;
    }
    return r;
}

bool same_marker(const uint8_t* head, const char* marker) {
    for (int i = 0; i < MARKER_LEN; ++i) {
        uint8_t a = head[i], b = static_cast<uint8_t>(marker[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<uint8_t>(a + 32);
        if (a != b) return false;
    }
    return true;
}

}  // namespace

// Pass 3. Markers go; centred and right-aligned lines narrower than the
// width get leading spaces; every LF becomes CR LF.
void align_lines() {
    const int width = options.line_width;
    uint8_t head[MARKER_LEN];
    uint8_t body[257];
    platform::rewind(work_file2);
    for (;;) {
        // Most lines begin with the left marker as the writer wrote it.
        uint32_t avail;
        const uint8_t* run = platform::read_run(work_file2, avail);
        if (avail >= MARKER_LEN && std::memcmp(run, LEFT_MARKER, MARKER_LEN) == 0) {
            platform::skip_run(work_file2, MARKER_LEN);
            copy_line();
            continue;
        }
        int n = read_upto_lf(head, MARKER_LEN);
        if (n == 0) return;
        bool center = false, right = false;
        if (n == MARKER_LEN) {
            if (same_marker(head, LEFT_MARKER)) {
                copy_line();
                continue;
            }
            center = same_marker(head, CENTER_MARKER);
            right = same_marker(head, RIGHT_MARKER);
        }
        if (!center && !right) {
            platform::seek(work_file2, platform::tell(work_file2) - n);
            copy_line();
            continue;
        }
        int r = read_upto_lf(body, width + 1);
        if (r == 0) return;
        if (r == width + 1) {
            platform::seek(work_file2, platform::tell(work_file2) - r);
            copy_line();
            continue;
        }
        if (r == 1 && body[0] == '\n') {
            put_line_end();
            continue;
        }
        int pad = center ? (width - r) / 2 + 1 : width - r + 1;
        for (int i = 0; i < pad; ++i) put_out(' ');
        for (int i = 0; i < r - 1; ++i) put_out(body[i]);
        if (body[r - 1] == '\n') put_line_end();
        else put_out(body[r - 1]);
    }
}

}  // namespace zemu::render
