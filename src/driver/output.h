#pragma once

namespace zemu {

// A named output is written to a new file beside it and put in its place
// only when complete and closed, so that until then the old file, if any,
// is untouched, and a failure or an interruption leaves it as it was. An
// output that is a symbolic link keeps the link, and its target is
// replaced; the new file takes the old one's permission bits (and its
// owner and group, where the system lets this process). An output
// that is no regular file (a FIFO, a device) is written where it is.

// Opens the output stream for the output of that name (as the user writes
// it); false when it cannot be created there (a directory, a folder that
// takes no file, a file that may not be written), errno then saying why.
// A failed write of the stream is kept for commit_output and ends nothing.
bool begin_output(const char* name);

// Closes the output stream and puts the new file in the output's place.
// False when the text could not be written whole or put there (errno then
// says why, output_stream.failed what failed if it was the stream): the
// new file is gone and the old output stays as it was.
bool commit_output();

}  // namespace zemu
