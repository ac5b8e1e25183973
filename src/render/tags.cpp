#include "render/tags.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/stream.h"
#include "render/special_tags.h"
#include "render/state.h"
#include "render/structure_tags.h"
#include "render/writer.h"
#include "shared/options.h"
#include "shared/sjis.h"
#include "shared/streams.h"

namespace zemu::render {

namespace {

// ---------------------------------------------------------------------------
// The pattern table

enum class TagAction : uint8_t {
    NONE,  // a tag that matches no row
    OPEN_PRE,
    CLOSE_PRE,
    OPEN_BULLETS,
    CLOSE_LIST,
    OPEN_NUMBERS,
    LIST_ITEM,
    NEW_LINE,
    TERM,
    DEFINITION,
    LINE_BREAK,
    OPEN_DIV,
    CLOSE_DIV,
    PARAGRAPH_BREAK,
    OPEN_DL,
    CLOSE_DL,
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

// A tag acts as the row whose pattern its first bytes equal, letters in
// either case. The row is looked up by the tag's name (find_action, below),
// never searched in order: no two rows share a name, so at most one
// matches and the order of the rows decides nothing. Every pattern ends in
// the blank the scanner appends, so "P " is P with or without attributes,
// never PRE or PARAM. "A " is every A tag: the link start looks for href
// among its attributes itself.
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
    {"DT ", 3, TagAction::TERM},
    {"CAPTION ", 8, TagAction::NEW_LINE},
    {"/CAPTION ", 9, TagAction::NEW_LINE},
    {"DD ", 3, TagAction::DEFINITION},
    {"BR ", 3, TagAction::LINE_BREAK},
    {"DIV ", 4, TagAction::OPEN_DIV},
    {"/DIV ", 5, TagAction::CLOSE_DIV},
    // The block elements of later HTML act as DIV, attributes included.
    {"ARTICLE ", 8, TagAction::OPEN_DIV},
    {"/ARTICLE ", 9, TagAction::CLOSE_DIV},
    {"ASIDE ", 6, TagAction::OPEN_DIV},
    {"/ASIDE ", 7, TagAction::CLOSE_DIV},
    {"DETAILS ", 8, TagAction::OPEN_DIV},
    {"/DETAILS ", 9, TagAction::CLOSE_DIV},
    {"DIALOG ", 7, TagAction::OPEN_DIV},
    {"/DIALOG ", 8, TagAction::CLOSE_DIV},
    {"FIGCAPTION ", 11, TagAction::OPEN_DIV},
    {"/FIGCAPTION ", 12, TagAction::CLOSE_DIV},
    {"FIGURE ", 7, TagAction::OPEN_DIV},
    {"/FIGURE ", 8, TagAction::CLOSE_DIV},
    {"FOOTER ", 7, TagAction::OPEN_DIV},
    {"/FOOTER ", 8, TagAction::CLOSE_DIV},
    {"HEADER ", 7, TagAction::OPEN_DIV},
    {"/HEADER ", 8, TagAction::CLOSE_DIV},
    {"HGROUP ", 7, TagAction::OPEN_DIV},
    {"/HGROUP ", 8, TagAction::CLOSE_DIV},
    {"MAIN ", 5, TagAction::OPEN_DIV},
    {"/MAIN ", 6, TagAction::CLOSE_DIV},
    {"NAV ", 4, TagAction::OPEN_DIV},
    {"/NAV ", 5, TagAction::CLOSE_DIV},
    {"SECTION ", 8, TagAction::OPEN_DIV},
    {"/SECTION ", 9, TagAction::CLOSE_DIV},
    {"SUMMARY ", 8, TagAction::OPEN_DIV},
    {"/SUMMARY ", 9, TagAction::CLOSE_DIV},
    {"BLOCKQUOTE ", 11, TagAction::PARAGRAPH_BREAK},
    {"/BLOCKQUOTE ", 12, TagAction::PARAGRAPH_BREAK},
    {"DL ", 3, TagAction::OPEN_DL},
    {"/DL ", 4, TagAction::CLOSE_DL},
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
    {"A ", 2, TagAction::LINK_START},
    {"/A ", 3, TagAction::LINK_END},
};

constexpr int PATTERN_COUNT = sizeof TAG_PATTERNS / sizeof TAG_PATTERNS[0];

constexpr int name_length(const char* text) {
    int n = 0;
    while (text[n] != ' ') ++n;
    return n;
}

constexpr bool lengths_agree() {
    for (const TagPattern& p : TAG_PATTERNS) {
        int n = 0;
        while (p.text[n]) ++n;
        if (n != p.length) return false;
    }
    return true;
}
static_assert(lengths_agree(), "a compared length differs from its pattern");
static_assert(PATTERN_COUNT < 255, "rows are counted in bytes, one more after them");

// The comparison is made eight bytes at a time: the tag's first sixteen
// bytes are folded once and each pattern, folded and masked to its length,
// is compared word by word. A tag text shorter than a pattern differs at
// its zero byte, which lies inside the pattern's length.
//
// fold_word is fold_case on the eight bytes of a word at once: no sum
// carries from one byte into the next, so each byte is folded alone.
constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;

constexpr uint64_t fold_word(uint64_t w) {
    uint64_t low7 = w & ~HIGH_BITS;
    uint64_t from_a = low7 + 0x3F3F3F3F3F3F3F3Full;  // high bit set from 'A' on
    uint64_t past_z = low7 + 0x2525252525252525ull;  // high bit set past 'Z'
    uint64_t upper = from_a & ~past_z & ~w & HIGH_BITS;
    return w | (upper >> 2);
}

// Every byte value, at every place in the word, beside other values.
constexpr bool fold_word_is_fold_case() {
    for (int b = 0; b < 256; ++b) {
        uint64_t w = 0, folded = 0;
        for (int i = 0; i < 8; ++i) {
            uint8_t byte = static_cast<uint8_t>(b + 37 * i);
            w |= uint64_t{byte} << (8 * i);
            folded |= uint64_t{fold_case(byte)} << (8 * i);
        }
        if (fold_word(w) != folded) return false;
    }
    return true;
}
static_assert(fold_word_is_fold_case(), "the word fold differs from fold_case");

constexpr int byte_shift(int i) { return std::endian::native == std::endian::little ? 8 * i : 56 - 8 * i; }

struct PatternWords {
    uint64_t text[2];
    uint64_t mask[2];
};

// After the rows, one that no tag text matches: its first byte is an
// upper-case letter, which a folded text never holds.
constexpr int NO_ROW = PATTERN_COUNT;

constexpr std::array<PatternWords, PATTERN_COUNT + 1> build_pattern_words() {
    std::array<PatternWords, PATTERN_COUNT + 1> words{};
    words[NO_ROW].text[0] = uint64_t{'A'} << byte_shift(0);
    words[NO_ROW].mask[0] = uint64_t{0xFF} << byte_shift(0);
    for (int r = 0; r < PATTERN_COUNT; ++r) {
        const TagPattern& p = TAG_PATTERNS[r];
        for (int i = 0; i < p.length; ++i) {
            uint64_t b = fold_case(static_cast<uint8_t>(p.text[i]));
            words[r].text[i / 8] |= b << byte_shift(i % 8);
            words[r].mask[i / 8] |= uint64_t{0xFF} << byte_shift(i % 8);
        }
    }
    return words;
}

constexpr std::array<PatternWords, PATTERN_COUNT + 1> PATTERN_WORDS = build_pattern_words();

// The action of each row, NONE for the row after them.
constexpr std::array<TagAction, PATTERN_COUNT + 1> ROW_ACTIONS = [] {
    std::array<TagAction, PATTERN_COUNT + 1> actions{};
    for (int r = 0; r < PATTERN_COUNT; ++r) actions[r] = TAG_PATTERNS[r].action;
    actions[NO_ROW] = TagAction::NONE;
    return actions;
}();

constexpr bool patterns_fit() {
    for (const TagPattern& p : TAG_PATTERNS)
        if (p.length > 16) return false;
    return true;
}
static_assert(patterns_fit(), "a pattern is longer than the folded words");

// The tag text lies in tag_buf, which holds far more than sixteen bytes,
// so both words can be read whatever the tag's length.
static_assert(TAG_BUF_SIZE >= 16);

// A tag text can match only the row whose name, its bytes before the first
// blank, is the tag's own name, folded: every pattern ends in the blank
// the scanner appends, "A " among them, whose action looks for href itself.
// No two rows share a name, so at most one row can match, and the order
// of the table never decides. The key of a name is its first eight bytes
// or fewer, folded, in the first word (the longer names of the table
// already differ there); a multiplicative hash of the key finds the row,
// with a multiplier for which no two keys of the table share a slot.
constexpr int NAME_MAX = 11;  // the longest name of a row
constexpr int SLOT_BITS = 9;
constexpr uint64_t SLOT_MULTIPLIER = 0xAE12C713BF62A767ull;

// For a name of n bytes, the bytes of the first word that hold its key.
constexpr std::array<uint64_t, NAME_MAX + 1> build_key_masks() {
    std::array<uint64_t, NAME_MAX + 1> masks{};
    for (int n = 0; n <= NAME_MAX; ++n)
        for (int i = 0; i < n && i < 8; ++i) masks[n] |= uint64_t{0xFF} << byte_shift(i);
    return masks;
}

constexpr std::array<uint64_t, NAME_MAX + 1> KEY_MASKS = build_key_masks();

constexpr uint32_t key_slot(uint64_t key) { return static_cast<uint32_t>((key * SLOT_MULTIPLIER) >> (64 - SLOT_BITS)); }

constexpr uint32_t row_slot(int row) {
    return key_slot(PATTERN_WORDS[row].text[0] & KEY_MASKS[name_length(TAG_PATTERNS[row].text)]);
}

constexpr std::array<uint8_t, 1u << SLOT_BITS> build_slots() {
    std::array<uint8_t, 1u << SLOT_BITS> slots{};
    for (uint8_t& s : slots) s = NO_ROW;
    for (int i = 0; i < PATTERN_COUNT; ++i) slots[row_slot(i)] = static_cast<uint8_t>(i);
    return slots;
}

constexpr std::array<uint8_t, 1u << SLOT_BITS> SLOTS = build_slots();

constexpr bool names_fit_their_slots() {
    for (int i = 0; i < PATTERN_COUNT; ++i) {
        int n = name_length(TAG_PATTERNS[i].text);
        if (n == 0 || n > NAME_MAX || SLOTS[row_slot(i)] != i) return false;
    }
    return true;
}
static_assert(names_fit_their_slots(), "two names share a slot (choose another multiplier) or a name is too long");

// The first two bytes of an A tag whose name a TAB ends, folded.
constexpr uint64_t A_THEN_TAB = uint64_t{'a'} << byte_shift(0) | uint64_t{'\t'} << byte_shift(1);

// The action of the one row a tag text can match, NONE when it matches
// none. w0 and w1 are the tag's first sixteen bytes as they lie in memory,
// folded; name is the length of its name. A name of no row finds the row
// that matches nothing, so every tag takes the same steps to its answer,
// but for an A tag whose name a TAB ends: it has no row, and starts a link
// as "A " does.
TagAction find_action(uint64_t w0, uint64_t w1, int name) {
    if ((w0 & KEY_MASKS[2]) == A_THEN_TAB) return TagAction::LINK_START;
    if (name == 0 || name > NAME_MAX) return TagAction::NONE;
    uint8_t row = SLOTS[key_slot(w0 & KEY_MASKS[name])];
    const PatternWords& p = PATTERN_WORDS[row];
    uint64_t differ = ((w0 ^ p.text[0]) & p.mask[0]) | ((w1 ^ p.text[1]) & p.mask[1]);
    return differ == 0 ? ROW_ACTIONS[row] : TagAction::NONE;
}

void run_action(TagAction action, char* tag) {
    switch (action) {
    case TagAction::NONE: break;
    case TagAction::OPEN_PRE: open_pre(); break;
    case TagAction::CLOSE_PRE: close_pre(); break;
    case TagAction::OPEN_BULLETS: open_list(LIST_BULLETS); break;
    case TagAction::CLOSE_LIST: close_list(); break;
    case TagAction::OPEN_NUMBERS: open_list(LIST_NUMBERS); break;
    case TagAction::LIST_ITEM: list_item(); break;
    case TagAction::NEW_LINE: begin_line(0); break;
    case TagAction::TERM: definition_term(); break;
    case TagAction::DEFINITION: definition(); break;
    case TagAction::LINE_BREAK: line_break(); break;
    case TagAction::OPEN_DIV: open_div(tag); break;
    case TagAction::CLOSE_DIV: close_div(); break;
    case TagAction::PARAGRAPH_BREAK: block_break(); break;
    case TagAction::OPEN_DL: open_dl(); break;
    case TagAction::CLOSE_DL: close_dl(); break;
    case TagAction::PARAGRAPH: paragraph(tag); break;
    case TagAction::OPEN_CENTER: open_center(); break;
    case TagAction::CLOSE_CENTER: close_center(); break;
    case TagAction::OPEN_HEADING: open_heading(tag); break;
    case TagAction::CLOSE_HEADING: close_heading(); break;
    case TagAction::TITLE: title(); break;
    case TagAction::STYLE: skip_to_closing("</STYLE", nullptr); break;
    case TagAction::SCRIPT: skip_to_closing("</SCRIPT", nullptr); break;
    case TagAction::APPLET: skip_to_closing("</APPLET", nullptr); break;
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

// The first n bytes of the tag text equal the pattern, letters compared
// without regard to case. The tag's zero ends a shorter text, which then
// differs from the pattern's byte there.
bool matches(const char* tag, const char* pattern, int n) {
    return starts_folded(tag, std::string_view{pattern, static_cast<size_t>(n)});
}

namespace {

bool is_name_byte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The empty-element form of XHTML: a "/" right after the tag's name
// (<br/>, <hr/>) stands where a blank would, so <br/> acts as <br>. A "/"
// anywhere else, as in <br /> or inside a value, is left alone. Returns
// the count of bytes before the first blank, which is where the letters
// and digits end when a blank ends them.
int open_empty_element(char* tag) {
    int i = 0;
    while (is_name_byte(tag[i])) ++i;
    if (i > 0 && tag[i] == '/') tag[i] = ' ';
    return tag[i] == ' ' ? i : name_length(tag);
}

}  // namespace

// Under /M only what stands between the HTML tag and its closing tag is
// converted: the closing tag moves work file 1 to its end, which ends
// pass 2 even if another HTML tag would follow.
void handle_tag(char* tag) {
    int name = open_empty_element(tag);
    uint64_t words[2];
    std::memcpy(words, tag, sizeof words);
    handle_tag_head(tag, fold_word(words[0]), fold_word(words[1]), name);
}

void handle_tag_head(char* tag, uint64_t w0, uint64_t w1, int name) {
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
    run_action(find_action(w0, w1, name), tag);
}

}  // namespace zemu::render
