#pragma once

namespace zemu::render {

// Pass 3: the marked lines of work file 2 into the text on the output, in
// the output code (/K) with the line ends of /N.
void align_lines();

}  // namespace zemu::render
