#include "render/writer.h"

#include <cstring>

#include "codes/char_widths.h"
#include "codes/kept_char.h"
#include "render/layout_writer.h"
#include "shared/options.h"
#include "shared/sjis.h"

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

// The same under UTF-8 output, which breaks no character either: a lead
// byte after a byte that opened a "two-byte character" without being a
// lead byte (two single-byte katakana still count as one) opens a
// character of its own, and a lead byte's second byte is its second byte
// (trail_flag 2). next_trail: the trail_flag after b.
inline bool breaks_before_kept(uint8_t b, int16_t column, int16_t trail_flag, int16_t& next_trail) {
    const int width = options.line_width;
    bool first = (b & 0x80) && (trail_flag == 0 || (trail_flag == 1 && is_sjis_lead(b)));
    next_trail = static_cast<int16_t>(!first ? 0 : is_sjis_lead(b) ? 2 : 1);
    return (first && column >= width - 1) || column >= width;
}

namespace {

template <bool KEEPS>
[[gnu::always_inline]] inline void put_counted_byte_as(uint8_t b) {
    int16_t next_trail;
    bool breaks;
    if constexpr (KEEPS) {
        breaks = breaks_before_kept(b, rs.column, rs.trail_flag, next_trail);
    } else {
        bool first;
        breaks = breaks_before(b, rs.column, rs.trail_flag, first);
        next_trail = first ? 1 : 0;
    }
    if (breaks) begin_line(0);
    rs.trail_flag = next_trail;
    rs.column = static_cast<int16_t>(rs.column + 1);
    write_raw(b);
}

void put_counted_byte(uint8_t b) {
    if (codes::keeps_characters()) put_counted_byte_as<true>(b);
    else put_counted_byte_as<false>(b);
}

// A kept character (codes/kept_char.h) under the forced wrap, all its
// bytes at hand: it takes its columns, a wide one never straddles the
// width, and one of no columns never breaks the line, so it stays with
// the character before it and leaves the two-byte state as it was. The
// four private-use characters with a single byte of code page 932 are
// counted as that byte.
void put_kept_wrapped(uint32_t cp, const uint8_t* bytes) {
    if (codes::is_private_single(cp)) {
        int16_t next_trail;
        if (breaks_before_kept(codes::private_single_byte(cp), rs.column, rs.trail_flag, next_trail)) begin_line(0);
        rs.trail_flag = next_trail;
        rs.column = static_cast<int16_t>(rs.column + 1);
    } else if (int width = codes::char_columns(cp); width > 0) {
        if (rs.column + width > options.line_width) begin_line(0);
        rs.trail_flag = 0;
        rs.column = static_cast<int16_t>(rs.column + width);
    }
    for (int i = 0; i < codes::KEPT_LEN; ++i) write_raw(bytes[i]);
}

void release_held() { release_kept_bytes(put_counted_byte); }

void hold_kept(uint8_t b) { hold_kept_byte(b, put_counted_byte, put_kept_wrapped); }

// Under UTF-8 output, the bytes up to the next break or the next kept
// character go into work file 2's buffer together, with the column and
// the two-byte state kept in hand; returns how many. The byte they stop
// at (or the next one, when the buffer ran out) goes through
// put_byte_kept_wrapped.
uint32_t put_unbroken_kept(const uint8_t* p, uint32_t n) {
    uint32_t room;
    uint8_t* out = platform::write_run(work_file2, 1, room);
    uint32_t limit = n < room ? n : room;
    int16_t column = rs.column;
    int16_t trail_flag = rs.trail_flag;
    uint32_t k = 0;
    for (int16_t next_trail;
         k < limit && p[k] != codes::KEPT_MARK && !breaks_before_kept(p[k], column, trail_flag, next_trail); ++k) {
        trail_flag = next_trail;
        column = static_cast<int16_t>(column + 1);
        out[k] = p[k];
    }
    platform::commit_run(work_file2, k);
    rs.column = column;
    rs.trail_flag = trail_flag;
    return k;
}

// Under UTF-8 output.
void put_byte_kept_wrapped(uint8_t b) {
    if (rs.kept_len > 0 || b == codes::KEPT_MARK) hold_kept(b);
    else put_counted_byte_as<true>(b);
}

}  // namespace

void put_byte_wrapped(uint8_t b) {
    if (options.readable_layout) {
        put_readable_byte(b);
        return;
    }
    if (codes::keeps_characters()) put_byte_kept_wrapped(b);
    else put_counted_byte_as<false>(b);
}

void release_kept() {
    if (options.readable_layout) release_readable_kept();
    else if (rs.kept_len > 0) release_held();
}

void put_wrapped_run(const uint8_t* p, uint32_t n) {
    if (options.readable_layout) {
        put_readable_run(p, n);
        return;
    }
    uint32_t i = 0;
    if (codes::keeps_characters()) {
        while (i < n) {
            if (rs.kept_len == 0) i += put_unbroken_kept(p + i, n - i);
            if (i < n) put_byte_kept_wrapped(p[i++]);
        }
        return;
    }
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
        if (k < limit) put_counted_byte_as<false>(p[i++]);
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
