// The writer's side of the readable layout (/R1): lines indented by the
// text column of the list or definition list they stand in, the text of
// an item held on its bullet's line, Japanese lines joined over the line
// ends of the source, and under /Q a wrap that keeps words whole and keeps
// the characters that may not begin or end a line off those places.

#include "render/layout_writer.h"

#include "codes/char_widths.h"
#include "codes/kept_char.h"
#include "platform/stream.h"
#include "render/state.h"
#include "render/table_marks.h"
#include "render/writer.h"
#include "shared/options.h"
#include "shared/sjis.h"
#include "shared/streams.h"

namespace zemu::render {

namespace {

// The most bytes a wrap carries to the next line: a word is at most a
// line's width.
constexpr FilePos WORD_MAX = 256;

void seek_to(FilePos pos) { platform::seek(work_file2, pos); }
void seek_back(FilePos n) { seek_to(out_pos() - n); }

// The byte at pos, which lies n bytes or fewer before the write position;
// -1 when the buffer no longer holds it.
int byte_before(FilePos pos) {
    uint32_t held;
    const uint8_t* end = platform::held_before(work_file2, held);
    FilePos back = out_pos() - pos;
    if (back < 1 || back > static_cast<FilePos>(held)) return -1;
    return end[-back];
}

// The line's own marks: none of them belongs to the next line.
void forget_line_marks() {
    rs.text_hold_pos = NO_POS;
    rs.bullet_blank_pos = NO_POS;
    rs.blanks_end_pos = NO_POS;
    rs.join_pos = NO_POS;
    rs.wrap_lead_pos = NO_POS;
    rs.last_char_pos = NO_POS;
    rs.prev_char_pos = NO_POS;
}

}  // namespace

// A trailing collapsible space, the blank after a bullet or a number
// (both under /L), and an indentation that no text followed are taken back.
void end_readable_line() {
    if (rs.grid_marks) grid_line_work();
    if (options.trim_lines && !rs.in_pre && out_pos() == rs.space_pos) {
        seek_back(1);
        rs.space_pos = 0;
    }
    if (options.trim_lines && out_pos() == rs.bullet_blank_pos) seek_back(1);
    if (out_pos() == rs.indent_end_pos) {
        seek_back(rs.indent_width);
        rs.indent_end_pos = 0;
    }
    write_raw('\n');
    rs.line_start_pos = out_pos();
    rs.column = 0;
    rs.row_line = 0;
    forget_line_marks();
}

// A line begun before and still bare is overwritten from its start, found
// by its recorded position and indentation.
void begin_readable_line(int16_t indent, bool left_only) {
    if (rs.grid_marks) grid_line_work();
    if (out_pos() != rs.line_start_pos) end_readable_line();
    if (out_pos() == rs.marker_end_pos) {
        if (rs.grid_marks) grid_take_back(rs.line_begin_pos);
        seek_to(rs.line_begin_pos);
        rs.column = static_cast<int16_t>(rs.column - rs.line_indent);
    }
    if (indent < 0) indent = 0;
    rs.line_begin_pos = out_pos();
    const char* marker = line_marker(line_alignment(left_only), rs.in_pre != 0);
    rs.row_line = rs.grid_marks && rs.row_tag == ROW_TAG_ROW ? 1 : 0;
    if (rs.row_line) write_row_marker(marker, static_cast<uint32_t>(indent));
    else write_marker(marker, static_cast<uint32_t>(indent));
    rs.marker_end_pos = rs.line_start_pos = out_pos();
    rs.line_indent = indent;
    if (indent > 0) {
        rs.column = static_cast<int16_t>(rs.column + indent);
        rs.indent_end_pos = out_pos();
        rs.indent_width = indent;
    } else {
        rs.indent_end_pos = 0;
    }
    forget_line_marks();
}

int16_t text_column() { return rs.layout_depth > 0 ? rs.layout[rs.layout_depth - 1].text_col : 0; }

bool inside_item() { return rs.layout_depth > 0 && rs.layout[rs.layout_depth - 1].inside; }

void hold_line_for_text() { rs.text_hold_pos = out_pos(); }

bool line_awaits_text() {
    if (rs.text_hold_pos == NO_POS) return false;
    FilePos pos = out_pos();
    return pos == rs.text_hold_pos || (pos == rs.blanks_end_pos && rs.blanks_start_pos == rs.text_hold_pos);
}

namespace {

// Whether the character that ends at pos is a two-byte one: the bytes of
// the first-byte range right before its last byte, counted back to one
// outside that range (which always ends a character), are odd in number.
// A byte below 0x40 is never a second byte.
bool two_bytes_end_at(FilePos pos) {
    uint32_t held;
    const uint8_t* end = platform::held_before(work_file2, held);
    FilePos back = out_pos() - pos;
    if (back < 0 || back + 2 > static_cast<FilePos>(held)) return false;
    const uint8_t* last = end - back - 1;
    if (*last < 0x40) return false;
    const uint8_t* start = end - held;
    const uint8_t* p = last;
    while (p > start && is_sjis_lead(p[-1])) --p;
    // A run that reaches past what the buffer holds tells nothing, unless
    // the file begins there.
    if (p == start && !platform::holds_file_start(work_file2)) return false;
    return (last - p) % 2 == 1;
}

// The columns of a kept character (codes/kept_char.h): a private-use
// single byte of code page 932 is one, as that byte is.
int kept_columns(uint32_t cp) { return codes::is_private_single(cp) ? 1 : codes::char_columns(cp); }

// Whether a kept character of two columns ends at pos (under UTF-8 output).
bool wide_kept_ends_at(FilePos pos) {
    uint8_t bytes[codes::KEPT_LEN];
    for (int i = 0; i < codes::KEPT_LEN; ++i) {
        int b = byte_before(pos - codes::KEPT_LEN + i);
        if (b < 0) return false;
        bytes[i] = static_cast<uint8_t>(b);
    }
    uint32_t cp = codes::read_kept(bytes, codes::KEPT_LEN);
    return cp != codes::NOT_KEPT && kept_columns(cp) == 2;
}

}  // namespace

bool opens_wide_kept(const uint8_t* after, size_t n) {
    if (!codes::keeps_characters() || n < codes::KEPT_LEN - 1) return false;
    uint32_t cp = codes::read_kept_digits(after);
    return cp != codes::NOT_KEPT && kept_columns(cp) == 2;
}

namespace {

// A character of two columns ends at pos: a two-byte one, or under UTF-8
// output a wide kept character.
bool wide_char_ends_at(FilePos pos) {
    return two_bytes_end_at(pos) || (codes::keeps_characters() && wide_kept_ends_at(pos));
}

}  // namespace

// The blanks are taken back when the character written before them is a
// two-byte one; the caller's byte opens one. The blank before them is
// again the last one, where /Q may break the line.
void join_source_lines() {
    FilePos start = rs.blanks_start_pos;
    rs.join_pos = NO_POS;
    if (!wide_char_ends_at(start)) return;
    FilePos n = out_pos() - start;
    seek_to(start);
    rs.column = static_cast<int16_t>(rs.column - n);
    if (rs.space_pos > start) {
        FilePos before = rs.space_before_blanks;
        rs.space_pos = before > rs.line_start_pos && before <= start ? before : 0;
    }
    rs.blanks_end_pos = NO_POS;
}

namespace {

// ---------------------------------------------------------------------------
// The wrap of /Q under /R1

// Characters that must not begin a line, and that must not end one, as
// Shift_JIS values (first byte high) or ASCII bytes.
constexpr uint16_t NO_LINE_START[] = {
    0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147, 0x8148, 0x8149,  // 、。，．・：；？！
    0x814A, 0x814B, 0x8152, 0x8153, 0x8154, 0x8155, 0x8158, 0x815B,          // ゛゜ヽヾゝゞ々ー
    0x816A, 0x816E, 0x8170, 0x8176, 0x8178, 0x817A, 0x816C, 0x8172, 0x8174,  // ）］｝」』】〕〉》
    0x8166, 0x8168,                                                          // ’”
    0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,  // ぁぃぅぇぉっゃゅょゎ
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E,  // ァィゥェォッャュョヮ
    0x8395, 0x8396,                                                          // ヵヶ
    ',', '.', ';', ':', '!', '?', ')', ']', '}',
};
constexpr uint16_t NO_LINE_END[] = {
    0x8169, 0x816D, 0x816F, 0x8175, 0x8177, 0x8179, 0x816B, 0x8171, 0x8173,  // （［｛「『【〔〈《
    0x8165, 0x8167,                                                          // ‘“
    '(', '[', '{',
};

template <size_t N>
bool listed(const uint16_t (&list)[N], uint16_t c) {
    for (uint16_t x : list)
        if (x == c) return true;
    return false;
}

bool must_not_begin(uint16_t c) { return listed(NO_LINE_START, c); }
bool must_not_end(uint16_t c) { return listed(NO_LINE_END, c); }

// What a kept character (codes/kept_char.h) stands as among the
// characters put_byte completed: one of one column is a letter of a word
// (as é, which Shift_JIS writes e), a wide one is like a two-byte
// character; neither is in the lists above. No byte and no two-byte
// character (first byte from 0x80) has such a value.
constexpr uint16_t KEPT_NARROW = 0x0101;
constexpr uint16_t KEPT_WIDE = 0x0102;

// An ASCII character other than the blank: a word is made of them, and of
// kept characters of one column.
bool is_word_char(uint16_t c) { return (c >= 0x21 && c <= 0x7E) || c == KEPT_NARROW; }

// Where the text of the current line begins: after its indentation, and
// after the bullet, number or DD blanks of an item's line.
FilePos text_start() { return rs.text_hold_pos != NO_POS ? rs.text_hold_pos : rs.line_start_pos; }

// The character put_byte completed last ends at the write position and
// stands in the line's text.
bool last_char_here() {
    return rs.last_char_pos != NO_POS && rs.last_char_end == out_pos() && rs.last_char_pos >= text_start();
}

void note_char(uint16_t c, FilePos start) {
    if (rs.last_char_pos != NO_POS && rs.last_char_end == start) {
        rs.prev_char = rs.last_char;
        rs.prev_char_pos = rs.last_char_pos;
    } else {
        rs.prev_char_pos = NO_POS;
    }
    rs.last_char = c;
    rs.last_char_pos = start;
    rs.last_char_end = out_pos();
}

// Writes b and counts its column, keeping the two-byte state and the two
// characters written last. Under the grid's marks the bytes written for
// it may be others: shown, after a GRID_ESC when prefixed; still one
// character, b, of one column.
//
// A byte with bit 7 set opens a two-byte character when no first byte
// waits; under UTF-8 output, which cuts no character, a lead byte opens
// one also after a first byte that is no lead byte (a single-byte
// katakana), which is then a character of its own.
template <bool KEEPS>
[[gnu::always_inline]] inline bool opens_char(uint8_t b) {
    if (!(b & 0x80)) return false;
    if (rs.trail_flag == 0) return true;
    return KEEPS && !is_sjis_lead(rs.lead_byte) && is_sjis_lead(b);
}

template <bool KEEPS>
void put_tracked(uint8_t b, uint8_t shown, bool prefixed) {
    FilePos at = out_pos();
    bool first = opens_char<KEEPS>(b);
    if (KEEPS && first && rs.trail_flag) note_char(rs.lead_byte, rs.lead_pos);
    rs.column = static_cast<int16_t>(rs.column + 1);
    if (prefixed) write_raw(GRID_ESC);
    write_raw(shown);
    if (first) {
        rs.trail_flag = 1;
        rs.lead_pos = at;
        rs.lead_byte = b;
        return;
    }
    if (rs.trail_flag) {
        rs.trail_flag = 0;
        if (rs.lead_pos == at - 1) note_char(static_cast<uint16_t>(rs.lead_byte << 8 | b), rs.lead_pos);
        else rs.last_char_pos = rs.prev_char_pos = NO_POS;
        return;
    }
    note_char(b, at);
}

template <bool KEEPS>
void put_tracked(uint8_t b) {
    put_tracked<KEEPS>(b, b, false);
}

// A text byte, in the form the marks want.
template <bool KEEPS>
void put_text_tracked(uint8_t b) {
    if (!rs.grid_marks) {
        put_tracked<KEEPS>(b);
        return;
    }
    bool prefixed;
    uint8_t shown = marked_text_byte(b, prefixed);
    put_tracked<KEEPS>(b, shown, prefixed);
}

// Under the grid's marks, a byte taken back from the line that is a pair
// or a mark standing for a blank goes again as it was counted: the pair as
// the byte of the text it holds, the mark as that blank (as a delimiter or
// a blank written as they are would be). Answers how many bytes it took.
template <bool KEEPS>
FilePos put_mark_again(const uint8_t* p, FilePos n) {
    if (p[0] == GRID_ESC && n > 1) {
        put_tracked<KEEPS>(p[1], p[1], true);
        return 2;
    }
    if (is_blank_mark(p[0])) {
        put_tracked<KEEPS>(' ', p[0], false);
        return 1;
    }
    put_tracked<KEEPS>(p[0]);
    return 1;
}

// A kept character, its bytes at hand: its columns are counted, and one of
// no columns becomes part of the character before it, whose line it keeps.
void put_tracked_kept(uint32_t cp, const uint8_t* bytes) {
    FilePos at = out_pos();
    int columns = kept_columns(cp);
    rs.trail_flag = 0;
    rs.column = static_cast<int16_t>(rs.column + columns);
    for (int i = 0; i < codes::KEPT_LEN; ++i) write_raw(bytes[i]);
    if (columns > 0) note_char(columns == 1 ? KEPT_NARROW : KEPT_WIDE, at);
    else if (rs.last_char_pos != NO_POS && rs.last_char_end == at) rs.last_char_end = out_pos();
}

// put_tracked over bytes taken back from the line, the kept characters
// among them (under UTF-8 output) whole.
void put_tracked_run(const uint8_t* p, FilePos n) {
    const bool keeps = codes::keeps_characters();
    for (FilePos i = 0; i < n;) {
        uint32_t cp = keeps ? codes::read_kept(p + i, static_cast<size_t>(n - i)) : codes::NOT_KEPT;
        if (cp != codes::NOT_KEPT) {
            put_tracked_kept(cp, p + i);
            i += codes::KEPT_LEN;
        } else if (rs.grid_marks && is_grid_byte(p[i])) {
            i += keeps ? put_mark_again<true>(p + i, n - i) : put_mark_again<false>(p + i, n - i);
        } else {
            if (keeps) put_tracked<true>(p[i++]);
            else put_tracked<false>(p[i++]);
        }
    }
}

// The bytes from at to the write position go to a new line (at most
// WORD_MAX of them, all still in the buffer). A blank right before them
// is taken back with the old line's end under /L.
void carry_to_next_line(FilePos at) {
    uint8_t carried[WORD_MAX];
    FilePos n = out_pos() - at;
    for (FilePos i = 0; i < n; ++i) carried[i] = static_cast<uint8_t>(byte_before(at + i));
    seek_to(at);
    rs.trail_flag = 0;
    if (rs.space_pos > at) rs.space_pos = 0;
    begin_line(0);
    put_tracked_run(carried, n);
}

// The line breaks after its last blank, which is not written: what
// follows the blank goes to the next line. Only when the line keeps text
// before that blank, and the blank is one put_space wrote (the blank of
// nbsp is none). Answers whether it broke there.
bool break_after_blank() {
    FilePos pos = out_pos();
    FilePos blank = rs.space_pos - 1;
    if (rs.space_pos <= 0 || blank <= text_start() || rs.space_pos > pos || pos - rs.space_pos > WORD_MAX) return false;
    if (byte_before(blank) != ' ') return false;
    uint8_t word[WORD_MAX];
    FilePos n = pos - rs.space_pos;
    for (FilePos i = 0; i < n; ++i) word[i] = static_cast<uint8_t>(byte_before(rs.space_pos + i));
    seek_to(blank);
    rs.space_pos = 0;
    rs.trail_flag = 0;
    begin_line(0);
    put_tracked_run(word, n);
    return true;
}

// A break before the character c, which begins at pos (the write position,
// or the first byte of c written just before it): at pos when c may begin
// a line and the character before may end one; else one character earlier
// when that break is allowed on both counts; else at pos all the same.
// Moving back never breaks a word that the line could break after a blank.
void break_before(uint16_t c, FilePos pos) {
    FilePos start = text_start();
    bool last_known = rs.last_char_pos != NO_POS && rs.last_char_end == pos && rs.last_char_pos >= start;
    FilePos at = pos;
    if (must_not_begin(c) || (last_known && must_not_end(rs.last_char))) {
        // What stands before the last character when no character does
        // (a blank, a bullet) may end a line.
        bool prev_known = rs.prev_char_pos != NO_POS;
        if (last_known && rs.last_char_pos > start && !must_not_begin(rs.last_char) &&
            !(prev_known && must_not_end(rs.prev_char)))
            at = rs.last_char_pos;
    }
    if (at != pos && is_word_char(rs.last_char) && rs.prev_char_pos != NO_POS && is_word_char(rs.prev_char) &&
        break_after_blank())
        return;
    // (A character with marks of no columns after it may be longer than
    // what can be carried.)
    if (at == out_pos() || byte_before(at) < 0 || out_pos() - at > WORD_MAX) begin_line(0);
    else carry_to_next_line(at);
}

// Inside a word (c and the character before it are ASCII, not blanks) the
// line breaks after its last blank.
bool wrap_word(uint16_t c) {
    if (!is_word_char(c) || !last_char_here() || !is_word_char(rs.last_char)) return false;
    return break_after_blank();
}

// Under UTF-8 output: a first byte that is no lead byte (a single-byte
// katakana), waiting for a byte to make a character with, is a character
// of its own when one follows that it does not pair with; the break put
// off until its second byte is made now.
void settle_single() {
    if (rs.trail_flag == 0) return;
    if (rs.wrap_lead_pos != NO_POS && rs.wrap_lead_pos == out_pos() - 1) {
        rs.wrap_lead_pos = NO_POS;
        break_before(rs.lead_byte, rs.lead_pos);
    }
    if (rs.trail_flag && rs.lead_pos == out_pos() - 1) note_char(rs.lead_byte, rs.lead_pos);
    rs.trail_flag = 0;
}

// A kept character under /R1: joined to a line before it as a character of
// its width, and under /Q broken before as one (a word goes on over one of
// one column); one of no columns stays with the character before it.
void put_readable_kept(uint32_t cp, const uint8_t* bytes) {
    if (rs.grid_marks) before_marked_text();
    int columns = kept_columns(cp);
    if (out_pos() == rs.join_pos && rs.trail_flag == 0 && columns == 2) join_source_lines();
    rs.join_pos = NO_POS;
    if (!options.force_wrap) {
        for (int i = 0; i < codes::KEPT_LEN; ++i) write_raw(bytes[i]);
        return;
    }
    rs.wrapping = 1;
    settle_single();
    const int width = options.line_width;
    if (columns > 0 && rs.column + columns > width) {
        uint16_t c = columns == 1 ? KEPT_NARROW : KEPT_WIDE;
        if (!wrap_word(c) || rs.column + columns > width) break_before(c, out_pos());
    }
    rs.wrapping = 0;
    put_tracked_kept(cp, bytes);
}

// The widths are today's: a byte is a column, a first byte breaks the line
// when it would end at the width, any other byte when the line is full. A
// first byte's break waits for its second byte, which tells the character.
template <bool KEEPS>
[[gnu::always_inline]] inline void put_plain_readable_byte(uint8_t b) {
    if (rs.grid_marks) {
        before_marked_text();
        if (b == '\n') note_text_line_end();
    }
    // (trail_flag is kept only under /Q: without it, it stays 0.)
    if (out_pos() == rs.join_pos && rs.trail_flag == 0 && is_sjis_lead(b)) join_source_lines();
    rs.join_pos = NO_POS;
    if (!options.force_wrap) {
        if (rs.grid_marks) {
            bool prefixed;
            uint8_t shown = marked_text_byte(b, prefixed);
            if (prefixed) write_raw(GRID_ESC);
            write_raw(shown);
            return;
        }
        write_raw(b);
        return;
    }
    rs.wrapping = 1;
    const int width = options.line_width;
    if (opens_char<KEEPS>(b)) {
        if (KEEPS && rs.trail_flag) settle_single();
        rs.wrap_lead_pos = rs.column >= width - 1 ? out_pos() : NO_POS;
    } else if (rs.trail_flag) {
        if (rs.wrap_lead_pos != NO_POS && rs.wrap_lead_pos == out_pos() - 1) {
            rs.wrap_lead_pos = NO_POS;
            // The first byte is no character of its own yet: the break
            // goes before it (or the character before it).
            break_before(static_cast<uint16_t>(rs.lead_byte << 8 | b), rs.lead_pos);
        } else if (rs.column >= width) {
            begin_line(0);
        }
    } else if (rs.column >= width) {
        if (!wrap_word(b) || rs.column >= width) break_before(b, out_pos());
    }
    rs.wrapping = 0;
    put_text_tracked<KEEPS>(b);
}

// Under UTF-8 output the bytes of a kept character wait until it is whole.
void release_readable_held() { release_kept_bytes(put_plain_readable_byte<true>); }

void hold_readable_kept(uint8_t b) { hold_kept_byte(b, put_plain_readable_byte<true>, put_readable_kept); }

}  // namespace

void release_readable_kept() {
    if (rs.kept_len > 0) release_readable_held();
}

void put_readable_byte(uint8_t b) {
    if (!codes::keeps_characters()) put_plain_readable_byte<false>(b);
    else if (rs.kept_len > 0 || b == codes::KEPT_MARK) hold_readable_kept(b);
    else put_plain_readable_byte<true>(b);
}

void put_readable_run(const uint8_t* p, uint32_t n) {
    if (!codes::keeps_characters()) {
        for (uint32_t i = 0; i < n; ++i) put_plain_readable_byte<false>(p[i]);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (rs.kept_len > 0 || p[i] == codes::KEPT_MARK) hold_readable_kept(p[i]);
        else put_plain_readable_byte<true>(p[i]);
    }
}

}  // namespace zemu::render
