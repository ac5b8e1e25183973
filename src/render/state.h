#pragma once
#include <array>
#include <cstdint>

#include "codes/kept_char.h"
#include "platform/stream.h"

namespace zemu::render {

using platform::FilePos;
using codes::KEPT_GROWTH;

// A recorded position that matches no write position: the start value of
// every recorded position of a pass 2.
constexpr FilePos NO_POS = -1;

// The limits count bytes as they stand in Shift_JIS, and a kept character
// (codes/kept_char.h) as its UTF-8 bytes; the buffers have room for five
// bytes of kept characters for each byte counted (KEPT_GROWTH).
constexpr int TAG_CAPTURE_MAX = 10240;  // tag bytes the scanner reads before it stops capturing
constexpr int TAG_TEXT_MAX = 10238;     // the longest tag text acted on; a longer tag is dropped
constexpr int TAG_BUF_SIZE = KEPT_GROWTH * TAG_CAPTURE_MAX + 2;  // bytes of tag_buf: the tag, a blank and a zero
constexpr int ENTITY_NAME_MAX = 10;     // bytes of an entity name after "&"
constexpr int ATTR_LIMIT = 1025;        // a copied attribute value counts at most this, its zero included
constexpr int ATTR_BUF_SIZE = KEPT_GROWTH * (ATTR_LIMIT - 1) + 2;  // bytes of attr_buf and href_buf
constexpr int MAX_LISTS = 255;          // lists open at once; a deeper list is ignored
constexpr int MAX_ALIGN = 255;          // alignment blocks open at once; a deeper one is ignored
constexpr int MARKER_LEN = 10;          // bytes of an alignment marker
constexpr int ITEM_NUMBER_MAX = 12;     // bytes of the longest list item number, "-2147483648."

// The alignment markers that open every line of work file 2.
constexpr char LEFT_MARKER[] = "<[left__]>";
constexpr char CENTER_MARKER[] = "<[center]>";
constexpr char RIGHT_MARKER[] = "<[right_]>";

// Under /R1 the lines of preformatted text carry their marker in capitals,
// so that pass 3 leaves their empty lines as they stand.
constexpr char PRE_LEFT_MARKER[] = "<[LEFT__]>";
constexpr char PRE_CENTER_MARKER[] = "<[CENTER]>";
constexpr char PRE_RIGHT_MARKER[] = "<[RIGHT_]>";

// Alignment codes of align_stack.
constexpr char ALIGN_LEFT = '1';
constexpr char ALIGN_CENTER = '2';
constexpr char ALIGN_RIGHT = '3';
constexpr char NO_ALIGN = '\0';  // an align attribute with no usable value

// Kinds of block_kinds: which tag opened an alignment block.
constexpr char BLOCK_DIV = 'D';
constexpr char BLOCK_CENTER = 'C';
constexpr char BLOCK_HEADING = 'H';
constexpr char BLOCK_PARAGRAPH = 'P';

// Kinds of a ListEntry.
constexpr char LIST_BULLETS = 'U';  // UL, MENU, DIR: items get "* "
constexpr char LIST_NUMBERS = 'O';  // OL: items get "1." and on

struct ListEntry {
    char kind;            // LIST_BULLETS or LIST_NUMBERS; 0 in the cleared entry 0
    int32_t item_number;  // what the next item of this list shows
};

// The readable layout (/R1) keeps one stack of the lists and definition
// lists open, in the order they opened, for the indentation of the lines
// begun inside them. A list's ListEntry stays in list_stack as without /R1.
constexpr int MAX_LAYOUT = 255;  // lists and definition lists open at once under /R1

// Kinds of a LayoutEntry.
constexpr char LAYOUT_LIST = 'L';      // UL, MENU, DIR or OL
constexpr char LAYOUT_DL = 'D';        // DL
constexpr char LAYOUT_LOOSE_DL = 'd';  // a DT or DD outside a DL, which acts as one until what holds it closes

// Tables laid out as a grid (/R1 with /D0). Pass 2 writes each row as the
// rows without the grid are written, plus marks that pass 3 reads to find
// the cells; pass 3 reads a table's lines twice, once for the widths of
// its columns, once to write them.
//
// Marks. Under /R1 /D0 four control bytes are the grid's own in work file
// 2: CELL_MARK, FIRST_CELL_MARK and TEXT_BLANK_MARK each stand for a blank
// that marks something, and GRID_ESC opens a pair. Every one of the four
// that the text holds (anywhere in the file: the input under /E0, a
// reference, a title) is written as GRID_ESC and itself, so that a reader
// that takes a line from its start, a pair after each GRID_ESC, never
// takes text for a mark. A mark that stands for a blank is as long as the
// blank the rows without the grid have there, so that the writer's
// recorded positions meet the write position where they would meet it
// without the marks (only text holding one of the four bytes is longer).
// Marks are bytes below 0x20, apart from the bytes of two-byte characters
// and of any other form of text.
//   GRID_ESC b         the byte b of the text, b one of the four
//   TEXT_BLANK_MARK    a blank of the text (from a reference such as
//                      &nbsp;) in a row of a table: not white space of the
//                      source, so never taken off a cell's ends
//   CELL_MARK          the delimiter blank of a cell tag, and the boundary
//                      between two cells
//   FIRST_CELL_MARK    the delimiter blank of the row's first cell tag,
//                      written after text of the row: no boundary (that
//                      text belongs to the first cell)
// A GRID_ESC before a LF (the wrap of /Q may part a pair, though it keeps
// characters whole) is left out.
//
// Row lines. A line begun by TR in an open table carries, instead of its
// alignment marker, a row marker of the same MARKER_LEN bytes (a line begun
// over a bare one ends where that one ended, as the writer's recorded
// positions expect):
//   [0]      GRID_ESC (no text line begins with it but before one of the four)
//   [1]      ROW_FIRST for the table's first row line, else ROW_MORE
//   [2]      on the first row, the table's verdict: GRID_CANDIDATE, or a
//            cause of falling back (TableVerdict); NO_VERDICT on the others
//   [3]      the alignment: 'l', 'c', 'r' ('L', 'C', 'R' in preformatted text)
//   [4, 6)   the cell tags the row met before anything was written on it
//            (the empty cells that begin the row), two ROW_DIGITS
//   [6, 8)   the columns of indentation after the marker, two ROW_DIGITS
//   [8, 10)  "]>"
// A count is written in base ROW_DIGIT_BASE, the highest digit first, each
// digit as ROW_DIGIT_ZERO plus its value; a higher count is written as the
// highest the two digits hold.
// The verdict stands as "the document ended inside the table" until /TABLE
// writes the table's own over it (the byte is reached by its position,
// wherever the buffer stands). The lines of a table laid out as a grid are
// its row lines, one after another, from the first row line to the next
// line that is no row line or that is another table's first.
constexpr uint8_t GRID_ESC = 0x1A;
constexpr uint8_t CELL_MARK = 0x1C;
constexpr uint8_t FIRST_CELL_MARK = 0x1D;
constexpr uint8_t TEXT_BLANK_MARK = 0x1E;

// One of the four bytes of the grid's marks.
constexpr bool is_grid_byte(uint8_t b) { return b == GRID_ESC || (b >= CELL_MARK && b <= TEXT_BLANK_MARK); }
// A mark that stands for a blank.
constexpr bool is_blank_mark(uint8_t b) { return b >= CELL_MARK && b <= TEXT_BLANK_MARK; }

constexpr char ROW_FIRST = 'F';
constexpr char ROW_MORE = 'R';
constexpr int ROW_VERDICT_AT = 2;  // where the verdict stands in a row marker
constexpr int ROW_ALIGN_AT = 3;    // where the alignment stands
constexpr int ROW_LEAD_AT = 4;     // where the count of empty cells that begin the row stands
constexpr int ROW_INDENT_AT = 6;   // where the indentation stands
constexpr int ROW_DIGITS = 2;      // digits of a count
constexpr int ROW_DIGIT_BASE = 64;
constexpr uint8_t ROW_DIGIT_ZERO = '0';  // the digits run from '0' to 'o'
constexpr int ROW_COUNT_MAX = ROW_DIGIT_BASE * ROW_DIGIT_BASE - 1;
constexpr int MAX_GRID_COLUMNS = 255;  // columns a grid lays out; a wider table keeps its rows

// A table's verdict, as pass 2 leaves it in its first row marker; pass 3
// adds its own two causes.
enum TableVerdict : char {
    NO_VERDICT = '-',          // a row marker that is not the table's first
    GRID_CANDIDATE = 'g',      // pass 2 found nothing against a grid
    VERDICT_DOC_END = 'e',     // the document ended inside the table
    VERDICT_NESTED = 'n',      // a table opened inside the table
    VERDICT_EARLY_CELL = 'c',  // a cell tag came before the table's first TR
    VERDICT_LINE = 'l',        // a tag (or a line end of the text) began a line inside a cell
    VERDICT_WRAP = 'w',        // the wrap of /Q broke a row
    VERDICT_COLUMNS = 'm',     // a row has more than MAX_GRID_COLUMNS cells
    VERDICT_WIDTH = 'W',       // pass 3: the grid is wider than the line width
};

// What a P, DIV or block element inside a cell, after the cell's text,
// waits to do until more text of the cell shows that it stood between two
// pieces of text.
enum class CellBreak : int16_t {
    NONE = 0,
    LINE = 1,       // DIV, /DIV and the block elements: a line break
    PARAGRAPH = 2,  // P or /P among them: a paragraph break
};

struct LayoutEntry {
    char kind;         // LAYOUT_LIST, LAYOUT_DL or LAYOUT_LOOSE_DL
    int16_t nested;    // 1 when it opened (and closes) with a line break but no empty line
    int16_t indent;    // lists: the column of its LI lines; definition lists: the column of their DT lines
    int16_t text_col;  // the column of the lines begun inside it now: an item's text, a DD's or indent
    int16_t inside;    // lists: 1 once an item has begun; definition lists: 1 inside a DD
};

// The state of pass 2, shared by the scanner, the writer, the tag handler
// and the entity decoder. Positions are offsets in work file 2 (cr_pos in
// work file 1); NO_POS matches no position.
//
// The writer takes back what it wrote by comparing recorded positions with
// the write position. Between any two writer calls:
//  1. line_start_pos == write position: nothing has been written on the
//     current line since begin_line or end_line; a begin_line now ends no
//     line and a block tag adds no line end.
//  2. marker_end_pos == write position: the last line begun is still bare
//     (marker and indentation only); begin_line overwrites that marker and
//     indentation in place instead of leaving an empty line.
//  3. space_pos == write position: the last byte written is a collapsible
//     space; put_space writes no second one under /S, and end_line takes
//     it back under /L outside preformatted text.
//  4. indent_end_pos == write position: the line holds only its list
//     indentation; end_line takes the indentation back.
//  5. block_sep_pos == write position: nothing has been written since the
//     last block break; another block break adds no empty line.
//  6. cell_pos == write position: the table row has no cell text yet; a
//     cell writes no delimiter before itself.
// A position is recorded, never cleared when later writes pass it, so an
// old position may match again after a take-back moves the write position
// back to it; the output depends on that. space_pos and indent_end_pos are
// set to 0 once used, which only the very start of the file can match.
struct RenderState {
    int16_t column;      // columns on the current line of work file 2, for /Q and list items
    int16_t list_depth;  // lists open, 0 to MAX_LISTS
    std::array<ListEntry, MAX_LISTS + 1> list_stack;  // innermost list at list_depth - 1
    int16_t align_depth;  // alignment blocks open, 0 to MAX_ALIGN
    std::array<char, MAX_ALIGN + 1> align_stack;  // ALIGN_* code per open block, zero after the last
    std::array<char, MAX_ALIGN + 1> block_kinds;  // BLOCK_* kind per open block, parallel to align_stack
    int16_t doc_gate;    // 1 while input text is written (always 1 without /M)
    int16_t table_left;  // 1 inside a table under /A: every line gets the left marker
    int16_t in_pre;      // 1 inside PRE or XMP
    int16_t trail_flag;  // 1 when the last byte put_byte counted opened a two-byte character (2: a lead byte did, under UTF-8 output)
    int16_t kept_len;    // under /Q: bytes of a kept character put_byte holds back until it is whole, 0 when none
    std::array<uint8_t, codes::KEPT_LEN> kept_buf;  // those bytes, the mark first
    FilePos space_pos;       // just after the last space put_space wrote; 0 once end_line took it back
    FilePos line_start_pos;  // where the current line's text begins (after marker and indentation, or after LF)
    FilePos marker_end_pos;  // just after the marker and indentation of the line begun last; end_line leaves it
    FilePos indent_end_pos;  // just after the indentation of the last line begun with one; 0 once used
    FilePos block_sep_pos;   // the write position after the last block break
    FilePos cell_pos;        // the write position after the last table row tag
    FilePos cr_pos;          // in work file 1: just after the last CR read in preformatted text
    // The tag text starts on a cache line, so the sixteen bytes of it the
    // pattern search reads at once never straddle two.
    alignas(64) std::array<char, TAG_BUF_SIZE> tag_buf;   // the captured tag text, an entity name, or a skip window
    std::array<char, ATTR_BUF_SIZE> attr_buf;  // the attribute value read last
    std::array<char, ATTR_BUF_SIZE> href_buf;  // the pending link target; empty when none
    std::array<char, ITEM_NUMBER_MAX + 1> scratch_buf;  // the item number being written, with its zero
    // The readable layout (/R1); untouched without it.
    int16_t layout_depth;  // entries of layout in use, 0 to MAX_LAYOUT
    std::array<LayoutEntry, MAX_LAYOUT + 1> layout;  // innermost at layout_depth - 1
    int16_t dl_overflow;   // definition lists opened while layout was full, not yet closed
    int16_t line_indent;   // columns of indentation of the line begun last
    int16_t indent_width;  // columns of indentation of the line indent_end_pos belongs to
    FilePos line_begin_pos;    // where the line begun last starts, before its marker
    FilePos text_hold_pos;     // where the text of the line begun by LI, DT or DD begins; a block tag that finds nothing written since begins no line
    FilePos bullet_blank_pos;  // just after the blank that ends the current line's bullet or number
    FilePos blanks_start_pos;  // where the run of blanks of the source written last began
    FilePos blanks_end_pos;    // just after that run (also when it wrote nothing)
    FilePos space_before_blanks;  // space_pos as it was when that run began
    FilePos join_pos;          // blanks_end_pos when that run held a line end of the source, else NO_POS
    FilePos wrap_lead_pos;     // under /Q: where a first byte stands past the width, its break not yet placed
    FilePos lead_pos;          // under /Q: where the first byte of the character being written stands
    uint8_t lead_byte;         // under /Q: that first byte
    uint16_t last_char;        // under /Q: the character put_byte completed last (first byte high)
    FilePos last_char_pos;     // where it begins; NO_POS when none on the current line
    FilePos last_char_end;     // just after it
    uint16_t prev_char;        // the character before it, when the two touch
    FilePos prev_char_pos;     // where that one begins; NO_POS when none
    // Tables laid out as a grid (/R1 /D0); untouched otherwise.
    int16_t grid_marks;        // 1 when this pass writes the marks of the grid (/R1 with /D0)
    int16_t table_depth;       // tables open, the outermost counted as 1
    int16_t in_rows;           // 1 from the outermost open table's first TR on: every byte written belongs to a cell
    char table_verdict;        // the first cause found against a grid, GRID_CANDIDATE while none
    int16_t row_tag;           // ROW_TAG_ROW while TR, ROW_TAG_CLOSE while /TABLE does its own line work, else 0
    int16_t wrapping;          // 1 while the wrap of /Q begins a line
    int16_t row_line;          // 1 while the current line is a row line (begun by TR)
    FilePos row_line_pos;      // where the current row line's marker begins
    FilePos first_row_pos;     // where the outermost open table's first row line begins; NO_POS while none stands
    int16_t row_cells;         // cell tags of the current row so far
    int16_t lead_cells;        // of them, those met before anything was written on the row
    FilePos cell_text_pos;     // where the current cell's text begins (after its tag's delimiter)
    CellBreak cell_break;      // what a block tag after the cell's text waits to do
    FilePos break_pos;         // the write position when that tag came
    FilePos break_space_pos;   // space_pos then
    FilePos break_blanks_start;  // blanks_start_pos then
    FilePos break_blanks_end;  // blanks_end_pos then
    FilePos break_join_pos;    // join_pos then
    FilePos break_space_before;  // space_before_blanks then
    int32_t break_blanks;      // blanks of the source met since the tag
    int16_t break_line_end;    // 1 when one of them was a line end
};

extern RenderState rs;

// The starting values of a pass 2 (trail_flag included: one document's last
// byte never changes how the next is wrapped).
void reset_render_state();

}  // namespace zemu::render
