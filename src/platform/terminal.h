#pragma once

namespace zemu::platform {

// Whether the descriptor is a terminal.
bool is_terminal(int fd);

// Keys from the controlling terminal, without echo and without waiting for
// a line end, until one of the accepted ones comes; the others are ignored
// without a trace. The terminal stays in that mode for the whole wait, so
// no key is echoed between two reads. -1 when no terminal can be opened or
// read.
int read_key(const char* accepted);

// Puts back the settings of a terminal that read_key has changed, if any;
// safe to call from a signal handler.
void restore_terminal();

}  // namespace zemu::platform
