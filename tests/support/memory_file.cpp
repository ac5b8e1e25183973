/*
 * Puts bytes into in-memory files and reads them back; the returned descriptor belongs to the
 * caller, who must close it.
 */
#include "support/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

namespace zemu::test {

int memory_file(std::string_view bytes) {
    int fd = memfd_create("zemu-test", 0);
    if (fd < 0) throw std::runtime_error("memfd_create");
    if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("write");
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string file_bytes(int fd) {
    std::string out;
    char buf[65536];
    for (off_t at = 0;;) {
        // pread takes its own offset, so the position shared with duplicates of fd stays where it
        // was.
        ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        at += n;
    }
    return out;
}

}  // namespace zemu::test
