#pragma once
#include <array>
#include <cstdint>

namespace zemu::platform {

// The buffered byte stream under every file of a job. A window of the file
// lives in the buffer; short backward seeks (the writer's take-backs, the
// scanner's put-back) move inside it without a system call, because a
// slide of the window keeps the last STREAM_KEEP bytes before the position.
// Reads and writes are inline byte operations; only refills and flushes
// leave the header. Memory is the buffer, whatever the file's size.
constexpr uint32_t STREAM_BUF_SIZE = 1u << 17;
constexpr uint32_t STREAM_KEEP = 4096;

enum class StreamMode : uint8_t {
    CLOSED,
    RANDOM,      // a regular file: positioned reads and writes, seeks, truncation
    APPEND,      // an output that is only ever appended to (may be a pipe)
    SEQUENTIAL,  // an input that can be read only once, in order (a pipe, a terminal)
    HANDED_ON,   // an output with no file: each flush hands the bytes to hand_on, which writes them on
};

using FilePos = int64_t;

struct Stream {
    int fd = -1;
    StreamMode mode = StreamMode::CLOSED;
    FilePos base = 0;   // file offset of buf[0]
    uint32_t len = 0;   // bytes of buf that hold file content
    uint32_t cur = 0;   // the position, as an index into buf
    uint32_t dirty_from = STREAM_BUF_SIZE;  // buf[dirty_from, len) not yet written out
    FilePos end = -1;   // file offset where the file's content ends, once known; -1 while not
    const char* name = "";  // how errors name the file
    bool keeps_failure = false;     // a failed read, write or close is kept below instead of ending the run
    const char* failed = nullptr;   // "read", "write" or "close": what failed first; nullptr while nothing has
    int failed_errno = 0;           // the system's reason for that failure
    std::array<uint8_t, STREAM_BUF_SIZE> buf;
};

int refill_and_get(Stream& s);
void slide_for_write(Stream& s);

// One byte, or -1 at the end of the file. A read error ends the run.
inline int get_byte(Stream& s) {
    if (s.cur < s.len) return s.buf[s.cur++];
    return refill_and_get(s);
}

inline void put_byte(Stream& s, uint8_t b) {
    if (s.cur == STREAM_BUF_SIZE) slide_for_write(s);
    if (s.cur < s.dirty_from) s.dirty_from = s.cur;
    s.buf[s.cur++] = b;
    if (s.cur > s.len) s.len = s.cur;
}

inline FilePos tell(const Stream& s) { return s.base + s.cur; }

// The bytes before the position that the buffer still holds, p[-n, 0): the
// last STREAM_KEEP of them at least, once that many have been written or
// read since the last seek outside the buffer.
inline const uint8_t* held_before(const Stream& s, uint32_t& n) {
    n = s.cur;
    return s.buf.data() + s.cur;
}
// Whether those bytes begin at the file's start.
inline bool holds_file_start(const Stream& s) { return s.base == 0; }

// The bytes that can be read without a refill, for loops that take runs.
inline const uint8_t* read_run(const Stream& s, uint32_t& n) {
    n = s.len - s.cur;
    return s.buf.data() + s.cur;
}
inline void skip_run(Stream& s, uint32_t n) { s.cur += n; }

// read_run for loops that go on to the end of the file: when the buffer
// holds nothing more, one byte read through the stream refills it and is
// put back first. An empty run is then the end of the file.
inline const uint8_t* fill_run(Stream& s, uint32_t& n) {
    if (s.cur == s.len && refill_and_get(s) >= 0) --s.cur;
    return read_run(s, n);
}

// Room for at least `need` bytes at the position, for loops that write
// runs straight into the buffer; commit_run then counts what they wrote.
inline uint8_t* write_run(Stream& s, uint32_t need, uint32_t& room) {
    if (STREAM_BUF_SIZE - s.cur < need) slide_for_write(s);
    room = STREAM_BUF_SIZE - s.cur;
    return s.buf.data() + s.cur;
}
inline void commit_run(Stream& s, uint32_t n) {
    if (n == 0) return;
    if (s.cur < s.dirty_from) s.dirty_from = s.cur;
    s.cur += n;
    if (s.cur > s.len) s.len = s.cur;
}

void put_bytes_slow(Stream& s, const uint8_t* p, uint32_t n);

inline void put_bytes(Stream& s, const void* data, uint32_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (n > STREAM_BUF_SIZE - s.cur) {
        put_bytes_slow(s, p, n);
        return;
    }
    if (s.cur < s.dirty_from) s.dirty_from = s.cur;
    __builtin_memcpy(s.buf.data() + s.cur, p, n);
    s.cur += n;
    if (s.cur > s.len) s.len = s.cur;
}
// Up to n bytes from the position into out, read from the file no further
// than them: for a reader that must read no more of a file than it asks
// for. They stay in the buffer, so that a short seek back replays them
// without reading them again (for a SEQUENTIAL input, the only way to read
// them again). Returns how many were read (fewer only at the end).
uint32_t read_bytes(Stream& s, void* out, uint32_t n);
void seek_outside(Stream& s, FilePos pos);

// A position inside the buffer (the take-backs, the put-backs) is reached
// without leaving the header.
inline void seek(Stream& s, FilePos pos) {
    if (pos >= s.base && pos <= s.base + s.len) {
        s.cur = static_cast<uint32_t>(pos - s.base);
        return;
    }
    seek_outside(s, pos);
}
inline void rewind(Stream& s) { seek(s, 0); }
void seek_end(Stream& s);
// Writes out what the buffer holds; a failed write ends the run.
void flush(Stream& s);
// Cuts the file at the position; what the buffer holds beyond it goes too.
void truncate_here(Stream& s);

// Binds a stream to an open descriptor. The name is kept by pointer.
// A file is read until the system reports its end; from then on (and for
// a SEQUENTIAL input, which cannot be read twice) its end is known and no
// further read is made.
void attach(Stream& s, int fd, StreamMode mode, const char* name);
// From now on a failed read, write or close of the stream no longer ends
// the run: it is kept in failed and failed_errno for the stream's owner to
// report. A stream that has failed reads its end from then on and writes
// nothing more. For the files of one job among many, whose failure ends
// only that job.
void keep_failures(Stream& s);
// An output that writes to no file: the bytes go to hand_on as the buffer
// fills and at every flush, in order, each byte once (a conversion on the
// way to the real output).
void attach_handed_on(Stream& s, const char* name);
// The same for a file this process has just created empty and alone
// writes (a work file): its end is known from the start, so reading at
// its end, cutting it there, or a buffer's worth that never left memory
// needs no system call.
void attach_new(Stream& s, int fd, const char* name);
// Forgets the buffer, bytes not yet written included, and moves to the
// file's start: for a file whose content is no longer wanted, before it
// is written anew.
void discard(Stream& s);
// Flushes and closes the descriptor (standard streams are only flushed and
// detached). A failed flush or close ends the run.
void close(Stream& s);

// --- Supplied by the program -----------------------------------------------
// Defined in a layer above; tools/check_layers.sh lets nothing else of this
// layer be defined outside its folder.
//
// Takes the bytes a HANDED_ON stream gives up (the text of pass 3 on its
// way through the output code); this layer only calls it.
void hand_on(const uint8_t* p, uint32_t n);
// --- end of what the program supplies ---------------------------------------

}  // namespace zemu::platform
