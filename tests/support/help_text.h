#pragma once
#include <string>

namespace zemu::test {

// The help text as the program composes it, in Shift_JIS.
std::string help_text();

// The banner's first line; the second is a notice of the program's own.
extern const std::string BANNER_START;

// What a run wrote to standard error after the banner's two lines; the
// whole of it when it does not begin with the banner.
std::string after_banner(const std::string& err);

}  // namespace zemu::test
