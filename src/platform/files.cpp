#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zemu::platform {

namespace {

int open_named(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

bool file_readable(const char* path) {
    int fd = open_named(path, O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

int open_input(const char* path) {
    int fd = open_named(path, O_RDONLY, 0);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int create_output(const char* path) {
    return open_named(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
}

int create_work_file(const char* path) {
    return open_named(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
}

bool remove_file(const char* path) {
    return ::unlink(path) == 0;
}

int rewindable_stdin(const char* work_dir) {
    if (lseek(0, 0, SEEK_CUR) >= 0) return 0;
    // Anonymous: no name exists, so nothing can be left behind.
    int fd = ::open(work_dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        const char* tmp = std::getenv("TMPDIR");
        fd = ::open(tmp && *tmp ? tmp : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        char name[] = "/tmp/zemu-stdin-XXXXXX";
        fd = mkstemp(name);
        if (fd >= 0) ::unlink(name);
    }
    if (fd < 0) io_failure("spool", "stdin");
    static char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) io_failure("read", "stdin");
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(fd, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) io_failure("spool", "stdin");
            done += w;
        }
    }
    return fd;
}

}  // namespace zemu::platform
