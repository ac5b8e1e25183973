#include "render/tags.h"

#include <array>
#include <bit>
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

// The same comparison eight bytes at a time: the tag's first sixteen
// bytes are folded once (A-Z to a-z, every other byte as it is) and each
// pattern, folded and masked to its length, is compared word by word. A
// tag text shorter than a pattern differs at its zero byte, which lies
// inside the pattern's length.
constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;

inline uint64_t fold_word(uint64_t w) {
    uint64_t low7 = w & ~HIGH_BITS;
    uint64_t from_a = low7 + 0x3F3F3F3F3F3F3F3Full;  // high bit set from 'A' on
    uint64_t past_z = low7 + 0x2525252525252525ull;  // high bit set past 'Z'
    uint64_t upper = from_a & ~past_z & ~w & HIGH_BITS;
    return w | (upper >> 2);
}

constexpr int byte_shift(int i) { return std::endian::native == std::endian::little ? 8 * i : 56 - 8 * i; }

struct PatternWords {
    uint64_t text[2];
    uint64_t mask[2];
};

constexpr std::array<PatternWords, PATTERN_COUNT> build_pattern_words() {
    std::array<PatternWords, PATTERN_COUNT> words{};
    for (int r = 0; r < PATTERN_COUNT; ++r) {
        const TagPattern& p = TAG_PATTERNS[r];
        for (int i = 0; i < p.length; ++i) {
            uint64_t b = fold(static_cast<uint8_t>(p.text[i]));
            words[r].text[i / 8] |= b << byte_shift(i % 8);
            words[r].mask[i / 8] |= uint64_t{0xFF} << byte_shift(i % 8);
        }
    }
    return words;
}

constexpr std::array<PatternWords, PATTERN_COUNT> PATTERN_WORDS = build_pattern_words();

constexpr bool patterns_fit() {
    for (const TagPattern& p : TAG_PATTERNS)
        if (p.length > 16) return false;
    return true;
}
static_assert(patterns_fit(), "a pattern is longer than the folded words");

// The tag text lies in tag_buf, which holds far more than sixteen bytes,
// so both words can be read whatever the tag's length.
static_assert(TAG_BUF_SIZE >= 16);

const TagPattern* find_pattern(const char* tag) {
    uint64_t words[2];
    std::memcpy(words, tag, sizeof words);
    words[0] = fold_word(words[0]);
    words[1] = fold_word(words[1]);
    int key = pattern_key(tag);
    for (int i = PATTERN_INDEX.start[key]; i < PATTERN_INDEX.start[key + 1]; ++i) {
        const PatternWords& p = PATTERN_WORDS[PATTERN_INDEX.row[i]];
        if (((words[0] ^ p.text[0]) & p.mask[0]) == 0 && ((words[1] ^ p.text[1]) & p.mask[1]) == 0)
            return &TAG_PATTERNS[PATTERN_INDEX.row[i]];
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

// The item number as "%ld." writes it: the decimal value, a minus sign
// when negative, then a full stop.
void format_item_number(char* out, int32_t number) {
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
        format_item_number(rs.scratch_buf.data(), e.item_number);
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

// ---------------------------------------------------------------------------
// Elements read up to their closing text

// The end of work file 1, or a byte 0xFF, which every reader of pass 2
// takes as the end too.
int next_input_byte() {
    int c = platform::get_byte(work_file1);
    return c == 0xFF ? -1 : c;
}

// Reads on in work file 1 up to the closing text, found in any letter
// case, and then up to the ">" of that closing tag. The first bytes of
// tag_buf are a window over the last k bytes read; a byte leaving the
// window is written raw when asked for, so the closing text itself is
// never written, and zero bytes, LF and CR never are.
void skip_to_closing(const char* closing, bool write) {
    const int k = static_cast<int>(std::strlen(closing));
    char* window = rs.tag_buf.data();
    std::memset(window, 0, static_cast<size_t>(k) + 1);
    int c = next_input_byte();
    if (c >= 0) {
        window[k - 1] = static_cast<char>(c);
        // A zero byte still in the window never equals the closing text.
        while (!matches(window, closing, k)) {
            uint8_t first = static_cast<uint8_t>(window[0]);
            if (write && first != 0 && first != '\n' && first != '\r') write_raw(first);
            std::memmove(window, window + 1, static_cast<size_t>(k) - 1);
            c = next_input_byte();
            if (c < 0) break;
            window[k - 1] = static_cast<char>(c);
        }
    }
    if (c < 0) return;  // the end of the input (or a 0xFF) leaves no tag to finish
    do c = next_input_byte();
    while (c >= 0 && c != '>');
}

// The title goes out raw on the current line, then one empty line.
void title() {
    if (!options.insert_title) {
        skip_to_closing("</TITLE", false);
        return;
    }
    put_string("TITLE : ");
    skip_to_closing("</TITLE", true);
    end_line();
    end_line();
}

// ---------------------------------------------------------------------------
// Horizontal rules

// The rule's share of the width in percent: 100 unless "width" holds a
// number before a "%" (a width in pixels counts as the full width).
int16_t rule_percent(const char* tag) {
    if (!read_attr(tag, "width")) return 100;
    char* percent = std::strchr(rs.attr_buf.data(), '%');
    if (!percent) return 100;
    *percent = '\0';
    return read_int16(rs.attr_buf.data());
}

// Inside an alignment block the marker places the rule; outside it the
// leading blanks do. The list indentation shortens the rule but not its
// offset.
void rule(char* tag) {
    begin_line(0);
    lower_case(tag);
    int p = rule_percent(tag);
    if (p > 100) p = 100;
    const int width = options.line_width;
    int length = p * width / 100;
    int offset = 0;
    if (rs.align_depth <= 0) {
        char code = align_code(tag, '2');
        if (code == '2') offset = (width - length) / 2;
        else if (code == '3') offset = width - length;
    }
    if (rs.list_depth > 0) length -= 2 * rs.list_depth;
    for (int i = 0; i < offset; ++i) write_raw(' ');
    for (int i = 0; i < length; ++i) write_raw('-');
    begin_line(0);
}

// ---------------------------------------------------------------------------
// Tables

void open_table() {
    if (options.left_align_tables == 1) rs.table_left = 1;
    begin_line(0);
}

void close_table() {
    rs.table_left = 0;
    begin_line(0);
}

void table_row() {
    begin_line(0);
    rs.cell_pos = out_pos();
}

// A delimiter before every cell but those that find the row's line still
// empty, so a row neither starts nor ends with one.
void table_cell() {
    if (out_pos() == rs.cell_pos) return;
    switch (options.table_delimiter) {
    case 0: write_raw(' '); break;
    case 1: write_raw(','); break;
    case 2: write_raw('\t'); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Images

constexpr char IMAGE_WORD[] = "[Image]";
constexpr char IMAGE_WORD_JA[] = "[\x89\xe6\x91\x9c]";

bool is_first_byte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The alternative text: "alt" is looked for in the lower-cased copy in
// scratch_buf, and the value is taken from the tag text itself at the same
// place, in its own letter case. Null when there is no "alt".
const char* alt_text(const char* tag) {
    const char* at = std::strstr(rs.scratch_buf.data(), "alt");
    if (!at) return nullptr;
    copy_attr_text(rs.attr_buf.data(), tag + (at - rs.scratch_buf.data()) + 3, ATTR_LIMIT);
    return rs.attr_buf.data();
}

void put_alt_in_brackets(const char* tag) {
    const char* alt = alt_text(tag);
    if (!alt) {
        put_string(IMAGE_WORD);
    } else if (*alt) {
        put_byte('[');
        put_string(alt);
        put_byte(']');
    }
}

// The user's text: "%s" is the alternative text, "%" before any other
// byte writes that byte, and a two-byte character is never split. The
// terminating zero is never written: a "%" or a first byte right before it
// ends the expansion.
void put_image_format(const char* tag) {
    const auto& format = options.image_format;
    auto at = [&format](size_t i) -> uint8_t { return i < format.size() ? static_cast<uint8_t>(format[i]) : 0; };
    size_t i = 0;
    while (uint8_t b = at(i)) {
        if (b == '%') {
            b = at(++i);
            if (b == 0) return;
            if (b == 's') {
                const char* alt = alt_text(tag);
                if (alt) put_string(alt);
                ++i;
                continue;
            }
        }
        put_byte(b);
        ++i;
        if (is_first_byte(b)) {
            uint8_t second = at(i);
            if (second == 0) return;
            put_byte(second);
            ++i;
        }
    }
}

void image(const char* tag) {
    std::memcpy(rs.scratch_buf.data(), tag, std::strlen(tag) + 1);
    lower_case(rs.scratch_buf.data());
    if (options.image_replace != 1) return;
    switch (options.image_style) {
    case 0: put_string(IMAGE_WORD); break;
    case 1: put_string(IMAGE_WORD_JA); break;
    case 2: put_alt_in_brackets(tag); break;
    case 3: put_image_format(tag); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Links

bool is_external(const char* target) {
    return !std::strncmp(target, "http://", 7) || !std::strncmp(target, "ftp://", 6);
}

// HREF must be the first attribute, one blank after A; the copier reads
// the "=" and blanks that follow.
void link_start(const char* tag) {
    if (options.link_paths == 0) return;
    char* href = rs.href_buf.data();
    if (copy_attr_text(href, tag + 6, ATTR_LIMIT) == 0) {
        href[0] = '\0';
        return;
    }
    if (options.link_external_only == 1 && !is_external(href)) href[0] = '\0';
}

// The pending target goes out after the link's text, on the same line or
// on a line of its own.
void link_end() {
    char* href = rs.href_buf.data();
    if (options.link_paths == 0 || href[0] == '\0') return;
    if (options.link_breaks == 0) {
        put_byte('<');
        put_string(href);
        put_byte('>');
    } else if (options.link_breaks == 1) {
        begin_line(0);
        put_byte('<');
        put_string(href);
        put_byte('>');
        begin_line(0);
    }
    href[0] = '\0';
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
    case TagAction::TITLE: title(); break;
    case TagAction::STYLE: skip_to_closing("</STYLE", false); break;
    case TagAction::SCRIPT: skip_to_closing("</SCRIPT", false); break;
    case TagAction::APPLET: skip_to_closing("</APPLET", false); break;
    case TagAction::RULE: rule(tag); break;
    case TagAction::TABLE_ROW: table_row(); break;
    case TagAction::TABLE_CELL: table_cell(); break;
    case TagAction::OPEN_TABLE: open_table(); break;
    case TagAction::CLOSE_TABLE: close_table(); break;
    case TagAction::IMAGE: image(tag); break;
    case TagAction::LINK_START: link_start(tag); break;
    case TagAction::LINK_END: link_end(); break;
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
