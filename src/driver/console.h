#pragma once

namespace zemu {

// Reads keys without echo until one of the accepted ones comes; ignores
// every other key. Ends the run when no terminal can answer.
int wait_for_key(const char* accepted);

void print_banner();

// Ends the run with the status, after what standard output holds has gone out.
[[noreturn]] void finish(int status);

}  // namespace zemu
