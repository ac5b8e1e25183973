#include "driver/console.h"

#include <cstdio>
#include <cstdlib>

#include "platform/terminal.h"

namespace zemu {

int wait_for_key(const char* accepted) {
    int key = platform::read_key(accepted);
    if (key < 0) {
        std::fputs("\nerror : no terminal to answer the question\n", stderr);
        std::exit(1);
    }
    return key;
}

void print_banner() {
    std::fprintf(stderr,
                 "Html to Text convert '%s' ver.%s for DOS\n"
                 "HTML in JIS, Shift_JIS, EUC-JP, UTF-16 or UTF-8 to Shift_JIS text\n",
                 "Zemu", "1.71");
}

void finish(int status) {
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace zemu
