// The floor of the benchmark: zemu's file work and nothing else. Standard
// input is copied into work file 1, that into work file 2, and that to
// standard output, with the byte counts that zemu's own run of the same
// document gave its two work files and its output. The work files are made
// as zemu makes them, without a name (O_TMPFILE) in the directory that TEMP
// names, both before the first copy, rewound in zemu's order and left open
// to the end, as zemu keeps them for a next document; the copies go
// through a buffer of the size of zemu's stream. What zemu takes beyond
// this program's time is the cost of its passes.
//
// Usage: floor WORK1_BYTES WORK2_BYTES OUTPUT_BYTES < input > output

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// zemu's stream buffer (src/platform/stream.h): every read and write of a
// file moves at most this much.
constexpr size_t BUF_SIZE = 1u << 17;
constexpr size_t PATH_CAP = 4096;

std::array<uint8_t, BUF_SIZE> buf;

[[noreturn]] void fail(const char* what, const char* name) {
    std::fprintf(stderr, "floor: %s %s: %s\n", what, name, std::strerror(errno));
    std::exit(1);
}

void write_all(int fd, const uint8_t* p, size_t n, const char* name) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) fail("write", name);
        p += w;
        n -= static_cast<size_t>(w);
    }
}

// Writes `count` bytes to `to`: the bytes of `from` as far as they go, and
// when `count` is the larger, the last buffer again. A pass of zemu
// reads its whole source whatever it writes, so the source is read to its
// end either way.
void copy(int from, const char* from_name, int to, const char* to_name, uint64_t count) {
    size_t have = 0;  // bytes of buf that hold what was last read
    bool source_left = true;
    while (count > 0 || source_left) {
        if (source_left) {
            ssize_t n = ::read(from, buf.data(), BUF_SIZE);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail("read", from_name);
            if (n == 0) {
                source_left = false;
                if (have == 0) {
                    // An empty source: what is still owed is zero bytes.
                    have = BUF_SIZE;
                    std::memset(buf.data(), 0, BUF_SIZE);
                }
                continue;
            }
            have = static_cast<size_t>(n);
        }
        size_t n = count < have ? static_cast<size_t>(count) : have;
        write_all(to, buf.data(), n, to_name);
        count -= n;
    }
}

// Without a name, as zemu makes its work files; where the file system
// cannot make such files, by name, exclusively, and the name removed at
// once (zemu's own fallback keeps the name until the end).
int create_work_file(const char* dir, const char* name) {
    int fd = ::open(*dir ? dir : ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    char path[PATH_CAP];
    size_t len = std::strlen(dir);
    const char* sep = len > 0 && dir[len - 1] != '/' ? "/" : "";
    if (std::snprintf(path, PATH_CAP, "%s%s%s", dir, sep, name) >= static_cast<int>(PATH_CAP)) {
        errno = ENAMETOOLONG;
        fail("create", name);
    }
    fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::unlink(path) != 0) fail("create", path);
    return fd;
}

void rewind(int fd, const char* name) {
    if (::lseek(fd, 0, SEEK_SET) != 0) fail("rewind", name);
}

uint64_t byte_count(const char* arg) {
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(arg, &end, 10);
    if (errno != 0 || end == arg || *end != '\0') {
        std::fprintf(stderr, "floor: not a byte count: %s\n", arg);
        std::exit(2);
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: floor WORK1_BYTES WORK2_BYTES OUTPUT_BYTES < input > output\n", stderr);
        return 2;
    }
    uint64_t work1_bytes = byte_count(argv[1]);
    uint64_t work2_bytes = byte_count(argv[2]);
    uint64_t output_bytes = byte_count(argv[3]);
    const char* dir = std::getenv("TEMP");
    if (!dir) dir = "";

    int work1 = create_work_file(dir, "FLOOR.$$1");
    int work2 = create_work_file(dir, "FLOOR.$$2");

    copy(0, "stdin", work1, "work file 1", work1_bytes);
    rewind(work1, "work file 1");
    copy(work1, "work file 1", work2, "work file 2", work2_bytes);
    rewind(work2, "work file 2");
    copy(work2, "work file 2", 1, "stdout", output_bytes);
    return 0;
}
