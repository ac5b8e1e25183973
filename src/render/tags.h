#pragma once
#include <cstdint>

namespace zemu::render {

// Acts on one captured tag: the text between "<" and ">" with its CR and LF
// bytes removed, then one blank and a zero, lying in rs.tag_buf. May change
// the text in place, may read on in work file 1.
void handle_tag(char* tag);

// The same for a tag whose first sixteen bytes the caller has at hand: as
// they lie in memory (w0 the first eight), folded to lower case, with the
// "/" of an empty element (<br/>) already turned into a blank; name is the
// count of bytes before the first blank.
void handle_tag_head(char* tag, uint64_t w0, uint64_t w1, int name);

// The first n bytes of the text equal the pattern, letters compared
// without regard to case.
bool matches(const char* tag, const char* pattern, int n);

}  // namespace zemu::render
