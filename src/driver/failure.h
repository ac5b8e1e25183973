#pragma once

namespace zemu {

// The work files of the job under way, removed when an I/O failure ends
// the run. Slots 0 and 1 (work file 1 and 2); a null name empties the slot.
void note_work_file(int slot, const char* name);

}  // namespace zemu
