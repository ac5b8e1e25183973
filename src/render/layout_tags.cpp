// The structure tags under the readable layout (/R1): lists and
// definition lists kept on one stack of layout entries, each line begun
// inside them starting at the innermost one's text column; items that
// hang their text after the bullet or number; definition lists that
// nest; preformatted text that keeps the item's column.

#include "render/layout_tags.h"

#include <cstdint>

#include "platform/stream.h"
#include "render/layout_writer.h"
#include "render/state.h"
#include "render/structure_tags.h"
#include "render/writer.h"
#include "shared/options.h"
#include "shared/streams.h"

namespace zemu::render {

namespace {

LayoutEntry* top_entry() { return rs.layout_depth > 0 ? &rs.layout[rs.layout_depth - 1] : nullptr; }

bool is_definitions(const LayoutEntry* e) { return e && (e->kind == LAYOUT_DL || e->kind == LAYOUT_LOOSE_DL); }

// The caller has made sure there is room.
void push_layout(char kind, int16_t nested, int16_t indent) {
    rs.layout[rs.layout_depth] = LayoutEntry{kind, nested, indent, indent, 0};
    rs.layout_depth = static_cast<int16_t>(rs.layout_depth + 1);
}

// The innermost entry of the kind, -1 when none is open.
int innermost(char kind) {
    int at = rs.layout_depth - 1;
    while (at >= 0 && rs.layout[at].kind != kind) --at;
    return at;
}

// An entry goes wherever it lies; the entries opened inside it (closed
// out of order) stay, with their columns.
void remove_layout(int at) {
    for (int i = at; i + 1 < rs.layout_depth; ++i) rs.layout[i] = rs.layout[i + 1];
    rs.layout_depth = static_cast<int16_t>(rs.layout_depth - 1);
}

// A DT or DD outside a DL ends with what holds it: the next item or the
// closing of a list or a definition list.
void drop_loose_definitions() {
    while (rs.layout_depth > 0 && rs.layout[rs.layout_depth - 1].kind == LAYOUT_LOOSE_DL)
        rs.layout_depth = static_cast<int16_t>(rs.layout_depth - 1);
}

// A line break and a block break point after it, as a nested list opens
// and closes.
void nested_break() {
    begin_line(0);
    rs.block_sep_pos = out_pos();
}

}  // namespace

// ---------------------------------------------------------------------------
// Lists

// An outermost list is set off by empty lines, unless it stands in a DD;
// a list indents two columns past the list it stands in, or past the
// text column of the definition list.
void open_readable_list(char kind) {
    if (rs.layout_depth >= MAX_LAYOUT || rs.list_depth >= MAX_LISTS) return;
    LayoutEntry* top = top_entry();
    bool in_dd = is_definitions(top) && top->inside;
    bool gap = rs.list_depth == 0 && !in_dd;
    if (gap) block_gap();
    int16_t base = top ? (top->kind == LAYOUT_LIST ? top->indent : top->text_col) : 0;
    rs.list_stack[rs.list_depth] = ListEntry{kind, 1};
    rs.list_depth = static_cast<int16_t>(rs.list_depth + 1);
    push_layout(LAYOUT_LIST, gap ? 0 : 1, static_cast<int16_t>(base + 2));
    begin_line(+1);
    rs.block_sep_pos = out_pos();
}

void close_readable_list() {
    if (rs.list_depth <= 0) return;
    drop_loose_definitions();
    int at = innermost(LAYOUT_LIST);
    bool gap = at >= 0 ? rs.layout[at].nested == 0 : rs.list_depth == 1;
    if (gap) block_gap();
    rs.list_depth = static_cast<int16_t>(rs.list_depth - 1);
    if (at >= 0) remove_layout(at);
    begin_line(-1);
    rs.block_sep_pos = out_pos();
}

// The bullet, or the number and a blank; the item's further lines start
// where its text starts.
void readable_list_item() {
    drop_loose_definitions();
    LayoutEntry* top = top_entry();
    LayoutEntry* list = rs.list_depth > 0 && top && top->kind == LAYOUT_LIST ? top : nullptr;
    if (list) list->text_col = list->indent;
    begin_line(0);
    int16_t before = rs.column;
    if (write_item_mark() == ItemMark::NUMBER) raw_write_counted(" ");
    int16_t width = static_cast<int16_t>(rs.column - before);
    if (list) {
        list->text_col = static_cast<int16_t>(list->indent + width);
        list->inside = 1;
    }
    hold_line_for_text();
    rs.bullet_blank_pos = out_pos();
}

// ---------------------------------------------------------------------------
// Definition lists

// Inside an item or a DD a definition list opens with a line break alone;
// elsewhere as a paragraph. Its DT lines start at the column of what holds
// it.
void open_dl() {
    if (!options.readable_layout) {
        paragraph_break();
        return;
    }
    bool nested = inside_item();
    if (rs.layout_depth >= MAX_LAYOUT) {
        if (rs.dl_overflow < INT16_MAX) rs.dl_overflow = static_cast<int16_t>(rs.dl_overflow + 1);
    } else {
        push_layout(LAYOUT_DL, nested ? 1 : 0, text_column());
    }
    if (nested) nested_break();
    else block_break();
}

void close_dl() {
    if (!options.readable_layout) {
        paragraph_break();
        return;
    }
    if (rs.dl_overflow > 0) {
        rs.dl_overflow = static_cast<int16_t>(rs.dl_overflow - 1);
        nested_break();
        return;
    }
    drop_loose_definitions();
    int at = innermost(LAYOUT_DL);
    if (at < 0) {
        block_break();
        return;
    }
    bool nested = rs.layout[at].nested != 0;
    remove_layout(at);
    if (nested) nested_break();
    else paragraph_break();
}

void definition_term() {
    if (!options.readable_layout) {
        begin_line(0);
        return;
    }
    LayoutEntry* top = top_entry();
    if (is_definitions(top)) {
        top->inside = 0;
        top->text_col = top->indent;
    }
    begin_line(0);
    hold_line_for_text();
}

// Every line begun inside a DD is indented two columns past its DT. A DD
// outside a DL acts as in one.
void readable_definition() {
    LayoutEntry* top = top_entry();
    if (!is_definitions(top)) {
        if (rs.layout_depth >= MAX_LAYOUT) {
            begin_line(0);
            raw_write_counted("  ");
            hold_line_for_text();
            return;
        }
        push_layout(LAYOUT_LOOSE_DL, 1, text_column());
        top = top_entry();
    }
    top->inside = 1;
    top->text_col = static_cast<int16_t>(top->indent + 2);
    begin_line(0);
    hold_line_for_text();
}

// ---------------------------------------------------------------------------
// Preformatted blocks

// The first line is begun here, left-aligned as one without marker is, at
// the item's text column inside an item or a DD.
void open_readable_pre() {
    block_gap();
    rs.in_pre = 1;
    begin_readable_line(inside_item() ? text_column() : 0, true);
    rs.block_sep_pos = out_pos();
}

// A bare line the preformatted text leaves at its end is taken back, so
// that the block's end is an ordinary empty line. Inside an item the text
// after it starts at the item's text column.
void close_readable_pre() {
    rs.in_pre = 0;
    if (out_pos() == rs.marker_end_pos) {
        if (rs.block_sep_pos == rs.marker_end_pos) rs.block_sep_pos = rs.line_begin_pos;
        platform::seek(work_file2, rs.line_begin_pos);
        rs.line_start_pos = out_pos();
        rs.marker_end_pos = NO_POS;
        rs.indent_end_pos = 0;
        rs.column = 0;
    }
    block_gap();
    rs.block_sep_pos = out_pos();
    if (inside_item()) {
        begin_readable_line(text_column(), true);
        rs.block_sep_pos = out_pos();
    }
}

}  // namespace zemu::render
