#include "render/align.h"

#include <array>
#include <cstring>

#include "codes/out_code.h"
#include "platform/stream.h"
#include "render/byte_scan.h"
#include "render/state.h"
#include "shared/options.h"
#include "shared/sjis.h"
#include "shared/streams.h"

namespace zemu::render {

namespace {

using platform::get_byte;

void put_out(uint8_t b) { platform::put_byte(output_stream, b); }

// How the laid-out lines reach the output. The text is laid out in
// Shift_JIS whatever the output code, so widths are the columns a terminal
// shows; each line is then written in the output code with the line end
// chosen. Shift_JIS with CR LF, the start values, goes out as it stands.
struct AsLaidOut {
    static void text(const uint8_t* p, uint32_t n) { platform::put_bytes(output_stream, p, n); }
    // The bytes of p[0, n) before its first LF, searched as they are copied
    // into the output's buffer; answers how many.
    static uint32_t text_before_lf(const uint8_t* p, uint32_t n) {
        uint32_t done = 0;
        for (;;) {
            uint32_t room;
            uint8_t* out = platform::write_run(output_stream, 16, room);
            uint32_t k = copy_until<LineEnd>(p + done, n - done, out, room);
            platform::commit_run(output_stream, k);
            done += k;
            if (done == n || p[done] == '\n') return done;
        }
    }
    static void line_end() {
        put_out('\r');
        put_out('\n');
    }
    static void text_end() {}
};

codes::OutCodeState out_state;  // the output code, and where its text stands between two pieces

// Only the line ends written here lose their CR under /N0; a CR byte of the
// text itself goes out as it stands. Before a line end the output code
// closes the line (ISO-2022-JP back in ASCII), and at the end the text.
struct InOutputCode {
    static void text(const uint8_t* p, uint32_t n) { codes::out_code_write(out_state, output_stream, p, n); }
    static uint32_t text_before_lf(const uint8_t* p, uint32_t n) {
        const void* lf = std::memchr(p, '\n', n);
        uint32_t k = lf ? static_cast<uint32_t>(static_cast<const uint8_t*>(lf) - p) : n;
        text(p, k);
        return k;
    }
    static void line_end() {
        codes::out_code_write_end(out_state, output_stream);
        if (options.crlf_line_ends) put_out('\r');
        put_out('\n');
    }
    static void text_end() { codes::out_code_write_end(out_state, output_stream); }
};

// Copies bytes up to and including the next LF, which becomes a line end;
// the bytes already in the buffer go over as whole runs.
template <typename Out>
void copy_line() {
    for (;;) {
        uint32_t n;
        const uint8_t* run = platform::read_run(work_file2, n);
        if (n == 0) {
            int c = get_byte(work_file2);
            if (c < 0) return;
            if (c == '\n') {
                Out::line_end();
                return;
            }
            uint8_t b = static_cast<uint8_t>(c);
            Out::text(&b, 1);
            continue;
        }
        uint32_t k = Out::text_before_lf(run, n);
        if (k == n) {
            platform::skip_run(work_file2, n);
            continue;
        }
        platform::skip_run(work_file2, k + 1);
        Out::line_end();
        return;
    }
}

// Reads up to n bytes into buf, stopping after a LF; returns the count.
// Bytes already in the buffer are taken as one run.
int read_upto_lf(uint8_t* buf, int n) {
    uint32_t avail;
    const uint8_t* run = platform::read_run(work_file2, avail);
    if (avail >= static_cast<uint32_t>(n)) {
        const void* lf = std::memchr(run, '\n', static_cast<size_t>(n));
        int r = lf ? static_cast<int>(static_cast<const uint8_t*>(lf) - run) + 1 : n;
        std::memcpy(buf, run, static_cast<size_t>(r));
        platform::skip_run(work_file2, static_cast<uint32_t>(r));
        return r;
    }
    int r = 0;
    while (r < n) {
        int c = get_byte(work_file2);
        if (c < 0) break;
        buf[r++] = static_cast<uint8_t>(c);
        if (c == '\n') break;
    }
    return r;
}

// The padding of a centred or right-aligned line: at most the width.
constexpr std::array<char, 256> SPACES = [] {
    std::array<char, 256> spaces{};
    spaces.fill(' ');
    return spaces;
}();

bool same_marker(const uint8_t* head, const char* marker) {
    for (int i = 0; i < MARKER_LEN; ++i) {
        if (fold_case(head[i]) != static_cast<uint8_t>(marker[i])) return false;
    }
    return true;
}

// Pass 3. Markers go; centred and right-aligned lines narrower than the
// width get leading spaces; every LF becomes a line end.
template <typename Out>
void align_with() {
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
            copy_line<Out>();
            continue;
        }
        int n = read_upto_lf(head, MARKER_LEN);
        if (n == 0) break;
        bool center = false, right = false;
        if (n == MARKER_LEN) {
            if (same_marker(head, LEFT_MARKER)) {
                copy_line<Out>();
                continue;
            }
            center = same_marker(head, CENTER_MARKER);
            right = same_marker(head, RIGHT_MARKER);
        }
        if (!center && !right) {
            platform::seek(work_file2, platform::tell(work_file2) - n);
            copy_line<Out>();
            continue;
        }
        int r = read_upto_lf(body, width + 1);
        if (r == 0) break;
        if (r == width + 1) {
            platform::seek(work_file2, platform::tell(work_file2) - r);
            copy_line<Out>();
            continue;
        }
        if (r == 1 && body[0] == '\n') {
            Out::line_end();
            continue;
        }
        // Every line begins in ASCII, so the padding is the same in every
        // output code.
        int pad = center ? (width - r) / 2 + 1 : width - r + 1;
        platform::put_bytes(output_stream, SPACES.data(), static_cast<uint32_t>(pad));
        bool ended = body[r - 1] == '\n';
        Out::text(body, static_cast<uint32_t>(ended ? r - 1 : r));
        if (ended) Out::line_end();
    }
    Out::text_end();
}

}  // namespace

void align_lines() {
    if (options.output_code == CODE_SJIS && options.crlf_line_ends) {
        align_with<AsLaidOut>();
        return;
    }
    out_state = codes::OutCodeState{};
    out_state.code = static_cast<CodeKind>(options.output_code);
    align_with<InOutputCode>();
}

}  // namespace zemu::render
