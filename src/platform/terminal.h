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

// Whether there is a terminal that read_key can read keys from, asked
// before a question is put, so that no question is put that nobody can
// answer.
bool terminal_to_ask();

// Puts back the settings of a terminal that read_key has changed, if any;
// safe to call from a signal handler.
void restore_terminal();

}  // namespace zemu::platform
