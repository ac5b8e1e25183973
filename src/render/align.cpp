#include "render/align.h"

#include <array>
#include <cstring>

#include "codes/char_widths.h"
#include "codes/kept_char.h"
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

// The text is laid out in Shift_JIS whatever the output code, so widths
// are the columns a terminal shows. Shift_JIS goes to the output as it is
// laid out; another code takes it through a stream of its own, which hands
// each buffer's worth to the conversion on the way to the output. Every
// line begins and ends in ASCII and the conversion keeps its place between
// two handings, so the text converted in pieces of any length is the same
// as the text converted whole.
platform::Stream* laid_out;         // where the lines go: the output, or coded_text
platform::Stream coded_text;        // the lines in Shift_JIS on their way to the output code
codes::OutCodeState out_state;      // the output code, and where its text stands between two pieces

void put_out(uint8_t b) { platform::put_byte(*laid_out, b); }

void put_text(const uint8_t* p, uint32_t n) { platform::put_bytes(*laid_out, p, n); }

// The bytes of p[0, n) before its first LF, searched as they are copied
// into the buffer; answers how many.
uint32_t text_before_lf(const uint8_t* p, uint32_t n) {
    uint32_t done = 0;
    for (;;) {
        uint32_t room;
        uint8_t* out = platform::write_run(*laid_out, 16, room);
        uint32_t k = copy_until<LineEnd>(p + done, n - done, out, room);
        platform::commit_run(*laid_out, k);
        done += k;
        if (done == n || p[done] == '\n') return done;
    }
}

// Only the line ends written here lose their CR under /N0; a CR byte of the
// text itself goes out as it stands.
void line_end() {
    if (options.crlf_line_ends) put_out('\r');
    put_out('\n');
}

// Copies bytes up to and including the next LF, which becomes a line end;
// the bytes go over as whole runs from the buffer.
void copy_line() {
    for (;;) {
        uint32_t n;
        const uint8_t* run = platform::fill_run(work_file2, n);
        if (n == 0) return;
        uint32_t k = text_before_lf(run, n);
        if (k == n) {
            platform::skip_run(work_file2, n);
            continue;
        }
        platform::skip_run(work_file2, k + 1);
        line_end();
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

// The columns of the line from the read position on, up to its LF or the
// end of the file, counted until they pass the width: every byte one
// column, as the text is laid out in Shift_JIS, and a kept character
// (codes/kept_char.h) its own columns. Bytes that only start one count
// one each, as pass 3 writes them. ended: the line has its LF.
int line_columns(int width, bool& ended) {
    int columns = 0;
    ended = false;
    while (columns <= width) {
        int c = get_byte(work_file2);
        if (c < 0) break;
        if (c == '\n') {
            ended = true;
            break;
        }
        if (c != codes::KEPT_MARK) {
            ++columns;
            continue;
        }
        uint8_t digits[codes::KEPT_LEN - 1];
        int k = 0;
        for (int d; k < codes::KEPT_LEN - 1 && (d = get_byte(work_file2)) >= 0; ++k) {
            if (!codes::is_kept_digit(static_cast<uint8_t>(d))) {
                platform::seek(work_file2, platform::tell(work_file2) - 1);
                break;
            }
            digits[k] = static_cast<uint8_t>(d);
        }
        uint32_t cp = k == codes::KEPT_LEN - 1 ? codes::read_kept_digits(digits) : codes::NOT_KEPT;
        if (cp == codes::NOT_KEPT) columns += 1 + k;
        else columns += codes::is_private_single(cp) ? 1 : codes::char_columns(cp);
    }
    return columns;
}

bool holds_kept(const uint8_t* body, int r) { return std::memchr(body, codes::KEPT_MARK, static_cast<size_t>(r)) != nullptr; }

// The blanks before a centred or right-aligned line that holds kept
// characters, whose r bytes (up to the width and one more) have been read:
// the line is counted by columns to its end and is then to be read again
// from its start, where this leaves work file 2. 0 for a line as wide as
// the width or wider, as for one of as many bytes.
int kept_line_padding(int r, bool center, int width) {
    FilePos body_start = platform::tell(work_file2) - r;
    platform::seek(work_file2, body_start);
    bool ended;
    int columns = line_columns(width, ended);
    platform::seek(work_file2, body_start);
    int counted = columns + (ended ? 1 : 0);
    if (counted >= width + 1) return 0;
    return center ? (width - counted) / 2 + 1 : width - counted + 1;
}

bool same_marker(const uint8_t* head, const char* marker) {
    return starts_folded(head, std::string_view{marker, MARKER_LEN});
}

// Pass 3, from work file 2 onto laid_out. Markers go; centred and
// right-aligned lines narrower than the width get leading spaces; every LF
// becomes a line end.
//
// A line's width is its byte count, the LF included, read up to the width
// and one more. Under UTF-8 output a line that holds kept characters is
// counted by columns instead, read through to its end (its bytes have no
// bound: a character of no columns may follow another without end), and
// then read again from its start to be written.
void write_aligned_lines() {
    const int width = options.line_width;
    const bool keeps = codes::keeps_characters();
    uint8_t head[MARKER_LEN];
    // The line after a centre or right marker, read up to its LF and at
    // most width + 1 bytes: its text, then its LF if that came first. A
    // read that fills all width + 1 bytes means text as wide as the width
    // or wider, which has no room to move and is copied as it stands; the
    // byte after the width is there only to tell so. The widest width
    // thus needs LINE_WIDTH_MAX + 1 bytes.
    uint8_t body[LINE_WIDTH_MAX + 1];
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
        if (n == 0) break;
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
        if (r == 0) break;
        if (keeps && holds_kept(body, r)) {
            int pad = kept_line_padding(r, center, width);
            if (pad > 0) put_text(reinterpret_cast<const uint8_t*>(SPACES.data()), static_cast<uint32_t>(pad));
            copy_line();
            continue;
        }
        if (r == width + 1) {
            platform::seek(work_file2, platform::tell(work_file2) - r);
            copy_line();
            continue;
        }
        if (r == 1 && body[0] == '\n') {
            line_end();
            continue;
        }
        int pad = center ? (width - r) / 2 + 1 : width - r + 1;
        put_text(reinterpret_cast<const uint8_t*>(SPACES.data()), static_cast<uint32_t>(pad));
        bool ended = body[r - 1] == '\n';
        put_text(body, static_cast<uint32_t>(ended ? r - 1 : r));
        if (ended) line_end();
    }
}

// ---------------------------------------------------------------------------
// Pass 3 under the readable layout (/R1): a line of nothing but blanks is
// written empty; the text starts with its first line that is not empty;
// outside preformatted text (the lines whose marker is in capitals) no
// empty line follows another. An empty line is held back until a line
// with text shows that it stands between two lines; the blanks that begin
// a line are held (as a count) until a byte other than a blank shows
// that the line has text.

struct EmptyLines {
    bool started = false;     // a line with text has been written
    bool pending = false;     // an empty line outside preformatted text waits for the next line with text
    bool last_empty = false;  // the line written last is an empty one (of preformatted text)
};

void put_spaces(uint32_t n) {
    while (n > 0) {
        uint32_t k = n < SPACES.size() ? n : static_cast<uint32_t>(SPACES.size());
        put_text(reinterpret_cast<const uint8_t*>(SPACES.data()), k);
        n -= k;
    }
}

// Before a line with text.
void text_line(EmptyLines& e) {
    if (e.pending) line_end();
    e.pending = false;
    e.started = true;
    e.last_empty = false;
}

// A line with nothing but blanks; ended tells whether a LF ended it (the
// last line of the file, without one, is nothing at all when empty).
void empty_line(EmptyLines& e, bool pre, bool ended) {
    if (!ended || !e.started) return;
    if (!pre) {
        if (!e.pending && !e.last_empty) e.pending = true;
        return;
    }
    if (e.pending) line_end();
    e.pending = false;
    line_end();
    e.last_empty = true;
}

// The rest of a left-aligned line (or one without marker, or one too long
// to align): its leading blanks are counted; the first other byte writes
// them after what the line's text needs first.
void copy_unless_blank(EmptyLines& e, bool pre) {
    uint32_t blanks = 0;
    for (;;) {
        uint32_t n;
        const uint8_t* run = platform::read_run(work_file2, n);
        if (n == 0) {
            int c = get_byte(work_file2);
            if (c < 0) {
                empty_line(e, pre, false);
                return;
            }
            platform::seek(work_file2, platform::tell(work_file2) - 1);
            continue;
        }
        uint32_t k = 0;
        while (k < n && run[k] == ' ') ++k;
        blanks += k;
        platform::skip_run(work_file2, k);
        if (k == n) continue;
        if (run[k] == '\n') {
            platform::skip_run(work_file2, 1);
            empty_line(e, pre, true);
            return;
        }
        text_line(e);
        put_spaces(blanks);
        copy_line();
        return;
    }
}

bool only_blanks(const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ') return false;
    return true;
}

void align_readable() {
    const int width = options.line_width;
    const bool keeps = codes::keeps_characters();
    uint8_t head[MARKER_LEN];
    uint8_t body[LINE_WIDTH_MAX + 1];  // as in write_aligned_lines
    EmptyLines e;
    platform::rewind(work_file2);
    for (;;) {
        // Most lines begin with the left marker as the writer wrote it.
        uint32_t avail;
        const uint8_t* run = platform::read_run(work_file2, avail);
        if (avail >= MARKER_LEN && std::memcmp(run, LEFT_MARKER, MARKER_LEN) == 0) {
            platform::skip_run(work_file2, MARKER_LEN);
            copy_unless_blank(e, false);
            continue;
        }
        int n = read_upto_lf(head, MARKER_LEN);
        if (n == 0) break;
        bool center = false, right = false, pre = false;
        if (n == MARKER_LEN) {
            pre = std::memcmp(head, PRE_LEFT_MARKER, MARKER_LEN) == 0 || std::memcmp(head, PRE_CENTER_MARKER, MARKER_LEN) == 0 ||
                  std::memcmp(head, PRE_RIGHT_MARKER, MARKER_LEN) == 0;
            if (same_marker(head, LEFT_MARKER)) {
                copy_unless_blank(e, pre);
                continue;
            }
            center = same_marker(head, CENTER_MARKER);
            right = same_marker(head, RIGHT_MARKER);
        }
        if (!center && !right) {
            platform::seek(work_file2, platform::tell(work_file2) - n);
            copy_unless_blank(e, false);
            continue;
        }
        int r = read_upto_lf(body, width + 1);
        if (r == 0) break;
        if (keeps && holds_kept(body, r)) {
            int pad = kept_line_padding(r, center, width);
            if (pad == 0) {
                copy_unless_blank(e, pre);
                continue;
            }
            text_line(e);
            put_spaces(static_cast<uint32_t>(pad));
            copy_line();
            continue;
        }
        if (r == width + 1) {
            platform::seek(work_file2, platform::tell(work_file2) - r);
            copy_unless_blank(e, pre);
            continue;
        }
        bool ended = body[r - 1] == '\n';
        int text = ended ? r - 1 : r;
        if (only_blanks(body, text)) {
            empty_line(e, pre, ended);
            continue;
        }
        text_line(e);
        int pad = center ? (width - r) / 2 + 1 : width - r + 1;
        put_spaces(static_cast<uint32_t>(pad));
        put_text(body, static_cast<uint32_t>(text));
        if (ended) line_end();
    }
    if (e.pending) line_end();
    if (!e.started && options.final_newline) line_end();
}

// The layout chosen by /R.
void align_all() {
    if (options.readable_layout) align_readable();
    else write_aligned_lines();
}

}  // namespace

void align_lines() {
    if (options.output_code == CODE_SJIS) {
        laid_out = &output_stream;
        align_all();
        return;
    }
    out_state = codes::OutCodeState{};
    out_state.code = options.output_code;
    platform::attach_handed_on(coded_text, output_stream.name);
    laid_out = &coded_text;
    align_all();
    platform::close(coded_text);
    codes::out_code_write_end(out_state, output_stream);
}

}  // namespace zemu::render

namespace zemu::platform {

// What pass 3 lays out in coded_text goes through the output code here.
void hand_on(const uint8_t* p, uint32_t n) { codes::out_code_write(render::out_state, output_stream, p, n); }

}  // namespace zemu::platform
