#pragma once
#include <cstddef>

namespace zemu::platform {

// Every name below is a name the system opens as it stands; turning the
// user's names into such names is the driver's business.
constexpr size_t OS_PATH_MAX = 4096;

// True when a file of that name can be opened for reading.
bool file_readable(const char* path);

// Opens an input for reading; -1 when it cannot be opened or is a directory.
int open_input(const char* path);

// Creates (or empties) an output file; -1 on failure.
int create_output(const char* path);

// Creates a work file exclusively, never through a link, readable by its
// owner alone; -1 when that fails (a file or link is in the way).
int create_work_file(const char* path);

// Removes a file; false when it could not be removed.
bool remove_file(const char* path);

// Standard input that cannot be repositioned (a pipe) is copied into an
// anonymous file first, so that detection and pass 1 can both rewind it.
// The copy is made in work_dir, else TMPDIR, else /tmp. Returns the
// descriptor to read: 0 itself, or the copy's.
int rewindable_stdin(const char* work_dir);

// Ends the run after a failed read, write or close of the named file.
// The program supplies it (the conversion job knows what a failure leaves
// and what it removes); this layer only calls it and never returns.
[[noreturn]] void io_failure(const char* what, const char* name);

}  // namespace zemu::platform
