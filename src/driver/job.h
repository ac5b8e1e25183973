#pragma once

namespace zemu {

// One conversion: work files, code, status line, the three passes. The
// input stream is open; with no output name the output stream is set.
// Any failure ends the program.
void convert_file(const char* input_name, const char* output_name);

}  // namespace zemu
