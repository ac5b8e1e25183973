#include "render/align.h"

#include <cstring>

#include "platform/stream.h"
#include "render/state.h"
#include "shared/options.h"
#include "shared/sjis.h"
#include "shared/streams.h"

namespace zemu::render {

namespace {

using platform::get_byte;

void put_out(uint8_t b) { platform::put_byte(output_stream, b); }

void put_line_end() {
    put_out('\r');
    put_out('\n');
}

// Copies bytes up to and including the next LF, which becomes CR LF; the
// bytes already in the buffer go over as whole runs.
void copy_line() {
    for (;;) {
        uint32_t n;
        const uint8_t* run = platform::read_run(work_file2, n);
        if (n == 0) {
            int c = get_byte(work_file2);
            if (c < 0) return;
            if (c == '\n') {
                put_line_end();
                return;
            }
            put_out(static_cast<uint8_t>(c));
            continue;
        }
        const void* lf = std::memchr(run, '\n', n);
        uint32_t k = lf ? static_cast<uint32_t>(static_cast<const uint8_t*>(lf) - run) : n;
        platform::put_bytes(output_stream, run, k);
        if (!lf) {
            platform::skip_run(work_file2, n);
            continue;
        }
        platform::skip_run(work_file2, k + 1);
        put_line_end();
        return;
    }
}

// Reads up to n bytes into buf, stopping after a LF; returns the count.
int read_upto_lf(uint8_t* buf, int n) {
    int r = 0;
    while (r < n) {
        int c = get_byte(work_file2);
        if (c < 0) break;
        buf[r++] = static_cast<uint8_t>(c);
        if (c == '\n') break;
    }
    return r;
}

bool same_marker(const uint8_t* head, const char* marker) {
    for (int i = 0; i < MARKER_LEN; ++i) {
        if (fold_case(head[i]) != static_cast<uint8_t>(marker[i])) return false;
    }
    return true;
}

}  // namespace

// Pass 3. Markers go; centred and right-aligned lines narrower than the
// width get leading spaces; every LF becomes CR LF.
void align_lines() {
    const int width = options.line_width;
    uint8_t head[MARKER_LEN];
    uint8_t body[257];
    platform::rewind(work_file2);
    for (;;) {
        // Most lines begin with the left marker as the writer wrote it.
        uint32_t avail;
        const uint8_t* run = platform::read_run(work_file2, avail);
        if (avail >= MARKER_LEN && std::memcmp(run, LEFT_MARKER, MARKER_LEN) == 0) {
            platform::skip_run(work_file2, MARKER_LEN);
            copy_line();
            continue;
        }
        int n = read_upto_lf(head, MARKER_LEN);
        if (n == 0) return;
        bool center = false, right = false;
        if (n == MARKER_LEN) {
            if (same_marker(head, LEFT_MARKER)) {
                copy_line();
                continue;
            }
            center = same_marker(head, CENTER_MARKER);
            right = same_marker(head, RIGHT_MARKER);
        }
        if (!center && !right) {
            platform::seek(work_file2, platform::tell(work_file2) - n);
            copy_line();
            continue;
        }
        int r = read_upto_lf(body, width + 1);
        if (r == 0) return;
        if (r == width + 1) {
            platform::seek(work_file2, platform::tell(work_file2) - r);
            copy_line();
            continue;
        }
        if (r == 1 && body[0] == '\n') {
            put_line_end();
            continue;
        }
        int pad = center ? (width - r) / 2 + 1 : width - r + 1;
        for (int i = 0; i < pad; ++i) put_out(' ');
        for (int i = 0; i < r - 1; ++i) put_out(body[i]);
        if (body[r - 1] == '\n') put_line_end();
        else put_out(body[r - 1]);
    }
}

}  // namespace zemu::render
