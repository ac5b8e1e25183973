#pragma once
#include <cstddef>

namespace zemu::platform {

constexpr size_t OS_PATH_MAX = 4096;

// Turns a name as the user writes it (with "\" between directories) into
// the name the system opens: every "\" that is a character of its own, by
// Shift_JIS characters, becomes "/". False when it does not fit.
bool to_os_path(const char* name, char* out, size_t cap);

// True when a file of that name can be opened for reading.
bool file_readable(const char* name);

// Opens an input for reading; -1 when it cannot be opened or is a directory.
int open_input(const char* name);

// Creates (or empties) an output file; -1 on failure.
int create_output(const char* name);

// Creates a work file exclusively, never through a link, readable by its
// owner alone; -1 when that fails (a file or link is in the way).
int create_work_file(const char* name);

// Removes a file; false when it could not be removed.
bool remove_file(const char* name);

// Standard input that cannot be repositioned (a pipe) is copied into an
// anonymous file first, so that detection and pass 1 can both rewind it.
// Returns the descriptor to read: 0 itself, or the copy's.
int rewindable_stdin(const char* work_dir);

// The work files of the job under way, removed when an I/O failure ends
// the run. Slots 0 and 1; a null path empties the slot.
void note_work_file(int slot, const char* path);

// Ends the run after a failed read, write or close: one "error : " line
// naming the file, the job's work files removed, exit status 1.
[[noreturn]] void io_failure(const char* what, const char* name);

}  // namespace zemu::platform
