#include "render/structure_tags.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/stream.h"
#include "render/attrs.h"
#include "render/layout_tags.h"
#include "render/layout_writer.h"
#include "render/state.h"
#include "render/writer.h"
#include "shared/options.h"
#include "shared/streams.h"

namespace zemu::render {

// ---------------------------------------------------------------------------
// Block breaks

namespace {

bool line_has_content() { return out_pos() != rs.line_start_pos; }

}  // namespace

// One empty line between blocks; nothing when work file 2 has not grown
// since the last block break, so tags in a row do not pile up empty lines.
void block_gap() {
    if (out_pos() == rs.block_sep_pos) return;
    if (line_has_content()) end_line();
    end_line();
}

void paragraph_break() {
    block_gap();
    begin_line(0);
    rs.block_sep_pos = out_pos();
}

// ---------------------------------------------------------------------------
// Preformatted blocks and lists

void open_pre() {
    if (options.readable_layout) {
        open_readable_pre();
        return;
    }
    block_gap();
    rs.block_sep_pos = out_pos();
    rs.in_pre = 1;
}

void close_pre() {
    if (options.readable_layout) {
        close_readable_pre();
        return;
    }
    rs.in_pre = 0;
    block_gap();
    rs.block_sep_pos = out_pos();
}

// An outermost list is set off by an empty line before and after it;
// nested ones are not.
void open_list(char kind) {
    if (options.readable_layout) {
        open_readable_list(kind);
        return;
    }
    if (rs.list_depth >= MAX_LISTS) return;
    if (rs.list_depth == 0) block_gap();
    rs.list_stack[rs.list_depth] = ListEntry{kind, 1};
    rs.list_depth = static_cast<int16_t>(rs.list_depth + 1);
    begin_line(+1);
    rs.block_sep_pos = out_pos();
}

void close_list() {
    if (options.readable_layout) {
        close_readable_list();
        return;
    }
    if (rs.list_depth <= 0) return;
    if (rs.list_depth == 1) block_gap();
    rs.list_depth = static_cast<int16_t>(rs.list_depth - 1);
    begin_line(-1);
    rs.block_sep_pos = out_pos();
}

namespace {

// The item number as "%ld." writes it: the decimal value, a minus sign
// when negative, then a full stop. Returns the count of bytes before the
// zero.
constexpr size_t format_item_number(char* out, int32_t number) {
    char* start = out;
    char digits[12];
    int n = 0;
    uint32_t v = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    if (number < 0) *out++ = '-';
    while (n) *out++ = digits[--n];
    *out++ = '.';
    *out = '\0';
    return static_cast<size_t>(out - start);
}

// The longest item number, the lowest 32-bit one, fills scratch_buf up
// to its zero.
constexpr bool longest_item_number_fits() {
    char out[ITEM_NUMBER_MAX + 1]{};
    return format_item_number(out, INT32_MIN) == ITEM_NUMBER_MAX;
}
static_assert(longest_item_number_fits(), "scratch_buf does not fit the longest item number");

}  // namespace

// The bullet or number of an item goes out raw, so it is never wrapped;
// its width is counted by hand.
ItemMark write_item_mark() {
    if (rs.list_depth <= 0) {
        raw_write_counted("* ");
        return ItemMark::BULLET;
    }
    ListEntry& e = rs.list_stack[rs.list_depth - 1];
    if (e.kind == LIST_BULLETS) {
        raw_write_counted("* ");
        return ItemMark::BULLET;
    }
    if (e.kind == LIST_NUMBERS) {
        size_t n = format_item_number(rs.scratch_buf.data(), e.item_number);
        raw_write_counted(std::string_view(rs.scratch_buf.data(), n));
        // The count wraps like the 32-bit value it is.
        e.item_number = static_cast<int32_t>(static_cast<uint32_t>(e.item_number) + 1u);
        return ItemMark::NUMBER;
    }
    return ItemMark::NONE;
}

void list_item() {
    if (options.readable_layout) {
        readable_list_item();
        return;
    }
    begin_line(0);
    write_item_mark();
}

void definition() {
    if (options.readable_layout) {
        readable_definition();
        return;
    }
    begin_line(0);
    raw_write_counted("  ");
}

// ---------------------------------------------------------------------------
// The alignment stack

namespace {

void push_align(char kind, char code) {
    if (rs.align_depth >= MAX_ALIGN) return;
    rs.block_kinds[rs.align_depth] = kind;
    rs.align_stack[rs.align_depth] = code;
    rs.align_depth = static_cast<int16_t>(rs.align_depth + 1);
    rs.block_kinds[rs.align_depth] = '\0';
    rs.align_stack[rs.align_depth] = '\0';
}

// Removes the innermost entry of the kind, wherever it lies: the entries
// opened inside it stay, in their order.
void pop_align(char kind) {
    if (rs.align_depth <= 0) return;
    int at = rs.align_depth - 1;
    while (at >= 0 && rs.block_kinds[at] != kind) --at;
    if (at < 0) return;
    for (int i = at; i < rs.align_depth; ++i) {
        rs.block_kinds[i] = rs.block_kinds[i + 1];
        rs.align_stack[i] = rs.align_stack[i + 1];
    }
    rs.align_depth = static_cast<int16_t>(rs.align_depth - 1);
}

}  // namespace

char align_code(const char* tag, char if_absent) {
    if (!read_attr(tag, "align")) return if_absent;
    const char* v = rs.attr_buf.data();
    if (!std::strcmp(v, "left")) return ALIGN_LEFT;
    if (!std::strcmp(v, "center")) return ALIGN_CENTER;
    if (!std::strcmp(v, "right")) return ALIGN_RIGHT;
    return NO_ALIGN;
}

void open_div(const char* tag) {
    char code = align_code(tag, ALIGN_LEFT);
    if (code != NO_ALIGN) push_align(BLOCK_DIV, code);
    if (line_awaits_text()) return;
    begin_line(0);
}

void close_div() {
    pop_align(BLOCK_DIV);
    if (line_awaits_text()) return;
    begin_line(0);
}

void open_center() {
    if (rs.align_depth >= MAX_ALIGN) return;
    push_align(BLOCK_CENTER, ALIGN_CENTER);
    if (line_awaits_text()) return;
    begin_line(0);
}

// Begins no line: what follows stands after the line end without a marker
// until some tag begins one.
void close_center() {
    if (rs.align_depth <= 0) return;
    if (line_awaits_text()) {
        pop_align(BLOCK_CENTER);
        return;
    }
    if (line_has_content()) end_line();
    pop_align(BLOCK_CENTER);
    // Inside an item (or a DD) under /R1 the text after it starts at the
    // item's text column, on a line that is left-aligned as one without
    // marker is.
    if (options.readable_layout && inside_item()) begin_readable_line(text_column(), true);
}

// A paragraph ends the alignment of the one before, closed or not.
void paragraph(const char* tag) {
    pop_align(BLOCK_PARAGRAPH);
    char code = align_code(tag, NO_ALIGN);
    if (code != NO_ALIGN) push_align(BLOCK_PARAGRAPH, code);
    if (line_awaits_text()) return;
    paragraph_break();
}

void open_heading(const char* tag) {
    char code = align_code(tag, NO_ALIGN);
    if (code != NO_ALIGN) push_align(BLOCK_HEADING, code);
    if (line_awaits_text()) return;
    paragraph_break();
}

void close_heading() {
    pop_align(BLOCK_HEADING);
    if (line_awaits_text()) return;
    paragraph_break();
}

// BLOCKQUOTE and its closing tag, and DL and /DL where they act alike.
void block_break() {
    if (line_awaits_text()) return;
    paragraph_break();
}

}  // namespace zemu::render
