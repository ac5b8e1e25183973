#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codes/sjis.h"

namespace zemu::platform {

namespace {

char work_file_paths[2][OS_PATH_MAX];

// Opens a user-written name with the system's separators.
int open_named(const char* name, int flags, mode_t mode) {
    char path[OS_PATH_MAX];
    if (!to_os_path(name, path, sizeof path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

bool to_os_path(const char* name, char* out, size_t cap) {
    size_t n = 0;
    for (const char* p = name; *p; ++p) {
        if (n + 2 >= cap) return false;
        uint8_t b = static_cast<uint8_t>(*p);
        if (is_sjis_lead(b) && p[1]) {
            out[n++] = *p++;
            out[n++] = *p;
        } else {
            out[n++] = *p == '\\' ? '/' : *p;
        }
    }
    out[n] = '\0';
    return true;
}

bool file_readable(const char* name) {
    int fd = open_named(name, O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

int open_input(const char* name) {
    int fd = open_named(name, O_RDONLY, 0);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int create_output(const char* name) {
    return open_named(name, O_RDWR | O_CREAT | O_TRUNC, 0666);
}

int create_work_file(const char* name) {
    return open_named(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
}

bool remove_file(const char* name) {
    char path[OS_PATH_MAX];
    if (!to_os_path(name, path, sizeof path)) return false;
    return ::unlink(path) == 0;
}

int rewindable_stdin(const char* work_dir) {
    if (lseek(0, 0, SEEK_CUR) >= 0) return 0;
    // Anonymous: no name exists, so nothing can be left behind.
    char dir[OS_PATH_MAX];
    int fd = -1;
    if (to_os_path(work_dir, dir, sizeof dir)) fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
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

void note_work_file(int slot, const char* path) {
    char* dst = work_file_paths[slot];
    dst[0] = '\0';
    if (path) to_os_path(path, dst, OS_PATH_MAX);
}

void io_failure(const char* what, const char* name) {
    std::fflush(stdout);
    std::fprintf(stderr, "error : %s error -> %s\n", what, name);
    for (auto& path : work_file_paths)
        if (path[0]) ::unlink(path);
    std::_Exit(1);
}

}  // namespace zemu::platform
