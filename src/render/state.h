#pragma once
#include <array>
#include <cstdint>

#include "platform/stream.h"

namespace zemu::render {

using platform::FilePos;

constexpr FilePos NO_POS = -1;
constexpr int TAG_BUF_SIZE = 10242;   // a captured tag: 10238 bytes, a blank, a zero
constexpr int TAG_CAPTURE_MAX = 10240;
constexpr int TAG_TEXT_MAX = 10238;
constexpr int ENTITY_NAME_MAX = 10;
constexpr int ATTR_BUF_SIZE = 1026;   // an attribute value: 1024 bytes and a zero
constexpr int ATTR_LIMIT = 1025;
constexpr int MAX_LISTS = 255;
constexpr int MAX_ALIGN = 255;
constexpr int MARKER_LEN = 10;

struct ListEntry {
    char kind;            // 'U' bulleted, 'O' numbered
    int32_t item_number;  // what the next item of this list shows
};

// The state of pass 2, shared by the scanner, the writer, the tag handler
// and the entity decoder. Positions are offsets in work file 2 (cr_pos in
// work file 1); NO_POS matches no position.
struct RenderState {
    int16_t column;
    int16_t list_depth;
    std::array<ListEntry, MAX_LISTS + 1> list_stack;
    int16_t align_depth;
    std::array<char, MAX_ALIGN + 1> align_stack;  // '1' left, '2' centre, '3' right
    std::array<char, MAX_ALIGN + 1> block_kinds;  // 'D', 'C', 'H', 'P'
    int16_t doc_gate;
    int16_t table_left;
    int16_t in_pre;
    int16_t trail_flag;
    FilePos space_pos;
    FilePos line_start_pos;
    FilePos marker_end_pos;
    FilePos indent_end_pos;
    FilePos block_sep_pos;
    FilePos cell_pos;
    FilePos cr_pos;
    std::array<char, TAG_BUF_SIZE> tag_buf;
    std::array<char, ATTR_BUF_SIZE> attr_buf;
    std::array<char, ATTR_BUF_SIZE> href_buf;
    std::array<char, TAG_BUF_SIZE> scratch_buf;
};

extern RenderState rs;

// The starting values of a pass 2 (trail_flag included: one document's last
// byte never changes how the next is wrapped).
void reset_render_state();

}  // namespace zemu::render
