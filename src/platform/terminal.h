#pragma once

namespace zemu::platform {

// Whether the descriptor is a terminal.
bool is_terminal(int fd);

// One key from the controlling terminal, without echo and without waiting
// for a line end; -1 when no terminal can be opened or read.
int read_key();

}  // namespace zemu::platform
