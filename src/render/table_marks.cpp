// Pass 2's side of the tables laid out as a grid (/R1 with /D0). Each row
// is written as it is without the grid; the cell tags write their
// delimiter as a mark, the empty cells that begin a row are counted in the
// row's marker, and /TABLE leaves the table's verdict in its first row
// marker. Nothing of a table is held here but its verdict and a few
// positions.

#include "render/table_marks.h"

#include <cstring>

#include "platform/stream.h"
#include "render/align.h"
#include "render/layout_writer.h"
#include "render/state.h"
#include "render/structure_tags.h"
#include "render/writer.h"
#include "shared/options.h"
#include "shared/streams.h"

namespace zemu::render {

namespace {

void seek_to(FilePos pos) { platform::seek(work_file2, pos); }

// The first cause against a grid stands.
void note_verdict(char cause) {
    if (rs.table_depth > 0 && rs.table_verdict == GRID_CANDIDATE) rs.table_verdict = cause;
}

// A count in the two digits of a row marker, the highest they hold when
// it is higher.
void put_count(char* out, int32_t value) {
    if (value > ROW_COUNT_MAX) value = ROW_COUNT_MAX;
    if (value < 0) value = 0;
    out[0] = static_cast<char>(ROW_DIGIT_ZERO + value / ROW_DIGIT_BASE);
    out[1] = static_cast<char>(ROW_DIGIT_ZERO + value % ROW_DIGIT_BASE);
}

// The alignment letter of a row marker, by the marker the line would have
// ("<[center]>" gives 'c', "<[CENTER]>" of preformatted text 'C').
char row_alignment(const char* marker) { return marker[2]; }

// Whether nothing but blanks of the source was written since the current
// cell began.
bool cell_awaits_text() {
    FilePos pos = out_pos();
    return pos == rs.cell_text_pos || (pos == rs.blanks_end_pos && rs.blanks_start_pos == rs.cell_text_pos);
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables, rows and cells

// A table whose rows kept no line of their own has no row marker for its
// verdict: it is counted here, for the tools (render/align.h).
void note_rowless_table() {
    int32_t& n = table_report.rowless[static_cast<uint8_t>(rs.table_verdict) & 0x7F];
    if (n < INT32_MAX) ++n;
}

void grid_end_of_document() {
    if (rs.table_depth > 0 && rs.first_row_pos == NO_POS) {
        if (rs.table_verdict == GRID_CANDIDATE) rs.table_verdict = VERDICT_DOC_END;
        note_rowless_table();
    }
}

// A table inside a table: both keep their rows (the inner one's are part
// of the outer one's).
void grid_open_table() {
    if (rs.table_depth > 0) {
        note_verdict(VERDICT_NESTED);
        if (rs.table_depth < INT16_MAX) rs.table_depth = static_cast<int16_t>(rs.table_depth + 1);
    } else {
        rs.table_depth = 1;
        rs.table_verdict = GRID_CANDIDATE;
        rs.in_rows = 0;
        rs.first_row_pos = NO_POS;
    }
    if (options.left_align_tables) rs.table_left = 1;
    begin_line(0);
}

// The outermost table's end: its last row line ends, and the verdict goes
// into its first row marker.
void grid_close_table() {
    rs.table_left = 0;
    drop_cell_break();
    if (rs.table_depth != 1) {
        if (rs.table_depth > 1) rs.table_depth = static_cast<int16_t>(rs.table_depth - 1);
        begin_line(0);
        return;
    }
    rs.row_tag = ROW_TAG_CLOSE;
    begin_line(0);
    rs.row_tag = ROW_TAG_NONE;
    if (rs.first_row_pos != NO_POS)
        platform::overwrite_byte(work_file2, rs.first_row_pos + ROW_VERDICT_AT, static_cast<uint8_t>(rs.table_verdict));
    else
        note_rowless_table();
    rs.table_depth = 0;
    rs.in_rows = 0;
    rs.first_row_pos = NO_POS;
}

// Outside a table a row is written as without the marks.
void grid_row() {
    if (rs.table_depth <= 0) {
        begin_line(0);
        rs.cell_pos = out_pos();
        return;
    }
    drop_cell_break();
    rs.in_rows = 1;
    rs.row_cells = 0;
    rs.lead_cells = 0;
    rs.row_tag = ROW_TAG_ROW;
    begin_line(0);
    rs.row_tag = ROW_TAG_NONE;
    rs.cell_pos = rs.cell_text_pos = out_pos();
}

// A cell tag writes the delimiter where it is written without the grid,
// as a mark. One that finds the row still empty writes nothing and is
// counted in the row's marker (the row line is the current line, nothing
// written on it yet).
void grid_cell() {
    bool bare = out_pos() == rs.cell_pos;
    if (!rs.in_rows) {
        note_verdict(VERDICT_EARLY_CELL);
        if (!bare) write_raw(' ');
        return;
    }
    drop_cell_break();
    if (rs.row_cells < INT16_MAX) rs.row_cells = static_cast<int16_t>(rs.row_cells + 1);
    if (rs.row_cells > MAX_GRID_COLUMNS) note_verdict(VERDICT_COLUMNS);
    if (bare) {
        if (rs.row_line && rs.lead_cells < ROW_COUNT_MAX) {
            rs.lead_cells = static_cast<int16_t>(rs.lead_cells + 1);
            char digits[ROW_DIGITS];
            put_count(digits, rs.lead_cells);
            for (int i = 0; i < ROW_DIGITS; ++i)
                platform::overwrite_byte(work_file2, rs.row_line_pos + ROW_LEAD_AT + i, static_cast<uint8_t>(digits[i]));
        }
    } else {
        write_raw(rs.row_cells == 1 ? FIRST_CELL_MARK : CELL_MARK);
    }
    rs.cell_text_pos = out_pos();
}

// ---------------------------------------------------------------------------
// Lines

void grid_line_work() {
    if (rs.cell_break != CellBreak::NONE) make_cell_break();
    if (rs.in_rows && rs.row_tag == ROW_TAG_NONE) note_verdict(rs.wrapping ? VERDICT_WRAP : VERDICT_LINE);
}

void note_text_line_end() {
    if (rs.in_rows) note_verdict(VERDICT_LINE);
}

void grid_take_back(FilePos pos) {
    if (pos == rs.first_row_pos) rs.first_row_pos = NO_POS;
}

// The first row line of a table (the first that stands: one taken back
// leaves the place to the next) carries the verdict, "the document ended"
// until /TABLE writes the table's own.
void write_row_marker(const char* marker, uint32_t indent) {
    char row[MARKER_LEN];
    bool first = rs.first_row_pos == NO_POS;
    row[0] = static_cast<char>(GRID_ESC);
    row[1] = first ? ROW_FIRST : ROW_MORE;
    row[ROW_VERDICT_AT] = first ? VERDICT_DOC_END : NO_VERDICT;
    row[ROW_ALIGN_AT] = row_alignment(marker);
    put_count(row + ROW_LEAD_AT, 0);
    put_count(row + ROW_INDENT_AT, static_cast<int32_t>(indent));
    row[MARKER_LEN - 2] = ']';
    row[MARKER_LEN - 1] = '>';
    rs.row_line_pos = out_pos();
    if (first) rs.first_row_pos = rs.row_line_pos;
    write_marker(row, indent);
}

// ---------------------------------------------------------------------------
// Block tags inside cells

bool cell_holds_block_tag(bool paragraph) {
    if (!rs.in_rows || rs.in_pre) return false;
    if (cell_awaits_text()) return true;
    if (rs.cell_break == CellBreak::NONE) {
        rs.break_pos = out_pos();
        rs.break_space_pos = rs.space_pos;
        rs.break_blanks_start = rs.blanks_start_pos;
        rs.break_blanks_end = rs.blanks_end_pos;
        rs.break_join_pos = rs.join_pos;
        rs.break_space_before = rs.space_before_blanks;
        rs.break_blanks = 0;
        rs.break_line_end = 0;
    }
    CellBreak kind = paragraph ? CellBreak::PARAGRAPH : CellBreak::LINE;
    if (kind > rs.cell_break) rs.cell_break = kind;
    return true;
}

// The blanks of the source written since the tag are taken back and come
// again after the break, where they would have come had the tag made it
// at once.
void make_cell_break() {
    CellBreak kind = rs.cell_break;
    rs.cell_break = CellBreak::NONE;
    FilePos pos = out_pos();
    if (pos != rs.break_pos) {
        rs.column = static_cast<int16_t>(rs.column - (pos - rs.break_pos));
        seek_to(rs.break_pos);
    }
    rs.space_pos = rs.break_space_pos;
    rs.blanks_start_pos = rs.break_blanks_start;
    rs.blanks_end_pos = rs.break_blanks_end;
    rs.join_pos = rs.break_join_pos;
    rs.space_before_blanks = rs.break_space_before;
    if (kind == CellBreak::PARAGRAPH) paragraph_break();
    else begin_line(0);
    int32_t blanks = rs.break_blanks;
    bool line_end = rs.break_line_end != 0;
    for (int32_t i = 0; i < blanks; ++i) put_readable_blank(i == 0 && line_end);
}

}  // namespace zemu::render
