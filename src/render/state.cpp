/*
 * Holds the one state object that the parts of pass 2 share and returns it to its starting values.
 * The reset belongs before a document's first output byte, or recorded positions and open depths
 * would carry over from the document before. Stacks are emptied by their depth alone, so old
 * entries stay behind it.
 */
#include "render/state.h"

#include "render/align.h"
#include "render/table_marks.h"
#include "shared/options.h"

namespace zemu::render {

// Static storage begins as zeros, and a position of 0 matches the start of work file 2, so
// reset_render_state must run before first use.
RenderState rs;

void reset_render_state() {
    rs.column = 0;
    rs.list_depth = 0;
    rs.list_stack[0] = ListEntry{0, 0};
    rs.align_depth = 0;
    rs.align_stack[0] = '\0';
    rs.block_kinds[0] = '\0';
    rs.doc_gate = options.html_only ? 0 : 1;
    rs.table_left = 0;
    rs.in_pre = 0;
    rs.trail_flag = 0;
    rs.kept_len = 0;
    rs.space_pos = NO_POS;
    rs.line_start_pos = NO_POS;
    rs.marker_end_pos = NO_POS;
    rs.indent_end_pos = NO_POS;
    rs.block_sep_pos = NO_POS;
    rs.cell_pos = NO_POS;
    rs.cr_pos = NO_POS;
    rs.tag_buf[0] = '\0';
    // Otherwise a link left open by one document would have its target written at the next
    // document's first link_end.
    rs.href_buf[0] = '\0';
    rs.scratch_buf[0] = '\0';
    rs.layout_depth = 0;
    rs.dl_overflow = 0;
    rs.line_indent = 0;
    rs.indent_width = 0;
    rs.line_begin_pos = NO_POS;
    rs.text_hold_pos = NO_POS;
    rs.bullet_blank_pos = NO_POS;
    rs.blanks_start_pos = NO_POS;
    rs.blanks_end_pos = NO_POS;
    rs.space_before_blanks = NO_POS;
    rs.join_pos = NO_POS;
    rs.wrap_lead_pos = NO_POS;
    rs.lead_pos = NO_POS;
    rs.lead_byte = 0;
    rs.last_char = 0;
    rs.last_char_pos = NO_POS;
    rs.last_char_end = NO_POS;
    rs.prev_char = 0;
    rs.prev_char_pos = NO_POS;
    // Settled once per pass, so open_table and close_table take the same branch.
    rs.grid_marks = grid_marks_wanted() ? 1 : 0;
    table_report = TableReport{};
    rs.table_depth = 0;
    rs.in_rows = 0;
    rs.table_verdict = GRID_CANDIDATE;
    rs.row_tag = ROW_TAG_NONE;
    rs.wrapping = 0;
    rs.row_line = 0;
    rs.row_line_pos = NO_POS;
    rs.first_row_pos = NO_POS;
    rs.row_cells = 0;
    rs.lead_cells = 0;
    rs.cell_text_pos = NO_POS;
    // While this is NONE no block tag is waiting, and the break fields below describe nothing.
    rs.cell_break = CellBreak::NONE;
    rs.break_pos = NO_POS;
    rs.break_space_pos = NO_POS;
    rs.break_blanks_start = NO_POS;
    rs.break_blanks_end = NO_POS;
    rs.break_join_pos = NO_POS;
    rs.break_space_before = NO_POS;
    rs.break_blanks = 0;
    rs.break_line_end = 0;
}

}  // namespace zemu::render
