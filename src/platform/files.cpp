#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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

// How often a fresh suffix is drawn before the directory is taken as full
// of them; each draw has 62^6 possible values.
constexpr int FRESH_TRIES = 100;

// The suffixes follow one another from a seed drawn once per process:
// they need to be unlikely to meet another process's, not unpredictable,
// as a suffix already taken is drawn again.
void write_fresh_suffix(char* path) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static uint64_t state = 0;
    if (state == 0 && getrandom(&state, sizeof state, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof state))
        state = static_cast<uint64_t>(getpid()) * 2654435761u;
    state = state * 6364136223846793005u + 1442695040888963407u;
    uint64_t mix = state;
    char* tail = path + std::strlen(path) - 6;
    for (int i = 0; i < 6; ++i) {
        mix ^= mix >> 29;
        tail[i] = LETTERS[(mix >> 33) % 62];
        mix *= 0xBF58476D1CE4E5B9u;
    }
}

// The process's umask, asked of the system once.
unsigned process_umask() {
    static int mask = -1;
    if (mask < 0) {
        mask = static_cast<int>(umask(022));
        umask(static_cast<mode_t>(mask));
    }
    return static_cast<unsigned>(mask);
}

}  // namespace

void open_missing_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower numbers are open by now, so the lowest free one is fd.
        int got = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
        if (got >= 0 && got != fd) {
            dup2(got, fd);
            ::close(got);
        }
    }
}

bool file_readable(const char* path) {
    return faccessat(AT_FDCWD, path, R_OK, AT_EACCESS) == 0;
}

int open_input(const char* path) {
    int fd = open_named(path, O_RDONLY, 0);
    if (fd < 0) return -1;
    struct stat st;
    int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (err == 0) return fd;
    ::close(fd);
    errno = err;
    return -1;
}

int open_in_place(const char* path) {
    return open_named(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
}

int create_unnamed(const char* dir, unsigned mode) {
    return open_named(dir, O_TMPFILE | O_RDWR, mode);
}

int create_exclusive(const char* path, unsigned mode) {
    return open_named(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
}

int create_exclusive_fresh(char* path, unsigned mode) {
    for (int i = 0; i < FRESH_TRIES; ++i) {
        write_fresh_suffix(path);
        int fd = create_exclusive(path, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool give_name(int fd, const char* path) {
    if (linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    // Without the privilege that the form above needs, the descriptor's
    // entry under /proc names the file as well.
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0;
}

bool give_fresh_name(int fd, char* path) {
    for (int i = 0; i < FRESH_TRIES; ++i) {
        write_fresh_suffix(path);
        if (give_name(fd, path)) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

bool replace_name(const char* from, const char* to) {
    return ::rename(from, to) == 0;
}

void take_owner_and_mode(int fd, const FileOwner& old, unsigned created_mode) {
    // The owner first: a change of owner clears the mode's special bits.
    // Another user's file keeps its owner only for root, and its group
    // only for a member of the group; otherwise the new file is ours.
    if (fchown(fd, old.uid, old.gid) != 0) {
        [[maybe_unused]] int group_kept = fchown(fd, static_cast<uid_t>(-1), old.gid);
    }
    if ((created_mode & ~process_umask()) != old.mode) fchmod(fd, old.mode);
}

bool remove_file(const char* path) {
    return ::unlink(path) == 0;
}

FileKind file_kind(const char* path, FileOwner* owner) {
    struct stat st;
    if (lstat(path, &st) != 0) return errno == ENOENT ? FileKind::MISSING : FileKind::UNREACHABLE;
    if (S_ISREG(st.st_mode) && owner) *owner = {st.st_uid, st.st_gid, st.st_mode & 0777u};
    if (S_ISREG(st.st_mode)) return FileKind::REGULAR;
    if (S_ISDIR(st.st_mode)) return FileKind::DIRECTORY;
    if (S_ISLNK(st.st_mode)) return FileKind::LINK;
    return FileKind::OTHER;
}

bool link_end(const char* path, char* out, size_t cap, FileKind& kind, FileOwner& owner) {
    // As many links as the system itself follows in one name.
    constexpr int MAX_LINKS = 40;
    errno = ENAMETOOLONG;
    if (std::strlen(path) >= cap) return false;
    std::strcpy(out, path);
    for (int hops = 0; (kind = file_kind(out, &owner)) == FileKind::LINK; ++hops) {
        char text[OS_PATH_MAX];
        errno = ELOOP;
        if (hops == MAX_LINKS) return false;
        ssize_t n = readlink(out, text, sizeof text);
        if (n == 0) errno = ENOENT;
        if (n >= 0 && static_cast<size_t>(n) >= sizeof text) errno = ENAMETOOLONG;
        if (n <= 0 || static_cast<size_t>(n) >= sizeof text) return false;
        text[n] = '\0';
        // A relative text is read from the link's own directory.
        char* slash = std::strrchr(out, '/');
        size_t keep = text[0] == '/' || !slash ? 0 : static_cast<size_t>(slash - out) + 1;
        errno = ENAMETOOLONG;
        if (keep + static_cast<size_t>(n) >= cap) return false;
        std::memcpy(out + keep, text, static_cast<size_t>(n) + 1);
    }
    return true;
}

const char* reason(int err) {
    // The C locale's texts, made once; strerror would follow a locale the
    // program had set.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c_locale ? strerror_l(err, c_locale) : "Unknown error";
}

bool file_writable(const char* path) {
    return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
}

bool repositionable(int fd) {
    return lseek(fd, 0, SEEK_CUR) >= 0;
}

void widen_pipe(int fd) {
    // The default limit of /proc/sys/fs/pipe-max-size; a pipe already as
    // wide, or a system that refuses, keeps what it has.
    constexpr int PIPE_WIDTH = 1 << 20;
    int width = fcntl(fd, F_GETPIPE_SZ);
    if (width >= 0 && width < PIPE_WIDTH) fcntl(fd, F_SETPIPE_SZ, PIPE_WIDTH);
}

}  // namespace zemu::platform
