#pragma once

namespace zemu::render {

// Acts on one captured tag: the text between "<" and ">" with its CR and LF
// bytes removed, then one blank and a zero, lying in rs.tag_buf. May change
// the text in place, may read on in work file 1.
void handle_tag(char* tag);

}  // namespace zemu::render
