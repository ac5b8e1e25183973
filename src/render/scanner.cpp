#include "render/scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "shared/options.h"
#include "render/byte_scan.h"
#include "render/entities.h"
#include "render/layout_writer.h"
#include "render/table_marks.h"
#include "render/tags.h"
#include "render/writer.h"
#include "shared/simd.h"
#include "shared/sjis.h"

namespace zemu::render {

namespace {

using platform::get_byte;

// The next byte of work file 1, -1 at its end. A 0xFF comes back as the
// byte it is: the text loop writes it, and the readers of tags, comments
// and entities stop at it themselves. (The special tags read through
// next_byte_ends_at_ff, which gives -1 for it.)
inline int next_byte_keeps_ff() { return get_byte(work_file1); }

// A comment runs to the first "-" directly followed by ">"; the "-" of the
// opening "!-" is not counted. A 0xFF ends it too. The input buffer is
// searched for each ">" (or 0xFF) and only the byte before it looked at.
void skip_comment() {
    uint8_t prev = 0;  // the byte read last, 0 for the opening's "-"
    for (;;) {
        uint32_t n;
        const uint8_t* run = platform::fill_run(work_file1, n);
        if (n == 0) return;
        uint32_t k = find_first_of<'>', 0xFF>(run, n);
        if (k == n) {
            prev = run[n - 1];
            platform::skip_run(work_file1, n);
            continue;
        }
        uint8_t before = k > 0 ? run[k - 1] : prev;
        platform::skip_run(work_file1, k + 1);
        if (run[k] == 0xFF || before == '-') return;
        prev = '>';
    }
}

// The rest of a META tag, up to a ">" outside a quoted value. A double
// quote opens a value only after a blank or "=".
void skip_tag() {
    int prev = 'A';
    bool quoted = false;
    for (int c; (c = next_byte_keeps_ff()) >= 0 && c != 0xFF; prev = c) {
        if (quoted) {
            if (c == '"') quoted = false;
        } else if (c == '"' && (prev == ' ' || prev == '=')) {
            quoted = true;
        } else if (c == '>') {
            return;
        }
    }
}

// Where a comment or a META tag is told apart: the two bytes at indices
// 0 and 1 are "!-", or the four at 0 to 3 are META. A run that stores the
// byte at index 1 or 3 may reach that point; the answer is how many of its
// k bytes (stored from index i) belong to the tag before the capture turns
// into a skip, or k when it does not.
enum class Skip { NONE, COMMENT, META };

uint32_t bytes_before_skip(const char* tag, int i, uint32_t k, Skip& skip) {
    int end = i + static_cast<int>(k);
    if (i <= 1 && end > 1 && tag[0] == '!' && tag[1] == '-') {
        skip = Skip::COMMENT;
        return static_cast<uint32_t>(2 - i);
    }
    if (i <= 3 && end > 3 && starts_folded(tag, "meta")) {
        skip = Skip::META;
        return static_cast<uint32_t>(4 - i);
    }
    return k;
}

void seek_back_work1(uint32_t n) { platform::seek(work_file1, platform::tell(work_file1) - static_cast<FilePos>(n)); }

// The bytes the limits count in tag[0, i) (codes/kept_char.h).
int counted_length(const char* tag, int i) {
    int counted = 0;
    for (int at = 0; at < i;) {
        codes::CountedChar ch = codes::counted_char(reinterpret_cast<const uint8_t*>(tag + at), static_cast<size_t>(i - at));
        at += ch.bytes;
        counted += ch.counts;
    }
    return counted;
}

// The next character of work file 1 that begins with c, into bytes (at
// most KEPT_LEN): a kept character, a lead byte with its second byte, or c
// alone; a byte read after c that belongs to no such character is put
// back. Returns how many bytes it took; counts gets what they count for.
int next_char_kept(int c, uint8_t* bytes, int& counts) {
    bytes[0] = static_cast<uint8_t>(c);
    counts = 1;
    if (c == codes::KEPT_MARK) {
        uint32_t read = 0;  // bytes read after the mark
        for (int d; read < codes::KEPT_LEN - 1 && (d = next_byte_keeps_ff()) >= 0;) {
            bytes[++read] = static_cast<uint8_t>(d);
            if (!codes::is_kept_digit(bytes[read])) break;
        }
        uint32_t cp = read == codes::KEPT_LEN - 1 ? codes::read_kept(bytes, codes::KEPT_LEN) : codes::NOT_KEPT;
        if (cp != codes::NOT_KEPT) {
            counts = codes::kept_count(cp);
            return codes::KEPT_LEN;
        }
        seek_back_work1(read);
        return 1;
    }
    if (is_sjis_lead(static_cast<uint8_t>(c))) {
        int d = next_byte_keeps_ff();
        if (d < 0) return 1;
        bytes[1] = static_cast<uint8_t>(d);
        if (codes::counted_char(bytes, 2).bytes == 2) {
            counts = 2;
            return 2;
        }
        seek_back_work1(1);
    }
    return 1;
}

// Under UTF-8 output the capture limit counts bytes as the limits do, so a
// tag that holds kept characters may go on past TAG_CAPTURE_MAX stored
// bytes, and the capture stops before a character that would pass the
// limit rather than inside it. Called when the capture has stored i bytes
// and reached TAG_CAPTURE_MAX of them: a character the stored bytes end
// inside goes back to the input first, and the capture goes on a
// character at a time. Returns where the capture ended (the index that
// the blank takes), or -1 when the limit stopped it: such a tag is
// dropped, and the main loop reads the rest as text, from a character's
// start.
int capture_counted(char* tag, int i) {
    int counted = 0, at = 0;
    while (at < i) {
        const auto* p = reinterpret_cast<const uint8_t*>(tag + at);
        codes::CountedChar ch = codes::counted_char(p, static_cast<size_t>(i - at));
        bool cut = ch.bytes == 1 && i - at < codes::KEPT_LEN &&
                   (p[0] == codes::KEPT_MARK || (is_sjis_lead(p[0]) && at + 1 == i));
        if (cut) break;
        at += ch.bytes;
        counted += ch.counts;
    }
    seek_back_work1(static_cast<uint32_t>(i - at));
    i = at;
    for (;;) {
        if (counted >= TAG_CAPTURE_MAX) return -1;
        int c = next_byte_keeps_ff();
        if (c < 0 || c == '>' || c == 0xFF) return i;
        if (c == '\r' || c == '\n') continue;
        uint8_t bytes[codes::KEPT_LEN];
        int counts;
        int n = next_char_kept(c, bytes, counts);
        if (counted + counts > TAG_CAPTURE_MAX) {
            seek_back_work1(static_cast<uint32_t>(n));
            return -1;
        }
        std::memcpy(tag + i, bytes, static_cast<size_t>(n));
        i += n;
        counted += counts;
    }
}

// After "<": the tag text goes to the handler without its CR and LF bytes,
// with a blank and a zero appended. A tag of more than 10238 bytes is
// dropped; one that fills the capture limit leaves its rest as text.
//
// Bytes that need no test of their own are copied over in runs from the
// input buffer, searched as they are copied; the byte that ends a run
// (">", CR, LF, 0xFF, or the end of the buffer) goes through the tests
// one at a time.
void capture_tag() {
    char* tag = rs.tag_buf.data();
    int i = 0;
    Skip skip = Skip::NONE;
    for (;;) {
        uint32_t n;
        const uint8_t* run = platform::read_run(work_file1, n);
        uint32_t limit = static_cast<uint32_t>(TAG_CAPTURE_MAX - i);
        uint32_t k = copy_tag_bytes(run, n, reinterpret_cast<uint8_t*>(tag + i), limit);
        if (k > 0) {
            uint32_t taken = bytes_before_skip(tag, i, k, skip);
            platform::skip_run(work_file1, taken);
            i += static_cast<int>(taken);
            if (skip != Skip::NONE) {
                --i;  // the index of the byte that decided
                break;
            }
            if (i == TAG_CAPTURE_MAX) break;
        }
        int c = next_byte_keeps_ff();
        if (c < 0) break;
        tag[i] = static_cast<char>(c);
        if (c == 0xFF) break;
        if (i == 1 && tag[0] == '!' && tag[1] == '-') {
            skip = Skip::COMMENT;
            break;
        }
        if (i == 3 && starts_folded(tag, "meta")) {
            skip = Skip::META;
            break;
        }
        if (c == '>') break;
        if (c == '\r' || c == '\n') continue;
        if (++i == TAG_CAPTURE_MAX) break;
    }
    if (skip == Skip::COMMENT) skip_comment();
    if (skip == Skip::META) skip_tag();
    if (i > TAG_TEXT_MAX && codes::keeps_characters()) {
        if (i == TAG_CAPTURE_MAX && skip == Skip::NONE) i = capture_counted(tag, i);
        if (i < 0 || counted_length(tag, i) > TAG_TEXT_MAX) return;
    } else if (i > TAG_TEXT_MAX) {
        return;
    }
    tag[i] = ' ';
    tag[i + 1] = '\0';
    handle_tag(tag);
}

#if ZEMU_SSE2
// Most tags are short and end well inside the input buffer: such a tag, of
// at most fourteen bytes before its ">", is taken from one load of sixteen.
// Its text with the blank and the zero after it is stored at once, and the
// same sixteen bytes, folded, reach the handler's pattern search without
// being read back. Any other tag is left, unread, to capture_tag: one with
// a CR, LF or 0xFF before its ">", and one that opens with "!" or "M",
// which its first bytes may turn into a comment or a META tag to skip.
bool capture_short_tag() {
    uint32_t n;
    const uint8_t* run = platform::read_run(work_file1, n);
    if (n < 16) return false;
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run));
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
                                 _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8(-1))));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (mask == 0) return false;
    unsigned k = static_cast<unsigned>(__builtin_ctz(mask));
    uint8_t first = fold_case(run[0]);
    if (k > 14 || run[k] != '>' || first == '!' || first == 'm') return false;
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i end = _mm_set1_epi8(static_cast<char>(k));
    __m128i text = _mm_and_si128(_mm_cmpgt_epi8(end, index), v);
    __m128i head = _mm_or_si128(text, _mm_and_si128(_mm_cmpeq_epi8(end, index), _mm_set1_epi8(' ')));
    // The empty-element "/" right after the name (<br/>) stands for a blank:
    // letters and digits are the name, the blank at k ends it at the latest.
    // Most tags have no "/" past their first byte, and need no test.
    const __m128i zero = _mm_setzero_si128();
    __m128i slashes = _mm_cmpeq_epi8(head, _mm_set1_epi8('/'));
    if ((_mm_movemask_epi8(slashes) & ~1) != 0) {
        __m128i lower = _mm_or_si128(head, _mm_set1_epi8(0x20));
        __m128i letter = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(lower, _mm_set1_epi8('a')), _mm_set1_epi8(25)), zero);
        __m128i digit = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(head, _mm_set1_epi8('0')), _mm_set1_epi8(9)), zero);
        unsigned name = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(letter, digit)));
        unsigned after_name = static_cast<unsigned>(__builtin_ctz(~name));
        if (after_name > 0) {
            __m128i slash = _mm_and_si128(slashes, _mm_cmpeq_epi8(index, _mm_set1_epi8(static_cast<char>(after_name))));
            head = _mm_xor_si128(head, _mm_and_si128(slash, _mm_set1_epi8('/' ^ ' ')));
        }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rs.tag_buf.data()), head);
    platform::skip_run(work_file1, k + 1);
    __m128i upper = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(head, _mm_set1_epi8('A')), _mm_set1_epi8(25)), zero);
    uint64_t folded[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), _mm_or_si128(head, _mm_and_si128(upper, _mm_set1_epi8(0x20))));
    int name = __builtin_ctz(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_set1_epi8(' ')))));
    handle_tag_head(rs.tag_buf.data(), folded[0], folded[1], name);
    return true;
}
#else
bool capture_short_tag() { return false; }
#endif

// After "&": the name, gathered by entity_name_byte. A name nobody
// resolves is written as it stands, from its "&". The character goes out
// through put_byte, so that under /Q a forced break never falls between
// its bytes.
//
// The name is taken from the input buffer, a run at a time.
//
// Under UTF-8 output the rest of a name from its first byte from 0x80 on
// is read a character at a time: the ten bytes are counted as the limits
// count them (codes/kept_char.h), and a character that would pass them
// ends the name before it. n bytes of the name are stored, counting
// counted.
int read_entity_name_kept(char* name, int n, int counted) {
    for (;;) {
        int c = next_byte_keeps_ff();
        if (c < 0) return n;
        NameByte kind = entity_name_byte(static_cast<uint8_t>(c));
        if (kind != NameByte::PART) {
            if (kind == NameByte::ENDS_BEFORE) seek_back_work1(1);
            return n;
        }
        uint8_t bytes[codes::KEPT_LEN];
        int counts;
        int len = next_char_kept(c, bytes, counts);
        if (counted + counts > ENTITY_NAME_MAX) {
            seek_back_work1(static_cast<uint32_t>(len));
            return n;
        }
        std::memcpy(name + n, bytes, static_cast<size_t>(len));
        n += len;
        counted += counts;
        if (counted == ENTITY_NAME_MAX) return n;
    }
}

void read_entity() {
    char* name = rs.tag_buf.data();
    FilePos after_amp = platform::tell(work_file1);
    const bool keeps = codes::keeps_characters();
    int n = 0;
    while (n < ENTITY_NAME_MAX) {
        uint32_t avail;
        const uint8_t* run = platform::fill_run(work_file1, avail);
        if (avail == 0) break;
        uint32_t take = std::min(avail, static_cast<uint32_t>(ENTITY_NAME_MAX - n));
        uint32_t k = 0;
        for (; k < take && entity_name_byte(run[k]) == NameByte::PART && !(keeps && run[k] >= 0x80); ++k)
            name[n + static_cast<int>(k)] = static_cast<char>(run[k]);
        n += static_cast<int>(k);
        if (k < take && keeps && run[k] >= 0x80 && run[k] != 0xFF) {
            platform::skip_run(work_file1, k);
            n = read_entity_name_kept(name, n, n);
            break;
        }
        if (k < take) {
            platform::skip_run(work_file1, entity_name_byte(run[k]) == NameByte::ENDS ? k + 1 : k);
            break;
        }
        platform::skip_run(work_file1, k);
    }
    name[n] = '\0';
    ReferenceText text;
    if (resolve_reference(name, text)) {
        for (int i = 0; i < text.length; ++i) put_byte(text.bytes[static_cast<size_t>(i)]);
    } else {
        platform::seek(work_file1, after_amp);
        put_byte('&');
    }
}

// The plain bytes at the start of the input buffer: those render_html
// would take one by one through the switch's default case.
uint32_t plain_run_length(const uint8_t* run, uint32_t n) {
    return find_first_of<'<', '&', ' ', '\t', '\n', '\r', 0x1A>(run, n);
}

// Without the forced wrap a plain byte goes straight to work file 2, so a
// run of them is copied whole from the input buffer.
// (Under the grid's marks the run ends at a byte of the marks too, which
// render_html writes in its pair.)
void copy_plain_run() {
    uint32_t n;
    const uint8_t* run = platform::read_run(work_file1, n);
    uint32_t k = rs.grid_marks ? find_first_of<'<', '&', ' ', '\t', '\n', '\r', GRID_ESC, CELL_MARK, FIRST_CELL_MARK, TEXT_BLANK_MARK>(run, n)
                               : plain_run_length(run, n);
    platform::put_bytes(work_file2, run, k);
    platform::skip_run(work_file1, k);
}

// Under the forced wrap each plain byte goes through put_byte, which may
// break the line before it; a run of them is still taken from the input
// buffer without the round through the switch.
void copy_wrapped_run() {
    uint32_t n;
    const uint8_t* run = platform::read_run(work_file1, n);
    uint32_t k = plain_run_length(run, n);
    put_wrapped_run(run, k);
    platform::skip_run(work_file1, k);
}

// Inside preformatted text put_space writes every blank, so the blanks
// that follow one in the input buffer are written together.
void copy_pre_blanks() {
    uint32_t n;
    const uint8_t* run = platform::read_run(work_file1, n);
    uint32_t k = 0;
    while (k < n && run[k] == ' ') ++k;
    if (k == 0) return;
    platform::skip_run(work_file1, k);
    put_pre_spaces(k);
}

// Where the text loop may take over after a blank or a plain byte.
inline bool text_in_runs() { return !options.force_wrap && !rs.in_pre; }

// What the first byte of the input left does to the text loop: one
// lookup instead of a test for each kind.
enum class TextByte : uint8_t {
    PLAIN,   // text, copied with the run it opens
    BLANK,   // space, TAB, CR, LF: one collapsible space
    TAG,     // "<"
    ENTITY,  // "&"
    END,     // 0x1A: render_html decides
};

constexpr std::array<TextByte, 256> TEXT_BYTES = [] {
    std::array<TextByte, 256> kinds{};
    for (TextByte& k : kinds) k = TextByte::PLAIN;
    for (uint8_t b : {' ', '\t', '\n', '\r'}) kinds[b] = TextByte::BLANK;
    kinds['<'] = TextByte::TAG;
    kinds['&'] = TextByte::ENTITY;
    kinds[0x1A] = TextByte::END;
    return kinds;
}();

// Room the text loop asks of work file 2's buffer before it copies a run.
constexpr uint32_t TEXT_ROOM = 64;

// The loop that reads most of a document. Outside preformatted blocks and
// without the forced wrap, a plain byte goes straight to work file 2 and
// every blank (space, TAB, CR, LF) is one collapsible space, so text runs,
// the blanks between them, tags and entities are all taken here, without
// the round through render_html's switch: until a tag opens preformatted
// text or closes the document's gate, a 0x1A, or the end of the input
// buffer. A run is copied straight from one buffer into the other.
//
// Under /R1 a run of text that follows a run of blanks holding a line end
// may join a Japanese line to the one before.
template <bool READABLE>
void scan_text_in() {
    for (;;) {
        uint32_t n, room;
        const uint8_t* run = platform::read_run(work_file1, n);
        if (n == 0) return;
        uint8_t c = run[0];
        switch (TEXT_BYTES[c]) {
        case TextByte::BLANK:
            platform::skip_run(work_file1, 1);
            if (!READABLE) {
                put_space();
                continue;
            }
            put_readable_blank(c == '\n' || c == '\r');
            continue;
        case TextByte::TAG:
            platform::skip_run(work_file1, 1);
            if (!capture_short_tag()) capture_tag();
            if (!rs.doc_gate || !text_in_runs()) return;
            continue;
        case TextByte::ENTITY:
            platform::skip_run(work_file1, 1);
            read_entity();
            continue;
        case TextByte::END:
            return;
        case TextByte::PLAIN:
            break;
        }
        if (READABLE && (rs.join_pos != NO_POS || rs.cell_break != CellBreak::NONE)) join_before(c, run + 1, n - 1);
        // A byte below the blank only begins a run: one of the grid's marks
        // goes in its pair.
        if (READABLE && c < ' ' && rs.grid_marks && is_grid_byte(c)) write_raw(GRID_ESC);
        uint8_t* out = platform::write_run(work_file2, TEXT_ROOM, room);
        out[0] = c;
        uint32_t k = 1 + copy_text_bytes(run + 1, n - 1, out + 1, room - 1);
        platform::commit_run(work_file2, k);
        platform::skip_run(work_file1, k);
    }
}

void scan_text() {
    if (options.readable_layout) scan_text_in<true>();
    else scan_text_in<false>();
}

}  // namespace

void render_html() {
    reset_render_state();
    platform::rewind(work_file1);
    for (;;) {
        int c = next_byte_keeps_ff();
        if (c < 0) break;
        switch (c) {
        case '<':
            if (!capture_short_tag()) capture_tag();
            break;
        case '&':
            read_entity();
            break;
        case ' ':
            if (!rs.doc_gate) break;
            put_text_blank(' ');
            if (text_in_runs()) scan_text();
            else if (rs.in_pre == 1) copy_pre_blanks();
            break;
        case '\t':
            if (!rs.doc_gate) break;
            if (rs.in_pre) {
                put_byte('\t');
                break;
            }
            put_text_blank('\t');
            if (text_in_runs()) scan_text();
            break;
        case '\n':
            if (!rs.doc_gate) break;
            if (!rs.in_pre) {
                put_text_blank('\n');
                if (text_in_runs()) scan_text();
            } else if (platform::tell(work_file1) != rs.cr_pos + 1) {
                line_break();
            }
            break;
        case '\r':
            if (!rs.doc_gate) break;
            if (!rs.in_pre) {
                put_text_blank('\r');
                if (text_in_runs()) scan_text();
            } else {
                rs.cr_pos = platform::tell(work_file1);
                line_break();
            }
            break;
        case 0x1A:
            if (rs.doc_gate && !options.strip_eof) put_byte(0x1A);
            break;
        default:
            if (!rs.doc_gate) break;
            if (options.force_wrap) {
                put_byte(static_cast<uint8_t>(c));
                copy_wrapped_run();
                break;
            }
            if (options.readable_layout && !rs.in_pre) {
                uint32_t avail;
                const uint8_t* after = platform::read_run(work_file1, avail);
                join_before(static_cast<uint8_t>(c), after, avail);
            }
            if (rs.grid_marks && is_grid_byte(static_cast<uint8_t>(c))) write_raw(GRID_ESC);
            write_raw(static_cast<uint8_t>(c));
            if (rs.in_pre) copy_plain_run();
            else scan_text();
            break;
        }
    }
    release_kept();
    drop_cell_break();  // a block tag after a cell's last text breaks no line
    if (rs.grid_marks) grid_end_of_document();
    if ((out_pos() != rs.line_start_pos && options.final_newline) || rs.list_depth > 0) end_line();
    platform::truncate_here(work_file2);
}

}  // namespace zemu::render
