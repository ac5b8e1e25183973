#pragma once
#include <cstdio>

namespace zemu {

// The help text, in the console code, on standard output or standard
// error. A failed write to standard output ends the run like any other.
void print_usage(FILE* to);

// The line "zemu 1.71" on standard output.
void print_version();

}  // namespace zemu
