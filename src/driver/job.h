#pragma once

namespace zemu {

// One conversion: work files, code, status line, the three passes. The
// input stream is open; with no output name the output stream is set.
// False when the job failed for a reason of its own file (the input could
// not be read, the output not created or written, a question about a
// leftover work file had no terminal to answer it): the failure has been
// reported, and nothing of the job is left. Any other failure ends the
// program.
bool convert_file(const char* input_name, const char* output_name);

}  // namespace zemu
