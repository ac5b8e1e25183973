#pragma once
#include "shared/code_kind.h"

namespace zemu {

// One conversion: work files, code, status line, the three passes. The
// input stream is open; with no output name the output stream is set.
// False when the job failed for a reason of its own file (the input could
// not be read, the output not created or written, a question about a
// leftover work file had no terminal to answer it): the failure has been
// reported, and nothing of the job is left. Any other failure ends the
// program.
bool convert_file(const char* input_name, const char* output_name);

// The three passes over the job's streams (shared/streams.h), in the calls
// the job makes between its own steps: after pass 1 it closes the input and
// creates the output, after pass 2 it lets go of work file 1. The streams
// a call uses are open; the passes close none of them.

// The current code: Shift_JIS as it stands under /Ip, else the code the
// user named, else the one detection finds at the start of the input.
CodeKind choose_code();

// Pass 1: the input, in that code, into work file 1 in Shift_JIS; what an
// earlier document left behind it in the file is cut off.
void run_pass1(CodeKind code);

// Pass 2, work file 1 into marked lines in work file 2, then pass 3, those
// lines laid out into the output. work1_done, unless null, runs between
// the two, once nothing reads work file 1 any more.
void run_passes_2_and_3(void (*work1_done)());

}  // namespace zemu
