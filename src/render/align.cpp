#include "render/align.h"

#include <array>
#include <cstring>

#include "codes/char_widths.h"
#include "codes/kept_char.h"
#include "codes/out_code.h"
#include "platform/stream.h"
#include "render/byte_scan.h"
#include "render/state.h"
#include "render/table_marks.h"
#include "shared/options.h"
#include "shared/sjis.h"
#include "shared/streams.h"

namespace zemu::render {

TableReport table_report;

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

// The bytes of p[0, n) before the first that STOP stops at (a LF, and
// under the grid's marks a byte of them), searched as they are copied
// into the buffer; answers how many.
// COPY copies as copy_until does (and may write bytes as others).
template <typename STOP, uint32_t (*COPY)(const uint8_t*, uint32_t, uint8_t*, uint32_t) = copy_until<STOP>>
uint32_t text_before(const uint8_t* p, uint32_t n) {
    uint32_t done = 0;
    for (;;) {
        uint32_t room;
        uint8_t* out = platform::write_run(*laid_out, 16, room);
        uint32_t k = COPY(p + done, n - done, out, room);
        platform::commit_run(*laid_out, k);
        done += k;
        if (done == n || STOP::at(p[done])) return done;
    }
}

// Only the line ends written here lose their CR under /N0; a CR byte of the
// text itself goes out as it stands.
void line_end() {
    if (options.crlf_line_ends) put_out('\r');
    put_out('\n');
    ++table_report.lines;
}

// Most lines begin with the left marker as the writer wrote it: when the
// buffer shows it whole, it is passed over here, without the head's
// case-blind comparison.
bool skip_left_marker() {
    uint32_t avail;
    const uint8_t* run = platform::read_run(work_file2, avail);
    if (avail < MARKER_LEN || std::memcmp(run, LEFT_MARKER, MARKER_LEN) != 0) return false;
    platform::skip_run(work_file2, MARKER_LEN);
    return true;
}

// Copies bytes up to and including the next LF, which becomes a line end;
// the bytes go over as whole runs from the buffer.
void copy_line() {
    for (;;) {
        uint32_t n;
        const uint8_t* run = platform::fill_run(work_file2, n);
        if (n == 0) return;
        uint32_t k = text_before<LineEnd>(run, n);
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

// Whether work file 2 holds the grid's marks (/R1 /D0, state.h).
bool marks_on = false;

// The columns of the line from the read position on, up to its LF or the
// end of the file, counted until they pass the width: every byte one
// column, as the text is laid out in Shift_JIS, and a kept character
// (codes/kept_char.h) its own columns. Bytes that only start one count
// one each, as pass 3 writes them. ended: the line has its LF. (Under the
// grid's marks a GRID_ESC counts nothing: the byte of its pair counts.)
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
        if (c == GRID_ESC && marks_on) continue;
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
        if (skip_left_marker()) {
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
//
// Under /R1 /D0 work file 2 holds the marks of the grid (state.h): each is
// written as the text it stands for, and a table whose verdict is
// GRID_CANDIDATE is laid out as a grid below.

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

// Under the marks a run of text ends at a LF or a GRID_ESC; a mark that
// stands for a blank goes out as that blank, copied with the run rather
// than stopping it.
struct LineEndOrEsc {
    static bool at(uint8_t b) { return b == '\n' || b == GRID_ESC; }
};

uint32_t copy_marked_until(const uint8_t* src, uint32_t n, uint8_t* dst, uint32_t room) {
    const uint32_t limit = n < room ? n : room;
    uint32_t k = 0;
#if ZEMU_SSE2
    const __m128i blank = _mm_set1_epi8(' ');
    for (; k + 16 <= limit; k += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        // CELL_MARK to TEXT_BLANK_MARK: the bytes whose distance below the
        // last is at most 2.
        __m128i below = _mm_sub_epi8(_mm_set1_epi8(static_cast<char>(TEXT_BLANK_MARK)), v);
        __m128i marks = _mm_cmpeq_epi8(_mm_min_epu8(below, _mm_set1_epi8(2)), below);
        __m128i out = _mm_or_si128(_mm_andnot_si128(marks, v), _mm_and_si128(marks, blank));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), out);
        __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
        __m128i esc = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(GRID_ESC)));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(lf, esc)));
        if (mask) return k + static_cast<unsigned>(__builtin_ctz(mask));
    }
#endif
    for (; k < limit && !LineEndOrEsc::at(src[k]); ++k) dst[k] = is_blank_mark(src[k]) ? ' ' : src[k];
    return k;
}

// After a GRID_ESC: the byte of its pair. False when the line ends there
// (a LF after a GRID_ESC, which then becomes the line end, or the file's end).
bool put_pair_byte() {
    int c = get_byte(work_file2);
    if (c < 0) return false;
    if (c == '\n') {
        line_end();
        return false;
    }
    put_out(static_cast<uint8_t>(c));
    return true;
}

// copy_line for a file with the marks: a pair goes as the byte it holds,
// a mark that stands for a blank as that blank.
void copy_marked_line() {
    for (;;) {
        uint32_t n;
        const uint8_t* run = platform::read_run(work_file2, n);
        if (n == 0) {
            int c = get_byte(work_file2);
            if (c < 0) return;
            if (c == '\n') {
                line_end();
                return;
            }
            if (c == GRID_ESC) {
                if (!put_pair_byte()) return;
                continue;
            }
            put_out(is_blank_mark(static_cast<uint8_t>(c)) ? ' ' : static_cast<uint8_t>(c));
            continue;
        }
        uint32_t k = text_before<LineEndOrEsc, copy_marked_until>(run, n);
        if (k == n) {
            platform::skip_run(work_file2, n);
            continue;
        }
        uint8_t stop = run[k];
        platform::skip_run(work_file2, k + 1);
        if (stop == '\n') {
            line_end();
            return;
        }
        if (k + 1 < n) {  // a GRID_ESC, the byte of its pair in the buffer
            platform::skip_run(work_file2, 1);
            if (run[k + 1] == '\n') {
                line_end();
                return;
            }
            put_out(run[k + 1]);
        } else if (!put_pair_byte()) {
            return;
        }
    }
}

void copy_rest_of_line() {
    if (marks_on) copy_marked_line();
    else copy_line();
}

// The rest of a left-aligned line (or one without marker, or one too long
// to align): its leading blanks are counted; the first other byte writes
// them after what the line's text needs first. A mark that stands for a
// blank counts as one; a pair is text.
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
        while (k < n && (run[k] == ' ' || (marks_on && is_blank_mark(run[k])))) ++k;
        blanks += k;
        platform::skip_run(work_file2, k);
        if (k == n) continue;
        if (run[k] == '\n') {
            platform::skip_run(work_file2, 1);
            empty_line(e, pre, true);
            return;
        }
        if (marks_on && run[k] == GRID_ESC) {
            platform::skip_run(work_file2, 1);
            int c = get_byte(work_file2);
            if (c < 0) {
                empty_line(e, pre, false);
                return;
            }
            if (c == '\n') {
                empty_line(e, pre, true);
                return;
            }
            text_line(e);
            put_spaces(blanks);
            put_out(static_cast<uint8_t>(c));
            copy_marked_line();
            return;
        }
        text_line(e);
        put_spaces(blanks);
        copy_rest_of_line();
        return;
    }
}

bool only_blanks(const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ') return false;
    return true;
}

// read_upto_lf, the marks read as the text they stand for: up to n bytes.
int read_marked_upto_lf(uint8_t* buf, int n) {
    int r = 0;
    while (r < n) {
        int c = get_byte(work_file2);
        if (c < 0) break;
        if (c == GRID_ESC) {
            c = get_byte(work_file2);
            if (c < 0) break;
            if (c != '\n') {
                buf[r++] = static_cast<uint8_t>(c);
                continue;
            }
        } else if (is_blank_mark(static_cast<uint8_t>(c))) {
            c = ' ';
        }
        buf[r++] = static_cast<uint8_t>(c);
        if (c == '\n') break;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Tables as a grid

// Whether the output is UTF-8, where kept characters count their columns.
bool keeps_on = false;

// The columns of the text bytes p[0, n): one a byte, as the text is laid
// out in Shift_JIS, and under UTF-8 output a kept character its own (one
// cut off by the end counts a column a byte).
uint32_t kept_text_columns(const uint8_t* p, uint32_t n) {
    if (!std::memchr(p, codes::KEPT_MARK, n)) return n;
    uint32_t columns = 0;
    for (uint32_t i = 0; i < n;) {
        uint32_t cp = codes::read_kept(p + i, n - i);
        if (cp == codes::NOT_KEPT) {
            ++columns;
            ++i;
            continue;
        }
        columns += codes::is_private_single(cp) ? 1 : static_cast<uint32_t>(codes::char_columns(cp));
        i += codes::KEPT_LEN;
    }
    return columns;
}

inline uint32_t text_columns(const uint8_t* p, uint32_t n) { return keeps_on ? kept_text_columns(p, n) : n; }

// The pieces a row line is read in, after its marker.
enum class PieceKind : uint8_t {
    TEXT,          // bytes of text other than blanks (count of them at bytes)
    TEXT_BLANK,    // a blank of the text, kept at a cell's ends
    SOURCE_BLANK,  // a blank of the source (or the line's indentation): off a cell's ends
    CELL,          // a cell tag: the next cell begins
    FIRST_CELL,    // the delimiter of the row's first cell tag: nothing in the grid
    END,           // the LF, or the end of the file
};

struct Piece {
    PieceKind kind;
    const uint8_t* bytes;  // TEXT: where its bytes lie, valid until the next read
    uint32_t count;        // TEXT: how many
    std::array<uint8_t, codes::KEPT_LEN> held;  // TEXT read byte by byte (a pair's byte, a kept character): its bytes
};

// The piece of a byte that is no text byte: a blank or a mark. False for
// a GRID_ESC or a byte of text.
bool mark_piece(uint8_t b, Piece& p) {
    switch (b) {
    case ' ': p.kind = PieceKind::SOURCE_BLANK; return true;
    case TEXT_BLANK_MARK: p.kind = PieceKind::TEXT_BLANK; return true;
    case CELL_MARK: p.kind = PieceKind::CELL; return true;
    case FIRST_CELL_MARK: p.kind = PieceKind::FIRST_CELL; return true;
    default: return false;
    }
}

void pair_piece(uint8_t b, Piece& p) {
    p.kind = PieceKind::TEXT;
    p.held[0] = b;
    p.bytes = p.held.data();
    p.count = 1;
}

// A row line read from the stream, piece by piece: for a line that the
// buffer does not hold to its LF.
struct StreamPieces {};

// A row line the buffer holds to its LF: [p, end) after the marker, the
// LF excluded.
struct SpanPieces {
    const uint8_t* p;
    const uint8_t* end;
};

// The next piece. A run of text is taken as it stands, up to a blank, a
// LF or a byte of the marks.
// A run that the buffer's end cuts in a kept character stops before it,
// and the character is then read whole, byte by byte.
void next_piece(StreamPieces&, Piece& p) {
    uint32_t n;
    const uint8_t* run = platform::read_run(work_file2, n);
    if (n > 0) {
        uint32_t k = find_first_of<' ', '\n', GRID_ESC, CELL_MARK, FIRST_CELL_MARK, TEXT_BLANK_MARK>(run, n);
        if (keeps_on && k == n) {
            uint32_t from = n > codes::KEPT_LEN - 1 ? n - (codes::KEPT_LEN - 1) : 0;
            const void* mark = std::memchr(run + from, codes::KEPT_MARK, n - from);
            if (mark) k = static_cast<uint32_t>(static_cast<const uint8_t*>(mark) - run);
        }
        if (k == 0 && keeps_on && run[0] == codes::KEPT_MARK) {
            // The mark and the digits after it, as far as they go.
            uint32_t got = 0;
            for (int c; got < static_cast<uint32_t>(codes::KEPT_LEN) && (c = get_byte(work_file2)) >= 0;) {
                if (got > 0 && !codes::is_kept_digit(static_cast<uint8_t>(c))) {
                    platform::seek(work_file2, platform::tell(work_file2) - 1);
                    break;
                }
                p.held[got++] = static_cast<uint8_t>(c);
            }
            p.kind = PieceKind::TEXT;
            p.bytes = p.held.data();
            p.count = got;
            return;
        }
        if (k > 0) {
            platform::skip_run(work_file2, k);
            p.kind = PieceKind::TEXT;
            p.bytes = run;
            p.count = k;
            return;
        }
    }
    int c = get_byte(work_file2);
    if (c < 0 || c == '\n') {
        p.kind = PieceKind::END;
        return;
    }
    if (mark_piece(static_cast<uint8_t>(c), p)) return;
    if (c == GRID_ESC) {
        c = get_byte(work_file2);
        if (c < 0 || c == '\n') {
            p.kind = PieceKind::END;
            return;
        }
    }
    pair_piece(static_cast<uint8_t>(c), p);
}

inline void next_piece(SpanPieces& s, Piece& p) {
    if (s.p == s.end) {
        p.kind = PieceKind::END;
        return;
    }
    uint8_t c = *s.p;
    if (mark_piece(c, p)) {
        ++s.p;
        return;
    }
    if (c == GRID_ESC) {
        if (s.p + 1 == s.end) {  // the LF comes after it
            s.p = s.end;
            p.kind = PieceKind::END;
            return;
        }
        pair_piece(s.p[1], p);
        s.p += 2;
        return;
    }
    uint32_t k = find_first_of<' ', GRID_ESC, CELL_MARK, FIRST_CELL_MARK, TEXT_BLANK_MARK>(s.p, static_cast<uint32_t>(s.end - s.p));
    p.kind = PieceKind::TEXT;
    p.bytes = s.p;
    p.count = k;
    s.p += k;
}

// Where the next LF or byte of the marks of [p, end) stands, or end.
inline const uint8_t* next_stop(const uint8_t* p, const uint8_t* end) {
    return p + find_first_of<'\n', GRID_ESC, CELL_MARK, FIRST_CELL_MARK, TEXT_BLANK_MARK>(p, static_cast<uint32_t>(end - p));
}

// Whether the stop q (of next_stop) ends a cell that is read at once: a
// LF, or the mark of a cell tag.
inline bool plain_stop(const uint8_t* q, const uint8_t* end) { return q < end && (*q == '\n' || *q == CELL_MARK); }

// The cell [a, b) of a span that holds no mark, its blanks of the source
// off its ends.
inline void trim_blanks(const uint8_t*& a, const uint8_t*& b) {
    while (a < b && *a == ' ') ++a;
    while (b > a && b[-1] == ' ') --b;
}

// A row line after its marker, read from the buffer: the cells it holds
// are found by their marks, each at once, up to a cell with another mark
// in it (or past the buffer's end); the rest goes piece by piece.
struct RowScan {
    const uint8_t* run;  // the buffer from the stream's position on
    const uint8_t* end;  // the end of what the buffer holds
    const uint8_t* p;    // where the next cell begins
};

RowScan scan_row() {
    uint32_t n;
    const uint8_t* run = platform::read_run(work_file2, n);
    return RowScan{run, run + n, run};
}

// The next cell read at once, [a, b) with its blanks of the source off;
// last: it ends the line (the stream is then past its LF). False when the
// rest of the line goes piece by piece.
[[gnu::always_inline]] inline bool next_plain_cell(RowScan& s, const uint8_t*& a, const uint8_t*& b, bool& last) {
    const uint8_t* q = next_stop(s.p, s.end);
    if (!plain_stop(q, s.end)) return false;
    a = s.p;
    b = q;
    trim_blanks(a, b);
    last = *q == '\n';
    s.p = q + 1;
    if (last) platform::skip_run(work_file2, static_cast<uint32_t>(s.p - s.run));
    return true;
}

// Where the rest of the line is read piece by piece from the scan's
// place: true with span set when the buffer holds the line to its LF (the
// stream is then past it), false when it is read from the stream (which
// is then at that place).
bool rest_in_buffer(RowScan& s, SpanPieces& span) {
    const uint8_t* lf = static_cast<const uint8_t*>(std::memchr(s.p, '\n', static_cast<size_t>(s.end - s.p)));
    if (lf) {
        span = SpanPieces{s.p, lf};
        platform::skip_run(work_file2, static_cast<uint32_t>(lf + 1 - s.run));
        return true;
    }
    platform::skip_run(work_file2, static_cast<uint32_t>(s.p - s.run));
    return false;
}

// A cell's text as its pieces come: the blanks of the source at its start
// are left out, those after text wait until more text shows they stand
// inside it. After the first cell tag's delimiter, written right after a
// blank of the source, the blank that follows is the one /S would have
// left out had the delimiter not been written.
struct CellText {
    uint32_t width = 0;    // columns of the text so far
    uint32_t reach = 0;    // columns up to its last byte other than a blank
    uint32_t waiting = 0;  // blanks of the source after the text so far
    bool started = false;  // the text has begun
    bool after_blank = false;  // the last piece was a blank of the source
    bool collapse = false;     // the next blank of the source is left out
};

// How many of the waiting blanks the text takes, as text comes.
uint32_t take_waiting(CellText& c) {
    uint32_t n = c.started ? c.waiting : 0;
    c.width += n;
    c.waiting = 0;
    c.started = true;
    return n;
}

// The state of a cell after a piece other than a blank of the source.
inline void after_piece(CellText& c, PieceKind kind) {
    c.after_blank = false;
    if (kind != PieceKind::FIRST_CELL) c.collapse = false;
}

// A blank of the source.
void source_blank(CellText& c) {
    if (c.collapse) {
        c.collapse = false;
        return;
    }
    c.after_blank = true;
    if (c.started) ++c.waiting;
}

struct Grid {
    std::array<uint32_t, MAX_GRID_COLUMNS> width;  // the widest cell text of each column
    // Of the rows whose last text other than blanks stands in a column:
    // the farthest that text reaches, in columns from the column's start.
    std::array<uint32_t, MAX_GRID_COLUMNS> reach;
    int columns;       // columns in use
    uint32_t indent;   // the widest indentation of its row lines
    uint32_t line;     // the width of its widest line, indentation included
    FilePos end;       // where the line after the table's row lines begins
};

Grid grid;

// A count of a row marker.
uint32_t read_count(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < ROW_DIGITS; ++i) {
        uint32_t d = p[i] >= ROW_DIGIT_ZERO ? p[i] - ROW_DIGIT_ZERO : 0;
        v = v * ROW_DIGIT_BASE + (d < ROW_DIGIT_BASE ? d : 0);
    }
    return v;
}

bool is_row_marker(const uint8_t* m, int n) {
    return n == MARKER_LEN && m[0] == GRID_ESC && (m[1] == ROW_FIRST || m[1] == ROW_MORE);
}

// The column of a row's first cell: after the empty cells that began it.
int first_column(const uint8_t* marker) {
    uint32_t lead = read_count(marker + ROW_LEAD_AT);
    return lead > 1 ? static_cast<int>(lead - 1) : 0;
}

bool row_is_pre(const uint8_t* marker) { return marker[ROW_ALIGN_AT] >= 'A' && marker[ROW_ALIGN_AT] <= 'Z'; }

// ---------------------------------------------------------------------------
// The first read: the widths of the columns

// One row line as it is measured.
struct RowWidths {
    int col;             // the column of the cell being read
    int last_col = -1;   // the column of the row's last text other than blanks
    uint32_t last_reach = 0;  // how far that text reaches in its column
};

// A cell ends. False when its column is past those the grid lays out.
bool measured_cell(RowWidths& r, uint32_t width, uint32_t reach) {
    if (r.col >= MAX_GRID_COLUMNS) return false;
    if (width > grid.width[r.col]) grid.width[r.col] = width;
    if (reach > 0) {
        r.last_col = r.col;
        r.last_reach = reach;
    }
    if (r.col + 1 > grid.columns) grid.columns = r.col + 1;
    ++r.col;
    return true;
}

// A row ends. Its line is at least as wide as the widths so far make it,
// and the widths only grow: when that is wider than the line width after
// the indentation, so is the grid, and the first read stops. False then.
bool measured_row(const RowWidths& r, uint32_t indent) {
    if (r.last_col < 0) return true;
    if (r.last_reach > grid.reach[r.last_col]) grid.reach[r.last_col] = r.last_reach;
    uint64_t line = indent + r.last_reach;
    for (int c = 0; c < r.last_col; ++c) line += grid.width[c] + 2;
    return line <= static_cast<uint64_t>(options.line_width);
}

// The cells from the reader's place to the line's end, piece by piece.
template <typename PIECES>
bool measure_pieces(PIECES& src, RowWidths& r, bool pre) {
    CellText cell;
    Piece p;
    for (;;) {
        next_piece(src, p);
        switch (p.kind) {
        case PieceKind::TEXT:
            take_waiting(cell);
            cell.width += text_columns(p.bytes, p.count);
            cell.reach = cell.width;
            break;
        case PieceKind::TEXT_BLANK:
            take_waiting(cell);
            cell.width += 1;
            break;
        case PieceKind::SOURCE_BLANK:
            source_blank(cell);
            continue;
        case PieceKind::FIRST_CELL:
            cell.collapse = cell.after_blank && options.strip_spaces && !pre;
            break;
        case PieceKind::CELL:
        case PieceKind::END:
            if (!measured_cell(r, cell.width, cell.reach)) return false;
            if (p.kind == PieceKind::END) return true;
            cell = CellText{};
            continue;
        }
        after_piece(cell, p.kind);
    }
}

// One row line after its marker, read as RowScan reads it. Answers
// GRID_CANDIDATE, or why the table keeps its rows: VERDICT_COLUMNS when
// the row has more columns than the grid lays out, VERDICT_WIDTH when the
// grid is sure to be wider than the line width (the position is then
// somewhere in the line).
char measure_row(const uint8_t* marker, uint32_t indent) {
    RowWidths r;
    r.col = first_column(marker);
    RowScan s = scan_row();
    const uint8_t *a, *b;
    bool last = false;
    while (!last && next_plain_cell(s, a, b, last)) {
        uint32_t w = text_columns(a, static_cast<uint32_t>(b - a));
        if (!measured_cell(r, w, w)) return VERDICT_COLUMNS;
    }
    if (!last) {
        bool pre = row_is_pre(marker);
        SpanPieces span;
        StreamPieces stream;
        bool ok = rest_in_buffer(s, span) ? measure_pieces(span, r, pre) : measure_pieces(stream, r, pre);
        if (!ok) return VERDICT_COLUMNS;
    }
    return measured_row(r, indent) ? GRID_CANDIDATE : VERDICT_WIDTH;
}

// The first read, from the table's first row line (at start) to the line
// after its last. False when the table keeps its rows; cause tells why.
bool measure_table(FilePos start, char& cause) {
    for (int c = 0; c < grid.columns; ++c) grid.width[c] = grid.reach[c] = 0;
    grid.columns = 0;
    grid.indent = 0;
    platform::seek(work_file2, start);
    bool first = true;
    uint8_t marker[MARKER_LEN];
    for (;;) {
        FilePos at = platform::tell(work_file2);
        int n = read_upto_lf(marker, MARKER_LEN);
        if (!is_row_marker(marker, n) || (marker[1] == ROW_FIRST) != first) {
            grid.end = at;
            break;
        }
        first = false;
        uint32_t indent = read_count(marker + ROW_INDENT_AT);
        if (indent > grid.indent) grid.indent = indent;
        char verdict = measure_row(marker, indent);
        if (verdict != GRID_CANDIDATE) {
            cause = verdict;
            return false;
        }
    }
    uint64_t offset = 0, widest = 0;
    for (int c = 0; c < grid.columns; ++c) {
        if (offset + grid.reach[c] > widest) widest = offset + grid.reach[c];
        offset += grid.width[c] + 2;
    }
    if (grid.indent + widest > static_cast<uint64_t>(options.line_width)) {
        cause = VERDICT_WIDTH;
        return false;
    }
    grid.line = static_cast<uint32_t>(grid.indent + widest);
    return true;
}

// ---------------------------------------------------------------------------
// The second read: the lines of the grid

// One row line as it is written. Blanks are held until a byte other than
// a blank follows them, so that no line ends in blanks. The line is put
// together in line, which holds a grid's line (no wider than the width)
// whole; a longer one goes out in pieces.
struct RowText {
    EmptyLines* e;
    bool pre;           // the row is one of preformatted text
    int col;            // the column of the cell being written
    uint64_t held = 0;  // blanks not yet written
    bool wrote = false;  // a byte other than a blank has been written
    bool text = false;   // the row has text, if only blanks
    uint32_t used = 0;   // bytes of line in use
    std::array<uint8_t, LINE_WIDTH_MAX + 1> line;  // the line so far
};

void flush_row(RowText& r) {
    put_text(r.line.data(), r.used);
    r.used = 0;
}

[[gnu::always_inline]] inline void row_bytes(RowText& r, const uint8_t* p, uint32_t n) {
    if (n == 0) return;
    if (!r.wrote) text_line(*r.e);
    r.wrote = true;
    r.text = true;
    while (r.held > 0) {
        if (r.used == r.line.size()) flush_row(r);
        uint32_t room = static_cast<uint32_t>(r.line.size() - r.used);
        uint32_t k = r.held < room ? static_cast<uint32_t>(r.held) : room;
        std::memset(r.line.data() + r.used, ' ', k);
        r.used += k;
        r.held -= k;
    }
    if (n > r.line.size() - r.used) {
        flush_row(r);
        if (n > r.line.size()) {
            put_text(p, n);
            return;
        }
    }
    std::memcpy(r.line.data() + r.used, p, n);
    r.used += n;
}

// A cell of the given width ends: its padding and the two blanks after it.
void end_cell(RowText& r, uint32_t width) {
    uint32_t w = r.col < MAX_GRID_COLUMNS ? grid.width[r.col] : width;
    r.held += (w > width ? w - width : 0) + 2;
    ++r.col;
}

// A row whose cells hold no text gives no line; one whose text is blanks
// alone an empty line. Answers whether it wrote a line with text.
bool end_row(RowText& r) {
    if (r.wrote) {
        flush_row(r);
        line_end();
    } else if (r.text) {
        empty_line(*r.e, r.pre, true);
    }
    return r.wrote;
}

template <typename PIECES>
void write_pieces(PIECES& src, RowText& r) {
    CellText cell;
    Piece p;
    for (;;) {
        next_piece(src, p);
        switch (p.kind) {
        case PieceKind::TEXT:
            r.held += take_waiting(cell);
            row_bytes(r, p.bytes, p.count);
            cell.width += text_columns(p.bytes, p.count);
            break;
        case PieceKind::TEXT_BLANK:
            r.held += take_waiting(cell) + 1;
            cell.width += 1;
            r.text = true;
            break;
        case PieceKind::SOURCE_BLANK:
            source_blank(cell);
            continue;
        case PieceKind::FIRST_CELL:
            cell.collapse = cell.after_blank && options.strip_spaces && !r.pre;
            break;
        case PieceKind::CELL:
            end_cell(r, cell.width);
            cell = CellText{};
            continue;
        case PieceKind::END:
            return;
        }
        after_piece(cell, p.kind);
    }
}

// One row line after its marker, as a line of the grid; the cells are
// taken as measure_row takes them. Answers whether it wrote a line with
// text.
bool write_grid_row(const uint8_t* marker, uint32_t pad, EmptyLines& e) {
    RowText r;
    r.e = &e;
    r.pre = row_is_pre(marker);
    r.col = first_column(marker);
    r.held = pad + read_count(marker + ROW_INDENT_AT);
    for (int c = 0; c < r.col && c < MAX_GRID_COLUMNS; ++c) r.held += grid.width[c] + 2;
    RowScan s = scan_row();
    const uint8_t *a, *b;
    bool last = false;
    while (!last && next_plain_cell(s, a, b, last)) {
        uint32_t n = static_cast<uint32_t>(b - a);
        row_bytes(r, a, n);
        if (!last) end_cell(r, text_columns(a, n));
    }
    if (!last) {
        SpanPieces span;
        StreamPieces stream;
        if (rest_in_buffer(s, span)) write_pieces(span, r);
        else write_pieces(stream, r);
    }
    return end_row(r);
}

// The padding of every line of the grid: that of its widest line, by the
// table's alignment (its first row's).
uint32_t grid_padding(uint8_t align) {
    int width = options.line_width;
    int r = static_cast<int>(grid.line) + 1;
    if (r >= width + 1) return 0;
    if (align == 'c' || align == 'C') return static_cast<uint32_t>((width - r) / 2 + 1);
    if (align == 'r' || align == 'R') return static_cast<uint32_t>(width - r + 1);
    return 0;
}

// For the tools that count how tables came out: the verdict, and the
// lines the table's first row line begins at.
void note_table(char verdict) {
    if (verdict == GRID_CANDIDATE) ++table_report.grids;
    else ++table_report.fell_back[static_cast<uint8_t>(verdict) & 0x7F];
    if (table_report.recorded < static_cast<int32_t>(table_report.tables.size()))
        table_report.tables[static_cast<size_t>(table_report.recorded++)] = TableRecord{verdict, table_report.lines, -1};
}

// At a table's first row line (start, its marker read): lays the table out
// as a grid and answers true, the position then after its lines; or
// answers false, the position after the marker, for the lines to go as
// they stand.
bool lay_out_table(FilePos start, const uint8_t* first, EmptyLines& e) {
    char verdict = static_cast<char>(first[ROW_VERDICT_AT]);
    if (verdict != GRID_CANDIDATE || !measure_table(start, verdict)) {
        note_table(verdict);
        platform::seek(work_file2, start + MARKER_LEN);
        return false;
    }
    note_table(GRID_CANDIDATE);
    uint32_t pad = grid_padding(first[ROW_ALIGN_AT]);
    platform::seek(work_file2, start);
    uint8_t marker[MARKER_LEN];
    int32_t text_lines = 0;
    while (platform::tell(work_file2) < grid.end) {
        read_upto_lf(marker, MARKER_LEN);
        if (write_grid_row(marker, pad, e)) ++text_lines;
    }
    if (table_report.recorded > 0) table_report.tables[static_cast<size_t>(table_report.recorded - 1)].text_lines = text_lines;
    platform::seek(work_file2, grid.end);
    return true;
}

// What a marker says: how the line is aligned, and whether it belongs to
// preformatted text.
struct LineKind {
    bool marked = false;  // a marker (or a row marker) begins the line
    bool center = false;
    bool right = false;
    bool pre = false;
};

LineKind row_line_kind(const uint8_t* marker) {
    LineKind k;
    k.marked = true;
    uint8_t a = marker[ROW_ALIGN_AT];
    k.center = a == 'c' || a == 'C';
    k.right = a == 'r' || a == 'R';
    k.pre = row_is_pre(marker);
    return k;
}

void align_readable() {
    const int width = options.line_width;
    const bool keeps = codes::keeps_characters();
    uint8_t head[MARKER_LEN];
    uint8_t body[LINE_WIDTH_MAX + 1];  // as in write_aligned_lines
    EmptyLines e;
    marks_on = grid_marks_wanted();
    keeps_on = keeps;
    platform::rewind(work_file2);
    for (;;) {
        if (skip_left_marker()) {
            copy_unless_blank(e, false);
            continue;
        }
        FilePos line_at = platform::tell(work_file2);
        int n = read_upto_lf(head, MARKER_LEN);
        if (n == 0) break;
        LineKind k;
        if (n == MARKER_LEN && marks_on && head[0] == GRID_ESC && (head[1] == ROW_FIRST || head[1] == ROW_MORE)) {
            if (head[1] == ROW_FIRST && lay_out_table(line_at, head, e)) continue;
            k = row_line_kind(head);
        } else if (n == MARKER_LEN) {
            k.pre = std::memcmp(head, PRE_LEFT_MARKER, MARKER_LEN) == 0 || std::memcmp(head, PRE_CENTER_MARKER, MARKER_LEN) == 0 ||
                    std::memcmp(head, PRE_RIGHT_MARKER, MARKER_LEN) == 0;
            k.center = same_marker(head, CENTER_MARKER);
            k.right = same_marker(head, RIGHT_MARKER);
            k.marked = k.center || k.right || same_marker(head, LEFT_MARKER);
        }
        if (!k.marked) {
            platform::seek(work_file2, line_at);
            copy_unless_blank(e, false);
            continue;
        }
        if (!k.center && !k.right) {
            copy_unless_blank(e, k.pre);
            continue;
        }
        FilePos body_at = platform::tell(work_file2);
        int r = marks_on ? read_marked_upto_lf(body, width + 1) : read_upto_lf(body, width + 1);
        if (r == 0) break;
        if (keeps && holds_kept(body, r)) {
            // (The bytes read for the r of text: with the marks, more.)
            int pad = kept_line_padding(static_cast<int>(platform::tell(work_file2) - body_at), k.center, width);
            if (pad == 0) {
                copy_unless_blank(e, k.pre);
                continue;
            }
            text_line(e);
            put_spaces(static_cast<uint32_t>(pad));
            copy_rest_of_line();
            continue;
        }
        if (r == width + 1) {
            platform::seek(work_file2, body_at);
            copy_unless_blank(e, k.pre);
            continue;
        }
        bool ended = body[r - 1] == '\n';
        int text = ended ? r - 1 : r;
        if (only_blanks(body, text)) {
            empty_line(e, k.pre, ended);
            continue;
        }
        text_line(e);
        int pad = k.center ? (width - r) / 2 + 1 : width - r + 1;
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
