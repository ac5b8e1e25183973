#pragma once
#include <string>
#include <string_view>

namespace zemu::test {

// Work file 2 and the final text of one document, rendered with the
// options as they stand, through in-memory files.
struct Rendered {
    std::string marked;  // work file 2 after pass 2
    std::string text;    // the output after pass 3
};

Rendered render_doc(std::string_view sjis_html);

// Pass 3 alone over a given work file 2.
std::string align_only(std::string_view marked);

// Bytes of a memory file from its start.
std::string file_bytes(int fd);
// A memory file holding the given bytes, positioned at its start.
int memory_file(std::string_view bytes);

}  // namespace zemu::test
