#pragma once

namespace zemu {

// The files of the job under way that carry a name on disk, removed when
// an I/O failure or a signal ends the run: work file 1 and 2, and the new
// output until it takes the output's name. An unnamed file needs no entry;
// it goes with the process. Call with the exit signals held
// (platform/signals.h), so that the handler never sees half a name.
constexpr int SLOT_WORK1 = 0;
constexpr int SLOT_WORK2 = 1;
constexpr int SLOT_OUTPUT = 2;

// Records the system's name of the slot's file; a null name empties it.
void note_job_file(int slot, const char* path);

}  // namespace zemu
