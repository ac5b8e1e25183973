#include "render/state.h"

#include "shared/options.h"

namespace zemu::render {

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
    rs.href_buf[0] = '\0';
    rs.scratch_buf[0] = '\0';
}

}  // namespace zemu::render
