#pragma once

namespace zemu::render {

// Pass 3: the marked lines of work file 2 into CR LF text on the output.
void align_lines();

}  // namespace zemu::render
