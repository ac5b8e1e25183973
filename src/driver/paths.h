#pragma once
#include <cstddef>

#include "platform/files.h"
#include "shared/options.h"

namespace zemu {

// A name the system opens, made from a name as the user writes it.
using OsPath = char[platform::OS_PATH_MAX];

// Turns a name as the user writes it into the name the system opens: "/"
// separates directories, and so does every "\" that is a character of its
// own by the characters of the console code, which becomes "/". False
// when it does not fit.
bool to_os_path(const char* name, char* out, size_t cap);

// The same into a buffer of OS_PATH_MAX bytes; a name that does not fit
// becomes the empty name, which opens nothing.
const char* os_path(const char* name, OsPath& out);

// The directory a system's name stands in: everything up to its last "/",
// that "/" kept, or "." for a bare name.
const char* dir_part(const char* path, OsPath& out);

// The output name of an input file: page.htm gives page.txt, page gives
// page.txt. The extension after the last "/" or "\" goes (a "." in a
// directory name stays), and ".txt" is appended. False when the name or
// the cut name is too long for the limit.
bool derive_output_name(const char* input_name, char (&output)[PATH_LIMIT + 1]);

}  // namespace zemu
