#include "platform/stream.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/files.h"

namespace zemu::platform {

namespace {

// The first failure of a stream that keeps its failures; true when the
// stream keeps it, false when the run is to end.
bool keep_failure(Stream& s, const char* what, int err) {
    if (!s.keeps_failure) return false;
    if (!s.failed) {
        s.failed = what;
        s.failed_errno = err;
    }
    return true;
}

void write_all(Stream& s, const uint8_t* p, uint32_t n, FilePos at) {
    if (s.failed) return;
    while (n > 0) {
        ssize_t w = s.mode == StreamMode::RANDOM ? pwrite(s.fd, p, n, at) : write(s.fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A write that takes nothing without a reason is a full disk.
            if (w == 0) errno = ENOSPC;
            if (keep_failure(s, "write", errno)) return;
            io_failure("write", s.name);
        }
        p += w;
        n -= static_cast<uint32_t>(w);
        at += w;
    }
    if (s.end >= 0 && at > s.end) s.end = at;
}

// A stream that is read from a file: a regular file or a pipe.
inline bool reads_a_file(const Stream& s) { return s.mode == StreamMode::RANDOM || s.mode == StreamMode::SEQUENTIAL; }

// An output that is only ever appended to, whose bytes leave the buffer
// for good at each flush.
inline bool only_appends(const Stream& s) { return s.mode == StreamMode::APPEND || s.mode == StreamMode::HANDED_ON; }

// Whether the position at the buffer's end is the file's end, as far as
// is known without asking the system.
inline bool at_known_end(const Stream& s) {
    return s.end >= 0 && s.base + s.len >= s.end;
}

// Up to n bytes of the file from the buffer's end into the buffer; 0 at
// the end, which is then known. A read error ends the run.
uint32_t fill(Stream& s, uint32_t n) {
    if (at_known_end(s) || s.failed) return 0;
    for (;;) {
        uint8_t* at = s.buf.data() + s.len;
        ssize_t r = s.mode == StreamMode::SEQUENTIAL ? ::read(s.fd, at, n) : pread(s.fd, at, n, s.base + s.len);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            if (keep_failure(s, "read", errno)) return 0;
            io_failure("read", s.name);
        }
        if (r == 0) s.end = s.base + s.len;
        s.len += static_cast<uint32_t>(r);
        return static_cast<uint32_t>(r);
    }
}

// Moves the window forward so that it starts STREAM_KEEP bytes before the
// position, keeping those bytes for short backward seeks.
void slide(Stream& s) {
    flush(s);
    if (s.cur <= STREAM_KEEP) return;
    uint32_t drop = s.cur - STREAM_KEEP;
    std::memmove(s.buf.data(), s.buf.data() + drop, s.len - drop);
    s.base += drop;
    s.len -= drop;
    s.cur -= drop;
}

}  // namespace

void flush(Stream& s) {
    if (s.dirty_from >= s.len) {
        s.dirty_from = STREAM_BUF_SIZE;
        return;
    }
    if (s.mode == StreamMode::HANDED_ON) hand_on(s.buf.data() + s.dirty_from, s.len - s.dirty_from);
    else write_all(s, s.buf.data() + s.dirty_from, s.len - s.dirty_from, s.base + s.dirty_from);
    s.dirty_from = STREAM_BUF_SIZE;
    if (only_appends(s)) {
        // Nothing is ever read back from an appended output.
        s.base += s.len;
        s.len = s.cur = 0;
    }
}

int refill_and_get(Stream& s) {
    if (!reads_a_file(s)) return -1;
    if (at_known_end(s)) return -1;
    slide(s);
    if (fill(s, STREAM_BUF_SIZE - s.len) == 0) return -1;
    return s.buf[s.cur++];
}

void slide_for_write(Stream& s) {
    if (only_appends(s)) {
        flush(s);
        return;
    }
    slide(s);
}

// The same as put_byte for each byte, a buffer's worth at a time.
void put_bytes_slow(Stream& s, const uint8_t* p, uint32_t n) {
    while (n > 0) {
        if (s.cur == STREAM_BUF_SIZE) slide_for_write(s);
        uint32_t chunk = STREAM_BUF_SIZE - s.cur;
        if (chunk > n) chunk = n;
        if (s.cur < s.dirty_from) s.dirty_from = s.cur;
        std::memcpy(s.buf.data() + s.cur, p, chunk);
        s.cur += chunk;
        if (s.cur > s.len) s.len = s.cur;
        p += chunk;
        n -= chunk;
    }
}

uint32_t read_bytes(Stream& s, void* out, uint32_t n) {
    uint8_t* dst = static_cast<uint8_t*>(out);
    uint32_t got = 0;
    for (;;) {
        uint32_t k = s.len - s.cur < n - got ? s.len - s.cur : n - got;
        std::memcpy(dst + got, s.buf.data() + s.cur, k);
        s.cur += k;
        got += k;
        if (got == n || !reads_a_file(s)) return got;
        // The position is at the buffer's end: the next bytes are read in
        // behind it, no more of them than are still wanted.
        if (s.len == STREAM_BUF_SIZE) slide(s);
        uint32_t room = STREAM_BUF_SIZE - s.len;
        if (fill(s, n - got < room ? n - got : room) == 0) return got;
    }
}

void seek_outside(Stream& s, FilePos pos) {
    // Bytes of a pipe that have left the buffer cannot be had again; the
    // passes only ever go back to what the buffer still holds.
    if (s.mode == StreamMode::SEQUENTIAL) {
        errno = ESPIPE;
        io_failure("read", s.name);
    }
    flush(s);
    s.base = pos < 0 ? 0 : pos;
    s.len = s.cur = 0;
}

void seek_end(Stream& s) {
    flush(s);
    struct stat st;
    FilePos end = s.base + s.len;
    if (fstat(s.fd, &st) == 0 && st.st_size > end) end = st.st_size;
    seek(s, end);
}

void truncate_here(Stream& s) {
    s.len = s.cur;
    if (s.dirty_from > s.len) s.dirty_from = STREAM_BUF_SIZE;
    // Nothing of the file lies beyond the position: the buffer's bytes
    // before it are written out in their time.
    if (s.end >= 0 && s.end <= tell(s)) return;
    while (ftruncate(s.fd, tell(s)) != 0) {
        if (errno != EINTR) io_failure("write", s.name);
    }
    if (s.end >= 0) s.end = tell(s);
}

void attach(Stream& s, int fd, StreamMode mode, const char* name) {
    s.fd = fd;
    s.mode = mode;
    s.base = 0;
    s.len = s.cur = 0;
    s.dirty_from = STREAM_BUF_SIZE;
    s.end = -1;
    s.name = name;
    s.keeps_failure = false;
    s.failed = nullptr;
    s.failed_errno = 0;
}

void keep_failures(Stream& s) { s.keeps_failure = true; }

void attach_handed_on(Stream& s, const char* name) {
    attach(s, -1, StreamMode::HANDED_ON, name);
}

void attach_new(Stream& s, int fd, const char* name) {
    attach(s, fd, StreamMode::RANDOM, name);
    s.end = 0;
}

void discard(Stream& s) {
    s.base = 0;
    s.len = s.cur = 0;
    s.dirty_from = STREAM_BUF_SIZE;
}

void close(Stream& s) {
    if (s.mode == StreamMode::CLOSED) return;
    flush(s);
    int fd = s.fd;
    s.mode = StreamMode::CLOSED;
    s.fd = -1;
    if (fd > 2 && ::close(fd) != 0 && errno != EINTR && !keep_failure(s, "close", errno)) io_failure("close", s.name);
}

}  // namespace zemu::platform
