#pragma once
#include <string>
#include <string_view>

namespace zemu::test {

// A memory file holding the given bytes, positioned at its start.
int memory_file(std::string_view bytes);
// Bytes of a memory file from its start.
std::string file_bytes(int fd);

}  // namespace zemu::test
