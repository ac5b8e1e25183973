#pragma once
#include "platform/stream.h"

namespace zemu {

// The four streams of the job under way. The conversion job opens and
// closes them; the passes reach them directly.
extern platform::Stream input_stream;
extern platform::Stream output_stream;
extern platform::Stream work_file1;
extern platform::Stream work_file2;

}  // namespace zemu
