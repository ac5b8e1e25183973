#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zemu::test {

// A code point in UTF-8.
std::string utf8_of(uint32_t cp);

// UTF-8 text as UTF-16 in either byte order, characters beyond U+FFFF as
// surrogate pairs.
std::string utf16_of(const std::string& utf8, bool big_end);

// The code points of well-formed UTF-8 text.
std::vector<uint32_t> code_points_of(const std::string& utf8);

}  // namespace zemu::test
