#include "render/special_tags.h"

#include <array>
#include <cstring>
#include <string_view>

#include "codes/kept_char.h"
#include "platform/stream.h"
#include "render/attrs.h"
#include "render/byte_scan.h"
#include "render/entities.h"
#include "render/state.h"
#include "render/structure_tags.h"
#include "render/table_marks.h"
#include "render/tags.h"
#include "render/writer.h"
#include "shared/options.h"
#include "shared/read_int16.h"
#include "shared/sjis.h"
#include "shared/streams.h"

namespace zemu::render {

// ---------------------------------------------------------------------------
// Elements read up to their closing text

namespace {

// The next byte of work file 1, -1 at its end or at a 0xFF: an element
// read up to its closing text ends at a 0xFF as at the end of the input.
// (The scanner reads through next_byte_keeps_ff, which gives 0xFF back.)
int next_byte_ends_at_ff() {
    int c = platform::get_byte(work_file1);
    return c == 0xFF ? -1 : c;
}

}  // namespace

// The title on its way out, raw: its references are read as the text's
// are, and each run of blanks, TABs, CRs and LFs in it is one blank, put
// only once more of the title follows it.
//
// Under UTF-8 output a name is gathered by characters, as the scanner
// gathers one: its ten bytes counted as the limits count them
// (codes/kept_char.h), a character that would pass them ending the name.
// The bytes of a character that is not yet whole wait in held, and a kept
// character that the end of the input cuts off is not written.
struct TitleText {
    bool started = false;        // a byte of the title has been written
    bool blank_pending = false;  // white space was read since the last byte written
    bool in_name = false;        // an "&" was read and its name is being gathered
    int16_t name_len = 0;        // bytes of the name gathered so far
    int16_t name_counted = 0;    // what they count for against the ten bytes
    std::array<char, codes::KEPT_GROWTH * ENTITY_NAME_MAX + 1> name{};  // the name after "&", zero-terminated to be read
    int16_t held_len = 0;        // under UTF-8 output: bytes of a character not yet whole (a kept one, or one in a name)
    std::array<uint8_t, codes::KEPT_LEN> held{};  // those bytes
};

namespace {

void title_put(TitleText& t, uint8_t b) {
    if (t.blank_pending) write_raw(' ');
    if (rs.grid_marks && is_grid_byte(b)) write_raw(GRID_ESC);
    write_raw(b);
    t.blank_pending = false;
    t.started = true;
}

// A byte of the title as it stands. Zero bytes are never written.
void title_plain(TitleText& t, uint8_t c) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') t.blank_pending = t.started;
    else if (c != 0) title_put(t, c);
}

// The name ends: by the byte stop (";" or a blank, -1 for none), which
// belongs to the reference. A name nobody resolves goes out as it stands,
// from its "&", with the byte that ended it.
void title_name_end(TitleText& t, int stop) {
    t.in_name = false;
    t.name[static_cast<size_t>(t.name_len)] = '\0';
    t.name_counted = 0;
    ReferenceText text;
    if (resolve_reference(t.name.data(), text)) {
        for (int i = 0; i < text.length; ++i) title_put(t, text.bytes[static_cast<size_t>(i)]);
        return;
    }
    title_put(t, '&');
    for (int i = 0; i < t.name_len; ++i) title_plain(t, static_cast<uint8_t>(t.name[static_cast<size_t>(i)]));
    if (stop >= 0) title_plain(t, static_cast<uint8_t>(stop));
}

void title_byte(TitleText& t, uint8_t c);

// A whole character under UTF-8 output: text, or a character of a name,
// which ends a name it would not fit in and then goes out as text.
void title_char(TitleText& t, const uint8_t* bytes, int len, int counts) {
    if (t.in_name && t.name_counted + counts > ENTITY_NAME_MAX) title_name_end(t, -1);
    if (!t.in_name) {
        for (int i = 0; i < len; ++i) title_put(t, bytes[i]);
        return;
    }
    std::memcpy(t.name.data() + t.name_len, bytes, static_cast<size_t>(len));
    t.name_len = static_cast<int16_t>(t.name_len + len);
    t.name_counted = static_cast<int16_t>(t.name_counted + counts);
    if (t.name_counted == ENTITY_NAME_MAX) title_name_end(t, -1);
}

// The held bytes: a whole character when they make one, else each a
// character of its own.
void title_release_held(TitleText& t) {
    const std::array<uint8_t, codes::KEPT_LEN> bytes = t.held;
    int n = t.held_len;
    t.held_len = 0;
    codes::CountedChar ch = codes::counted_char(bytes.data(), static_cast<size_t>(n));
    if (ch.bytes == n) {
        title_char(t, bytes.data(), n, ch.counts);
        return;
    }
    for (int i = 0; i < n; ++i) title_char(t, &bytes[static_cast<size_t>(i)], 1, 1);
}

// Under UTF-8 output a kept character's mark waits for its digits, and in
// a name a lead byte for its second byte, so that each is taken whole.
void title_held_byte(TitleText& t, uint8_t c) {
    if (t.held_len > 0) {
        bool goes_on = t.held[0] == codes::KEPT_MARK ? codes::is_kept_digit(c)
                                                      : codes::counted_char(std::array<uint8_t, 2>{t.held[0], c}.data(), 2).bytes == 2;
        if (!goes_on) {
            title_release_held(t);
            title_byte(t, c);
            return;
        }
        t.held[static_cast<size_t>(t.held_len++)] = c;
        if (t.held[0] != codes::KEPT_MARK || t.held_len == codes::KEPT_LEN) title_release_held(t);
        return;
    }
    if (c == codes::KEPT_MARK || is_sjis_lead(c)) {
        t.held[0] = c;
        t.held_len = 1;
        return;
    }
    title_char(t, &c, 1, 1);
}

// A name is gathered as the scanner gathers one, by entity_name_byte.
// (No 0xFF reaches the title: it ends the title's text.)
void title_byte(TitleText& t, uint8_t c) {
    const bool keeps = codes::keeps_characters();
    if (keeps && (t.held_len > 0 || c == codes::KEPT_MARK || (t.in_name && c >= 0x80))) {
        title_held_byte(t, c);
        return;
    }
    if (!t.in_name) {
        if (c == '&') t.in_name = true, t.name_len = 0;
        else title_plain(t, c);
        return;
    }
    switch (entity_name_byte(c)) {
    case NameByte::ENDS_BEFORE:
        title_name_end(t, -1);
        title_byte(t, c);
        break;
    case NameByte::ENDS:
        title_name_end(t, c);
        break;
    case NameByte::PART:
        if (keeps) {
            title_char(t, &c, 1, 1);
            break;
        }
        t.name[static_cast<size_t>(t.name_len++)] = static_cast<char>(c);
        if (t.name_len == ENTITY_NAME_MAX) title_name_end(t, -1);
        break;
    }
}

}  // namespace

namespace {

// The first bytes of tag_buf are a window over the last k bytes read; a
// byte leaving the window goes to the title, so the closing text itself
// is never part of it. At the end of the input (or a 0xFF) the bytes
// still in the window go nowhere. False when the closing text was not
// found.
bool read_title_to_closing(const char* closing, int k, TitleText& title) {
    char* window = rs.tag_buf.data();
    std::memset(window, 0, static_cast<size_t>(k) + 1);
    int c = next_byte_ends_at_ff();
    if (c < 0) return false;
    window[k - 1] = static_cast<char>(c);
    // A zero byte still in the window never equals the closing text.
    while (!matches(window, closing, k)) {
        title_byte(title, static_cast<uint8_t>(window[0]));
        std::memmove(window, window + 1, static_cast<size_t>(k) - 1);
        c = next_byte_ends_at_ff();
        if (c < 0) return false;
        window[k - 1] = static_cast<char>(c);
    }
    return true;
}

// Without a title nothing wants the bytes before the closing text, so the
// search passes over the input buffer up to each "<" (or 0xFF) and
// compares only from there. The closing text holds no other "<", so
// after a comparison fails at a byte, only that byte can begin the text.
bool skip_past_closing(const char* closing, int k) {
    int c = 0;  // the byte that ended the last comparison
    for (;;) {
        if (c != '<') {
            uint32_t n;
            const uint8_t* run = platform::read_run(work_file1, n);
            platform::skip_run(work_file1, find_first_of<'<', 0xFF>(run, n));
            c = next_byte_ends_at_ff();
            if (c < 0) return false;
            if (c != '<') continue;
        }
        int i = 1;
        while (i < k && (c = next_byte_ends_at_ff()) >= 0 && fold_case(static_cast<char>(c)) == fold_case(closing[i])) ++i;
        if (i == k) return true;
        if (c < 0) return false;
    }
}

}  // namespace

// Reads on in work file 1 up to the closing text, found in any letter
// case, and then up to the ">" of that closing tag. The bytes before the
// closing text go to the title when there is one, else nowhere. The
// closing text begins with "<" and holds no other.
void skip_to_closing(const char* closing, TitleText* title) {
    const int k = static_cast<int>(std::strlen(closing));
    bool found = title ? read_title_to_closing(closing, k, *title) : skip_past_closing(closing, k);
    if (title && title->held_len > 0) {
        // A kept character cut off by the end of the input goes with the
        // bytes after it; a lead byte is a character of its own.
        if (title->held[0] == codes::KEPT_MARK) title->held_len = 0;
        else title_release_held(*title);
    }
    if (title && title->in_name) title_name_end(*title, -1);
    if (!found) return;  // the end of the input (or a 0xFF) leaves no tag to finish
    int c;
    do c = next_byte_ends_at_ff();
    while (c >= 0 && c != '>');
}

// The title goes out raw on the current line, then one empty line.
void title() {
    if (!options.insert_title) {
        skip_to_closing("</TITLE", nullptr);
        return;
    }
    put_string("TITLE : ");
    TitleText text;
    skip_to_closing("</TITLE", &text);
    end_line();
    end_line();
}

// ---------------------------------------------------------------------------
// Horizontal rules

namespace {

// The rule's share of the width in percent: 100 unless "width" holds a
// number before a "%" (a width in pixels counts as the full width).
int16_t rule_percent(const char* tag) {
    if (!read_attr(tag, "width")) return 100;
    char* percent = std::strchr(rs.attr_buf.data(), '%');
    if (!percent) return 100;
    *percent = '\0';
    return read_int16(rs.attr_buf.data(), LeadingSpace::WHITE_SPACE);
}

}  // namespace

// Inside an alignment block the marker places the rule; outside it the
// leading blanks do. The list indentation shortens the rule but not its
// offset.
void rule(const char* tag) {
    begin_line(0);
    int p = rule_percent(tag);
    if (p > 100) p = 100;
    const int width = options.line_width;
    int length = p * width / 100;
    int offset = 0;
    if (rs.align_depth <= 0) {
        char code = align_code(tag, ALIGN_CENTER);
        if (code == ALIGN_CENTER) offset = (width - length) / 2;
        else if (code == ALIGN_RIGHT) offset = width - length;
    }
    if (rs.list_depth > 0) length -= 2 * rs.list_depth;
    for (int i = 0; i < offset; ++i) write_raw(' ');
    for (int i = 0; i < length; ++i) write_raw('-');
    begin_line(0);
}

// ---------------------------------------------------------------------------
// Tables

void open_table() {
    if (rs.grid_marks) {
        grid_open_table();
        return;
    }
    if (options.left_align_tables) rs.table_left = 1;
    begin_line(0);
}

void close_table() {
    if (rs.grid_marks) {
        grid_close_table();
        return;
    }
    rs.table_left = 0;
    begin_line(0);
}

void table_row() {
    if (rs.grid_marks) {
        grid_row();
        return;
    }
    begin_line(0);
    rs.cell_pos = out_pos();
}

// A delimiter before every cell but those that find the row's line still
// empty: a row never starts with one, but a cell after text gets one even
// when it stays empty itself, so a row may end with one.
void table_cell() {
    if (rs.grid_marks) {
        grid_cell();
        return;
    }
    if (out_pos() == rs.cell_pos) return;
    switch (options.table_delimiter) {
    case TableDelimiter::BLANK: write_raw(' '); break;
    case TableDelimiter::COMMA: write_raw(','); break;
    case TableDelimiter::TAB: write_raw('\t'); break;
    }
}

// ---------------------------------------------------------------------------
// Images

namespace {

constexpr char IMAGE_WORD[] = "[Image]";
constexpr char IMAGE_WORD_JA[] = "[\x89\xe6\x91\x9c]";

// The alternative text: "alt" is looked for in any letter case, and the
// value is taken in its own. Null when there is no "alt".
const char* alt_text(const char* tag) {
    constexpr char ALT[] = "alt";
    const char* at = find_any_case(tag, ALT);
    if (!at) return nullptr;
    copy_attr_text(rs.attr_buf.data(), at + (sizeof ALT - 1), ATTR_LIMIT);
    return rs.attr_buf.data();
}

void put_alt_in_brackets(const char* tag) {
    const char* alt = alt_text(tag);
    if (!alt) {
        put_string(IMAGE_WORD);
    } else if (*alt) {
        put_byte('[');
        put_string(alt);
        put_byte(']');
    }
}

// The user's text: "%s" is the alternative text, "%" before any other
// byte writes that byte, and a two-byte character is never split. The
// terminating zero is never written: a "%" or a first byte right before it
// ends the expansion.
void put_image_format(const char* tag) {
    const auto& format = options.image_format;
    auto at = [&](size_t i) -> uint8_t { return i < format.size() ? static_cast<uint8_t>(format[i]) : 0; };
    size_t i = 0;
    while (uint8_t b = at(i)) {
        if (b == '%') {
            b = at(++i);
            if (b == 0) return;
            if (b == 's') {
                const char* alt = alt_text(tag);
                if (alt) put_string(alt);
                ++i;
                continue;
            }
        }
        put_byte(b);
        ++i;
        if (is_sjis_lead(b)) {
            uint8_t second = at(i);
            if (second == 0) return;
            put_byte(second);
            ++i;
        }
    }
}

}  // namespace

void image(const char* tag) {
    if (!options.image_replace) return;
    switch (options.image_style) {
    case ImageStyle::ENGLISH: put_string(IMAGE_WORD); break;
    case ImageStyle::JAPANESE: put_string(IMAGE_WORD_JA); break;
    case ImageStyle::ALT_TEXT: put_alt_in_brackets(tag); break;
    case ImageStyle::USER_FORMAT: put_image_format(tag); break;
    }
}

// ---------------------------------------------------------------------------
// Links

namespace {

// The scheme of a web or file-transfer address, in any letter case.
bool is_external(const char* target) {
    return matches(target, "http://", 7) || matches(target, "https://", 8) || matches(target, "ftp://", 6);
}

// The longest link target kept, in bytes after its references are read.
constexpr int LINK_TARGET_MAX = ATTR_LIMIT - 1;
static_assert(LINK_TARGET_MAX + 2 <= ATTR_BUF_SIZE, "href_buf holds one byte past the limit and a zero");
static_assert(codes::KEPT_GROWTH * LINK_TARGET_MAX + 1 <= ATTR_BUF_SIZE, "and a target of kept characters");

bool is_tag_blank(char c) { return c == ' ' || c == '\t'; }

// Where the value of a tag's href stands: length bytes from text.
struct HrefValue {
    const char* text;  // the value's first byte, after its opening quote if any
    int length;        // the value's bytes, its quotes not counted
};

// The attributes are walked in order, as a browser reads them: a name, then
// perhaps blanks, "=", blanks and a value, in double or single quotes up
// to the closing one, else up to a blank or TAB. So a value's quoted text
// is never read as attributes. A name counts only after a blank or TAB
// (one that follows a closing quote directly does not). The first href,
// in any letter case, is the one kept. The walk starts after the name A
// and stops at end, before the blank the scanner appended.
bool find_href(const char* tag, const char* end, HrefValue& href) {
    const char* p = tag + 1;
    for (;;) {
        bool after_blank = false;
        while (p < end && is_tag_blank(*p)) ++p, after_blank = true;
        if (p >= end) return false;
        const char* name = p;
        if (*p == '=') ++p;  // an "=" where a name begins belongs to it
        while (p < end && !is_tag_blank(*p) && *p != '=') ++p;
        bool is_href = after_blank && p - name == 4 && matches(name, "href", 4);
        const char* q = p;
        while (q < end && is_tag_blank(*q)) ++q;
        HrefValue value{q, 0};
        if (q < end && *q == '=') {  // else the name stands alone and the blanks after it come next
            ++q;
            while (q < end && is_tag_blank(*q)) ++q;
            if (q < end && (*q == '"' || *q == '\'')) {
                char quote = *q++;
                value.text = q;
                while (q < end && *q != quote) ++q;
                value.length = static_cast<int>(q - value.text);
                if (q < end) ++q;
            } else {
                value.text = q;
                while (q < end && !is_tag_blank(*q)) ++q;
                value.length = static_cast<int>(q - value.text);
            }
            p = q;
        }
        if (is_href) {
            href = value;
            return true;
        }
    }
}

// The target as the text would show the value: each reference is read as
// the scanner reads one after "&" (up to ten name bytes; ";" and a blank
// end the name and go with it, "&" and "<" end it and are read again), and
// one nobody resolves stays as it stands from its "&". One byte past the
// limit is kept, so the caller sees that a cut is due. Returns the count
// written to dest, which gets no zero.
//
// Under UTF-8 output the limit and the ten bytes of a name count bytes as
// the limits count them (codes/kept_char.h): a name is gathered by
// characters and ends before one that would pass its ten bytes, and the
// target is kept up to KEPT_GROWTH bytes for each byte of the limit, which
// holds all of it that cut_target_kept can keep.
int read_target(const HrefValue& value, char* dest) {
    const char* v = value.text;
    const int n = value.length;
    const bool keeps = codes::keeps_characters();
    const int room = keeps ? codes::KEPT_GROWTH * LINK_TARGET_MAX : LINK_TARGET_MAX + 1;
    int out = 0;
    auto put = [&](uint8_t b) {
        if (out < room) dest[out++] = static_cast<char>(b);
    };
    int i = 0;
    while (i < n && out < room) {
        if (v[i] != '&') {
            put(static_cast<uint8_t>(v[i++]));
            continue;
        }
        std::array<char, codes::KEPT_GROWTH * ENTITY_NAME_MAX + 1> name;
        int j = i + 1;
        int len = 0, counted = 0;
        for (bool more = true; more && counted < ENTITY_NAME_MAX && j < n;) {
            auto b = static_cast<uint8_t>(v[j]);
            switch (entity_name_byte(b)) {
            case NameByte::ENDS: ++j; more = false; break;
            case NameByte::ENDS_BEFORE: more = false; break;
            case NameByte::PART:
                if (keeps && b >= 0x80) {
                    codes::CountedChar ch = codes::counted_char(reinterpret_cast<const uint8_t*>(v + j), static_cast<size_t>(n - j));
                    if (counted + ch.counts > ENTITY_NAME_MAX) {
                        more = false;
                        break;
                    }
                    std::memcpy(name.data() + len, v + j, static_cast<size_t>(ch.bytes));
                    len += ch.bytes, j += ch.bytes, counted += ch.counts;
                    break;
                }
                name[static_cast<size_t>(len++)] = v[j++];
                ++counted;
                break;
            }
        }
        name[static_cast<size_t>(len)] = '\0';
        ReferenceText text;
        if (resolve_reference(name.data(), text)) {
            for (int k = 0; k < text.length; ++k) put(text.bytes[static_cast<size_t>(k)]);
            i = j;
        } else {
            put('&');
            ++i;
        }
    }
    return out;
}

// The target's length once cut to the limit: a two-byte character that
// would end past it goes whole.
int cut_target(const char* target, int length) {
    if (length <= LINK_TARGET_MAX) return length;
    int i = 0;
    while (i < LINK_TARGET_MAX) i += is_sjis_lead(static_cast<uint8_t>(target[i])) ? 2 : 1;
    return i > LINK_TARGET_MAX ? LINK_TARGET_MAX - 1 : LINK_TARGET_MAX;
}

// The same under UTF-8 output, the limit counted as the limits count.
int cut_target_kept(const char* target, int length) {
    int at = 0, counted = 0;
    while (at < length) {
        codes::CountedChar ch = codes::counted_char(reinterpret_cast<const uint8_t*>(target + at), static_cast<size_t>(length - at));
        if (counted + ch.counts > LINK_TARGET_MAX) break;
        at += ch.bytes;
        counted += ch.counts;
    }
    return at;
}

}  // namespace

// An A tag with href keeps its target, replacing a pending one; an empty
// target, or one that fails the external-only test when that is asked
// for, clears it. An A tag without href leaves the pending target as it is.
void link_start(const char* tag) {
    if (!options.link_paths) return;
    const char* end = tag + std::strlen(tag);
    if (end > tag && end[-1] == ' ') --end;  // the scanner's blank is not the tag's
    HrefValue value;
    if (!find_href(tag, end, value)) return;
    char* href = rs.href_buf.data();
    int length = read_target(value, href);
    href[codes::keeps_characters() ? cut_target_kept(href, length) : cut_target(href, length)] = '\0';
    if (options.link_external_only && !is_external(href)) href[0] = '\0';
}

// The pending target goes out after the link's text, on the same line or
// on a line of its own.
void link_end() {
    char* href = rs.href_buf.data();
    if (!options.link_paths || href[0] == '\0') return;
    if (!options.link_breaks) {
        put_byte('<');
        put_string(href);
        put_byte('>');
    } else {
        begin_line(0);
        put_byte('<');
        put_string(href);
        put_byte('>');
        begin_line(0);
    }
    href[0] = '\0';
}

}  // namespace zemu::render
