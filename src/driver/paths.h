#pragma once
#include <cstddef>

#include "platform/files.h"

namespace zemu {

// A name the system opens, made from a name as the user writes it.
using OsPath = char[platform::OS_PATH_MAX];

// Turns a name as the user writes it (with "\" between directories) into
// the name the system opens: every "\" that is a character of its own, by
// Shift_JIS characters, becomes "/". False when it does not fit.
bool to_os_path(const char* name, char* out, size_t cap);

// The same into a buffer of OS_PATH_MAX bytes; a name that does not fit
// becomes the empty name, which opens nothing.
const char* os_path(const char* name, OsPath& out);

// The directory a system's name stands in: everything up to its last "/",
// that "/" kept, or "." for a bare name.
const char* dir_part(const char* path, OsPath& out);

}  // namespace zemu
