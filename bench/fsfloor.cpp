// The file system's own floor for many small outputs: the calls zemu makes
// to put one output in place, and nothing else. In the directory given,
// each NAME gets SIZE bytes. A name where no file stands gets a new file
// the way zemu makes a new output: made without a name (O_TMPFILE) in the
// directory, written, then given the name while still open, and closed. A
// name where a regular file stands is replaced the way zemu replaces an
// output: made without a name with the old file's bits and owner, written,
// named NAME.XXXXXX beside it, closed, and renamed over the old name. The
// exit signals are held around the naming, as zemu holds them. What a run
// of zemu takes beyond this program's time on the same names and sizes is
// zemu's own; the rest belongs to the file system.
//
// Usage: fsfloor DIR NAME SIZE [NAME SIZE ...]

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// zemu's stream buffer: no write of an output moves more than this.
constexpr size_t BUF_SIZE = 1u << 17;
// The longest name of one directory entry.
constexpr size_t ENTRY_MAX = 255;
// The fresh suffix of a replacing file's name; its X's are drawn anew
// for each try.
constexpr char SUFFIX[] = ".XXXXXX";
// Draws of a fresh suffix before the directory is taken as full of them.
constexpr int FRESH_TRIES = 100;

std::array<char, BUF_SIZE> buf;

[[noreturn]] void fail(const char* what, const char* name) {
    std::fprintf(stderr, "fsfloor: %s %s: %s\n", what, name, std::strerror(errno));
    std::exit(1);
}

sigset_t exit_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, sig);
    return set;
}

void hold_signals() {
    sigset_t set = exit_signals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void release_signals() {
    sigset_t set = exit_signals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The umask, asked once: the only way to read it is to set it.
mode_t current_umask() {
    static int mask = -1;
    if (mask < 0) {
        mask = static_cast<int>(umask(022));
        umask(static_cast<mode_t>(mask));
    }
    return static_cast<mode_t>(mask);
}

void write_bytes(int fd, uint64_t count, const char* name) {
    while (count > 0) {
        size_t n = count < BUF_SIZE ? static_cast<size_t>(count) : BUF_SIZE;
        ssize_t w = ::write(fd, buf.data(), n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) fail("write", name);
        count -= static_cast<uint64_t>(w);
    }
}

// The link that names an open unnamed file: by its descriptor where the
// process may, else through its entry under /proc. False with errno set.
bool link_open_file(int fd, const char* name) {
    if (linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
}

// Six letters from a sequence seeded once per process: they only need to
// miss the names already there, which a clash draws again.
void fill_suffix(char* pattern) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static uint64_t seed = 0;
    if (seed == 0 && getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed))
        seed = static_cast<uint64_t>(getpid()) | 1u;
    char* x = pattern + std::strlen(pattern) - 6;
    for (int i = 0; i < 6; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        x[i] = LETTERS[seed % 62];
    }
}

int open_unnamed(mode_t mode, const char* name) {
    int fd;
    do {
        fd = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail("create a file for", name);
    return fd;
}

void make_new(const char* name, uint64_t size) {
    int fd = open_unnamed(0666, name);
    write_bytes(fd, size, name);
    hold_signals();
    if (!link_open_file(fd, name)) fail("name", name);
    if (::close(fd) != 0) fail("close", name);
    release_signals();
}

void replace(const char* name, const struct stat& old, uint64_t size) {
    mode_t mode = old.st_mode & 0777;
    int fd = open_unnamed(mode, name);
    // The owner first, as a change of owner clears the special bits.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] int kept_group = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if ((mode & ~current_umask()) != mode) fchmod(fd, mode);
    write_bytes(fd, size, name);
    hold_signals();
    char temp[ENTRY_MAX + 1];
    size_t len = std::strlen(name);
    if (len + sizeof SUFFIX - 1 > ENTRY_MAX) len = ENTRY_MAX - (sizeof SUFFIX - 1);
    std::memcpy(temp, name, len);
    std::memcpy(temp + len, SUFFIX, sizeof SUFFIX);
    bool named = false;
    for (int i = 0; i < FRESH_TRIES && !named; ++i) {
        fill_suffix(temp);
        named = link_open_file(fd, temp);
        if (!named && errno != EEXIST) break;
    }
    if (!named) fail("name a file beside", name);
    if (::close(fd) != 0) fail("close", temp);
    if (::rename(temp, name) != 0) fail("rename over", name);
    release_signals();
}

void put(const char* name, uint64_t size) {
    if (std::strlen(name) > ENTRY_MAX || std::strchr(name, '/')) {
        errno = EINVAL;
        fail("take the name", name);
    }
    struct stat st;
    if (lstat(name, &st) != 0) {
        if (errno != ENOENT) fail("look at", name);
        make_new(name, size);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        fail("replace what is no file:", name);
    }
    if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) fail("write to", name);
    replace(name, st, size);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: fsfloor DIR NAME SIZE [NAME SIZE ...]\n");
        return 2;
    }
    if (chdir(argv[1]) != 0) fail("enter", argv[1]);
    std::memset(buf.data(), 'x', BUF_SIZE);
    for (int i = 2; i + 1 < argc; i += 2) {
        char* end = nullptr;
        errno = 0;
        unsigned long long size = std::strtoull(argv[i + 1], &end, 10);
        if (errno != 0 || end == argv[i + 1] || *end != '\0') {
            std::fprintf(stderr, "fsfloor: not a size: %s\n", argv[i + 1]);
            return 2;
        }
        put(argv[i], size);
    }
    return 0;
}
