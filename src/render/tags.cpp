#include "render/tags.h"

#include <cstdio>
#include <cstring>

#include "driver/options.h"
#include "driver/streams.h"
#include "render/attrs.h"
#include "render/writer.h"

namespace zemu::render {

namespace {

// ---------------------------------------------------------------------------
// The pattern table

enum class TagAction : uint8_t {
    OPEN_PRE,
    CLOSE_PRE,
    OPEN_BULLETS,
    CLOSE_LIST,
    OPEN_NUMBERS,
    LIST_ITEM,
    NEW_LINE,
    DEFINITION,
    LINE_BREAK,
    OPEN_DIV,
    CLOSE_DIV,
    PARAGRAPH_BREAK,
    PARAGRAPH,
    OPEN_CENTER,
    CLOSE_CENTER,
    TITLE,
    STYLE,
    SCRIPT,
    APPLET,
    RULE,
    OPEN_HEADING,
    CLOSE_HEADING,
    TABLE_ROW,
    TABLE_CELL,
    OPEN_TABLE,
    CLOSE_TABLE,
    IMAGE,
    LINK_START,
    LINK_END,
};

struct TagPattern {
    const char* text;
    uint8_t length;  // bytes compared; a shorter tag text does not match
    TagAction action;
};

// Tried in this order; the first match acts. Every pattern but "A HREF"
// ends in the blank the scanner appends, so "P " is P with or without
// attributes, never PRE or PARAM.
constexpr TagPattern TAG_PATTERNS[] = {
    {"PRE ", 4, TagAction::OPEN_PRE},
    {"XMP ", 4, TagAction::OPEN_PRE},
    {"/PRE ", 5, TagAction::CLOSE_PRE},
    {"/XMP ", 5, TagAction::CLOSE_PRE},
    {"UL ", 3, TagAction::OPEN_BULLETS},
    {"MENU ", 5, TagAction::OPEN_BULLETS},
    {"DIR ", 4, TagAction::OPEN_BULLETS},
    {"/UL ", 4, TagAction::CLOSE_LIST},
    {"/MENU ", 6, TagAction::CLOSE_LIST},
    {"/DIR ", 5, TagAction::CLOSE_LIST},
    {"OL ", 3, TagAction::OPEN_NUMBERS},
    {"/OL ", 4, TagAction::CLOSE_LIST},
    {"LI ", 3, TagAction::LIST_ITEM},
    {"DT ", 3, TagAction::NEW_LINE},
    {"CAPTION ", 8, TagAction::NEW_LINE},
    {"/CAPTION ", 9, TagAction::NEW_LINE},
    {"DD ", 3, TagAction::DEFINITION},
    {"BR ", 3, TagAction::LINE_BREAK},
    {"DIV ", 4, TagAction::OPEN_DIV},
    {"/DIV ", 5, TagAction::CLOSE_DIV},
    {"BLOCKQUOTE ", 11, TagAction::PARAGRAPH_BREAK},
    {"/BLOCKQUOTE ", 12, TagAction::PARAGRAPH_BREAK},
    {"DL ", 3, TagAction::PARAGRAPH_BREAK},
    {"/DL ", 4, TagAction::PARAGRAPH_BREAK},
    {"P ", 2, TagAction::PARAGRAPH},
    {"/P ", 3, TagAction::PARAGRAPH},
    {"CENTER ", 7, TagAction::OPEN_CENTER},
    {"/CENTER ", 8, TagAction::CLOSE_CENTER},
    {"TITLE ", 6, TagAction::TITLE},
    {"STYLE ", 6, TagAction::STYLE},
    {"SCRIPT ", 7, TagAction::SCRIPT},
    {"APPLET ", 7, TagAction::APPLET},
    {"HR ", 3, TagAction::RULE},
    {"H1 ", 3, TagAction::OPEN_HEADING},
    {"H2 ", 3, TagAction::OPEN_HEADING},
    {"H3 ", 3, TagAction::OPEN_HEADING},
    {"H4 ", 3, TagAction::OPEN_HEADING},
    {"H5 ", 3, TagAction::OPEN_HEADING},
    {"H6 ", 3, TagAction::OPEN_HEADING},
    {"/H1 ", 4, TagAction::CLOSE_HEADING},
    {"/H2 ", 4, TagAction::CLOSE_HEADING},
    {"/H3 ", 4, TagAction::CLOSE_HEADING},
    {"/H4 ", 4, TagAction::CLOSE_HEADING},
    {"/H5 ", 4, TagAction::CLOSE_HEADING},
    {"/H6 ", 4, TagAction::CLOSE_HEADING},
    {"TR ", 3, TagAction::TABLE_ROW},
    {"TH ", 3, TagAction::TABLE_CELL},
    {"TD ", 3, TagAction::TABLE_CELL},
    {"TABLE ", 6, TagAction::OPEN_TABLE},
    {"/TABLE ", 7, TagAction::CLOSE_TABLE},
    {"IMG ", 4, TagAction::IMAGE},
    {"A HREF", 6, TagAction::LINK_START},
    {"/A ", 3, TagAction::LINK_END},
};

constexpr int PATTERN_COUNT = sizeof TAG_PATTERNS / sizeof TAG_PATTERNS[0];

constexpr uint8_t fold(uint8_t b) { return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b + 32) : b; }

// Which rows a tag text can match is fixed by its first byte, and for a
// closing tag by its second: rows are grouped by that key, keeping their
// order, so a lookup compares only the rows that can match and still
// finds the first of them in table order.
constexpr int KEY_COUNT = 512;

constexpr int pattern_key(const char* text) {
    uint8_t b0 = static_cast<uint8_t>(text[0]);
    if (b0 != '/') return fold(b0);
    return 256 + fold(static_cast<uint8_t>(text[1]));
}

struct PatternIndex {
    std::array<uint8_t, KEY_COUNT + 1> start{};  // rows of key k: row[start[k]] .. row[start[k+1] - 1]
    std::array<uint8_t, PATTERN_COUNT> row{};
};

constexpr PatternIndex build_pattern_index() {
    PatternIndex index;
    for (const TagPattern& p : TAG_PATTERNS) ++index.start[pattern_key(p.text) + 1];
    for (int k = 0; k < KEY_COUNT; ++k) index.start[k + 1] += index.start[k];
    std::array<uint8_t, KEY_COUNT> next{};
    for (int k = 0; k < KEY_COUNT; ++k) next[k] = index.start[k];
    for (int i = 0; i < PATTERN_COUNT; ++i) index.row[next[pattern_key(TAG_PATTERNS[i].text)]++] = static_cast<uint8_t>(i);
    return index;
}

constexpr PatternIndex PATTERN_INDEX = build_pattern_index();

constexpr bool lengths_agree() {
    for (const TagPattern& p : TAG_PATTERNS) {
        int n = 0;
        while (p.text[n]) ++n;
        if (n != p.length) return false;
    }
    return true;
}
static_assert(lengths_agree(), "a compared length differs from its pattern");

// The first n bytes of the tag text equal the pattern, letters compared
// without regard to case. The tag's zero ends a shorter text, which then
// differs from the pattern's byte there.
bool matches(const char* tag, const char* pattern, int n) {
    for (int i = 0; i < n; ++i)
        if (fold(static_cast<uint8_t>(tag[i])) != fold(static_cast<uint8_t>(pattern[i]))) return false;
    return true;
}

const TagPattern* find_pattern(const char* tag) {
    int key = pattern_key(tag);
    for (int i = PATTERN_INDEX.start[key]; i < PATTERN_INDEX.start[key + 1]; ++i) {
        const TagPattern& p = TAG_PATTERNS[PATTERN_INDEX.row[i]];
        if (matches(tag, p.text, p.length)) return &p;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Block breaks

bool line_has_content() { return out_pos() != rs.line_start_pos; }

void raw_write_counted(const char* s) {
    write_raw_string(s);
    rs.column = static_cast<int16_t>(rs.column + static_cast<int16_t>(std::strlen(s)));
}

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
    block_gap();
    rs.block_sep_pos = out_pos();
    rs.in_pre = 1;
}

void close_pre() {
    rs.in_pre = 0;
    block_gap();
    rs.block_sep_pos = out_pos();
}

// An outermost list is set off by an empty line before and after it;
// nested ones are not.
void open_list(char kind) {
    if (rs.list_depth >= MAX_LISTS) return;
    if (rs.list_depth == 0) block_gap();
    rs.list_stack[rs.list_depth] = ListEntry{kind, 1};
    rs.list_depth = static_cast<int16_t>(rs.list_depth + 1);
    begin_line(+1);
    rs.block_sep_pos = out_pos();
}

void close_list() {
    if (rs.list_depth <= 0) return;
    if (rs.list_depth == 1) block_gap();
    rs.list_depth = static_cast<int16_t>(rs.list_depth - 1);
    begin_line(-1);
    rs.block_sep_pos = out_pos();
}

// The bullet or number goes out raw, so it is never wrapped; its width is
// counted by hand.
void list_item() {
    begin_line(0);
    if (rs.list_depth <= 0) {
        raw_write_counted("* ");
        return;
    }
    ListEntry& e = rs.list_stack[rs.list_depth - 1];
    if (e.kind == 'U') {
        raw_write_counted("* ");
    } else if (e.kind == 'O') {
        std::snprintf(rs.scratch_buf.data(), rs.scratch_buf.size(), "%ld.", static_cast<long>(e.item_number));
        raw_write_counted(rs.scratch_buf.data());
        // The count wraps like the 32-bit value it is.
        e.item_number = static_cast<int32_t>(static_cast<uint32_t>(e.item_number) + 1u);
    }
}

void definition() {
    begin_line(0);
    raw_write_counted("  ");
}

void line_break() {
    end_line();
    begin_line(0);
}

// ---------------------------------------------------------------------------
// The alignment stack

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

constexpr char NO_ALIGN = '\0';

// The alignment code of the tag's "align": '1', '2' or '3' for left,
// center and right, NO_ALIGN for an empty or other value, if_absent when
// the tag has none. Lower-cases the tag text.
char align_code(char* tag, char if_absent) {
    lower_case(tag);
    if (!read_attr(tag, "align")) return if_absent;
    const char* v = rs.attr_buf.data();
    if (!std::strcmp(v, "left")) return '1';
    if (!std::strcmp(v, "center")) return '2';
    if (!std::strcmp(v, "right")) return '3';
    return NO_ALIGN;
}

void open_div(char* tag) {
    char code = align_code(tag, '1');
    if (code != NO_ALIGN) push_align('D', code);
    begin_line(0);
}

void close_div() {
    pop_align('D');
    begin_line(0);
}

void open_center() {
    if (rs.align_depth >= MAX_ALIGN) return;
    push_align('C', '2');
    begin_line(0);
}

// Begins no line: what follows stands after the line end without a marker
// until some tag begins one.
void close_center() {
    if (rs.align_depth <= 0) return;
    if (line_has_content()) end_line();
    pop_align('C');
}

// A paragraph ends the alignment of the one before, closed or not.
void paragraph(char* tag) {
    pop_align('P');
    char code = align_code(tag, NO_ALIGN);
    if (code != NO_ALIGN) push_align('P', code);
    paragraph_break();
}

void open_heading(char* tag) {
    char code = align_code(tag, NO_ALIGN);
    if (code != NO_ALIGN) push_align('H', code);
    paragraph_break();
}

void close_heading() {
    pop_align('H');
    paragraph_break();
}

void run_action(TagAction action, char* tag) {
    switch (action) {
    case TagAction::OPEN_PRE: open_pre(); break;
    case TagAction::CLOSE_PRE: close_pre(); break;
    case TagAction::OPEN_BULLETS: open_list('U'); break;
    case TagAction::CLOSE_LIST: close_list(); break;
    case TagAction::OPEN_NUMBERS: open_list('O'); break;
    case TagAction::LIST_ITEM: list_item(); break;
    case TagAction::NEW_LINE: begin_line(0); break;
    case TagAction::DEFINITION: definition(); break;
    case TagAction::LINE_BREAK: line_break(); break;
    case TagAction::OPEN_DIV: open_div(tag); break;
    case TagAction::CLOSE_DIV: close_div(); break;
    case TagAction::PARAGRAPH_BREAK: paragraph_break(); break;
    case TagAction::PARAGRAPH: paragraph(tag); break;
    case TagAction::OPEN_CENTER: open_center(); break;
    case TagAction::CLOSE_CENTER: close_center(); break;
    case TagAction::OPEN_HEADING: open_heading(tag); break;
    case TagAction::CLOSE_HEADING: close_heading(); break;
    case TagAction::TITLE:
    case TagAction::STYLE:
    case TagAction::SCRIPT:
    case TagAction::APPLET:
    case TagAction::RULE:
    case TagAction::TABLE_ROW:
    case TagAction::TABLE_CELL:
    case TagAction::OPEN_TABLE:
    case TagAction::CLOSE_TABLE:
    case TagAction::IMAGE:
    case TagAction::LINK_START:
    case TagAction::LINK_END:
        break;
    }
}

}  // namespace

// Under /M only what stands between the HTML tag and its closing tag is
// converted: the closing tag moves work file 1 to its end, which ends
// pass 2 even if another HTML tag would follow.
void handle_tag(char* tag) {
    if (options.html_only) {
        if (matches(tag, "HTML ", 5)) {
            rs.doc_gate = 1;
            return;
        }
        if (matches(tag, "/HTML ", 6)) {
            rs.doc_gate = 0;
            platform::seek_end(work_file1);
            return;
        }
        if (!rs.doc_gate) return;
    }
    const TagPattern* p = find_pattern(tag);
    if (p) run_action(p->action, tag);
}

}  // namespace zemu::render
