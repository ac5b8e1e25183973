#include "platform/stream.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/files.h"

namespace zemu::platform {

namespace {

void write_all(Stream& s, const uint8_t* p, uint32_t n, FilePos at) {
    while (n > 0) {
        ssize_t w = s.mode == StreamMode::RANDOM ? pwrite(s.fd, p, n, at) : write(s.fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) io_failure("write", s.name);
        p += w;
        n -= static_cast<uint32_t>(w);
        at += w;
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
    write_all(s, s.buf.data() + s.dirty_from, s.len - s.dirty_from, s.base + s.dirty_from);
    s.dirty_from = STREAM_BUF_SIZE;
    if (s.mode == StreamMode::APPEND) {
        // Nothing is ever read back from an appended output.
        s.base += s.len;
        s.len = s.cur = 0;
    }
}

int refill_and_get(Stream& s) {
    if (s.mode != StreamMode::RANDOM) return -1;
    slide(s);
    for (;;) {
        ssize_t n = pread(s.fd, s.buf.data() + s.len, STREAM_BUF_SIZE - s.len, s.base + s.len);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) io_failure("read", s.name);
        if (n == 0) return -1;
        s.len += static_cast<uint32_t>(n);
        return s.buf[s.cur++];
    }
}

void slide_for_write(Stream& s) {
    if (s.mode == StreamMode::APPEND) {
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
    uint32_t got = s.len - s.cur < n ? s.len - s.cur : n;
    std::memcpy(dst, s.buf.data() + s.cur, got);
    s.cur += got;
    if (got == n || s.mode != StreamMode::RANDOM) return got;
    flush(s);
    FilePos at = tell(s);
    while (got < n) {
        ssize_t r = pread(s.fd, dst + got, n - got, at);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) io_failure("read", s.name);
        if (r == 0) break;
        got += static_cast<uint32_t>(r);
        at += r;
    }
    s.base = at;
    s.len = s.cur = 0;
    return got;
}

void seek_outside(Stream& s, FilePos pos) {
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
    flush(s);
    s.len = s.cur;
    while (ftruncate(s.fd, tell(s)) != 0) {
        if (errno != EINTR) io_failure("write", s.name);
    }
}

void attach(Stream& s, int fd, StreamMode mode, const char* name) {
    s.fd = fd;
    s.mode = mode;
    s.base = 0;
    s.len = s.cur = 0;
    s.dirty_from = STREAM_BUF_SIZE;
    s.name = name;
}

void close(Stream& s) {
    if (s.mode == StreamMode::CLOSED) return;
    flush(s);
    int fd = s.fd;
    s.mode = StreamMode::CLOSED;
    s.fd = -1;
    if (fd > 2 && ::close(fd) != 0 && errno != EINTR) io_failure("close", s.name);
}

}  // namespace zemu::platform
