#include "codes/detect.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "codes/code_bytes.h"
#include "shared/sjis.h"

namespace zemu::codes {

namespace {

// The sample is the document's first SAMPLE_LIMIT bytes with a zero byte
// after them, so that the escape search can treat it as a text.
constexpr uint32_t SAMPLE_LIMIT = 16383;
// Declarations are looked for only near the start: a tag that begins, or
// whose ">" stands, at META_LIMIT or later is not seen.
constexpr uint32_t META_LIMIT = 10240;

std::array<uint8_t, SAMPLE_LIMIT + 1> sample;

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A declared name ends at a quote of either kind, a blank, ";" (more
// parameters follow) or "/" (as in charset=utf-8/>), or with the tag.
inline bool ends_name(char c) { return is_blank(c) || c == '"' || c == '\'' || c == ';' || c == '/' || c == '>'; }

// Whether the text holds the lower-case word at position at, with the
// text's letters A-Z folded to lower case.
bool word_at(std::string_view text, size_t at, std::string_view word) {
    return text.size() - at >= word.size() && starts_folded(text.data() + at, word);
}

size_t find_word(std::string_view text, std::string_view word) {
    for (size_t at = 0; at + word.size() <= text.size(); ++at)
        if (word_at(text, at, word)) return at;
    return std::string_view::npos;
}

// The names pages give the four codes we read, in lower case. Any other
// name (UTF-16 among them) declares nothing we could act on.
struct CodeLabel {
    std::string_view label;  // the name as a page writes it, folded
    CodeKind code;           // the code it names
};

constexpr CodeLabel CODE_LABELS[] = {
    {"utf-8", CODE_UTF8},          {"utf8", CODE_UTF8},
    {"unicode-1-1-utf-8", CODE_UTF8}, {"unicode11utf8", CODE_UTF8},
    {"unicode20utf8", CODE_UTF8},  {"x-unicode20utf8", CODE_UTF8},
    {"shift_jis", CODE_SJIS},      {"shift-jis", CODE_SJIS},
    {"sjis", CODE_SJIS},           {"x-sjis", CODE_SJIS},
    {"ms932", CODE_SJIS},          {"ms_kanji", CODE_SJIS},
    {"windows-31j", CODE_SJIS},    {"csshiftjis", CODE_SJIS},
    {"cp932", CODE_SJIS},
    {"euc-jp", CODE_EUC},          {"x-euc-jp", CODE_EUC},
    {"cseucpkdfmtjapanese", CODE_EUC}, {"eucjp", CODE_EUC},
    {"ujis", CODE_EUC},
    {"iso-2022-jp", CODE_JIS},     {"csiso2022jp", CODE_JIS},
};

CodeKind code_named(std::string_view value) {
    for (const auto& entry : CODE_LABELS)
        if (value.size() == entry.label.size() && word_at(value, 0, entry.label)) return entry.code;
    return CODE_AUTO;
}

// A META tag declares its code after its first "charset", an XML
// declaration after its first "encoding": blanks, one "=", blanks, an
// optional quote, then the name. So content="text/html; charset=utf-8",
// charset="utf-8" and charset=utf-8/ all read, and the word may stand
// inside another one. CODE_AUTO when the tag names no code we know.
CodeKind declared_code(std::string_view tag) {
    std::string_view key;
    if (word_at(tag, 0, "meta")) key = "charset";
    else if (word_at(tag, 0, "?xml")) key = "encoding";
    else return CODE_AUTO;
    size_t at = find_word(tag, key);
    if (at == std::string_view::npos) return CODE_AUTO;
    at += key.size();
    while (at < tag.size() && is_blank(tag[at])) ++at;
    if (at >= tag.size() || tag[at] != '=') return CODE_AUTO;
    ++at;
    while (at < tag.size() && is_blank(tag[at])) ++at;
    if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) ++at;
    size_t end = at;
    while (end < tag.size() && !ends_name(tag[end])) ++end;
    return code_named(tag.substr(at, end - at));
}

// Every tag that opens and closes within the first META_LIMIT bytes is
// looked at until one declares a code; a zero byte outside a tag ends the
// scan (a UTF-16 text without its mark stops here early).
CodeKind scan_declarations(uint32_t count) {
    uint32_t limit = count < META_LIMIT ? count : META_LIMIT;
    for (uint32_t i = 0; i < limit && sample[i] != 0; ++i) {
        if (sample[i] != '<') continue;
        uint32_t close = i + 1;
        while (close < limit && sample[close] != '>') ++close;
        if (close >= limit) return CODE_AUTO;
        uint32_t end = i + 1;
        while (end < close && sample[end] != 0) ++end;
        std::string_view tag(reinterpret_cast<const char*>(sample.data()) + i + 1, end - (i + 1));
        CodeKind code = declared_code(tag);
        if (code != CODE_AUTO) return code;
        i = close;
    }
    return CODE_AUTO;
}

// JIS is told by one opening and one closing sequence anywhere in the
// sample text, in either order.
bool has_jis_escapes() {
    bool opening = false, closing = false;
    for (const uint8_t* p = sample.data(); *p; ++p) {
        if (*p == SHIFT_OUT) opening = true;
        else if (*p == SHIFT_IN) closing = true;
        else if (*p == ESC) {
            uint8_t c1 = p[1];
            uint8_t c2 = c1 ? p[2] : 0;
            if ((c1 == '$' && (c2 == 'B' || c2 == '@')) || c1 == 'K') opening = true;
            if ((c1 == '(' && (c2 == 'J' || c2 == 'H' || c2 == 'B')) || c1 == 'H') closing = true;
        }
        if (opening && closing) return true;
    }
    return false;
}

// One well-formed multi-byte sequence as its lead byte opens it: how many
// bytes it has and the range of the byte after the lead; every later byte
// lies in 0x80-0xBF (UTF-8) or 0xA1-0xFE (EUC-JP). length 0: the byte
// leads no sequence.
struct SequenceForm {
    uint32_t length;  // bytes in the sequence, lead included
    uint8_t low;      // lowest second byte
    uint8_t high;     // highest second byte
};

// The ranges leave out overlong forms, surrogates and code points above
// U+10FFFF, so that other codes' text hardly ever passes.
SequenceForm utf8_form(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

SequenceForm euc_form(uint8_t lead) {
    if (lead >= 0xA1 && lead <= 0xFE) return {2, 0xA1, 0xFE};
    if (lead == SS2) return {2, 0xA1, 0xDF};
    if (lead == SS3) return {3, 0xA1, 0xFE};
    return {0, 0, 0};
}

// Where the sequence at position at stops being well-formed: its length
// when it is whole, the bytes left when the sample ends inside it (a cut
// sequence counts as whole), 0 when a byte is out of its range.
uint32_t well_formed(uint32_t at, uint32_t count, SequenceForm form, uint8_t later_low, uint8_t later_high) {
    for (uint32_t k = 1; k < form.length; ++k) {
        if (at + k >= count) return count - at;
        uint8_t b = sample[at + k];
        uint8_t low = k == 1 ? form.low : later_low;
        uint8_t high = k == 1 ? form.high : later_high;
        if (b < low || b > high) return 0;
    }
    return form.length;
}

// UTF-8 is proved when every byte from 0x80 up belongs to a well-formed
// sequence and there is at least one. Text in the other codes nearly
// always breaks the form within a few characters.
bool proves_utf8(uint32_t count) {
    bool sequence = false;
    for (uint32_t i = 0; i < count;) {
        if (sample[i] < 0x80) {
            ++i;
            continue;
        }
        SequenceForm form = utf8_form(sample[i]);
        uint32_t length = form.length ? well_formed(i, count, form, 0x80, 0xBF) : 0;
        if (length == 0) return false;
        sequence = true;
        i += length;
    }
    return sequence;
}

// EUC-JP is proved the same way, with at least one whole two-byte
// character: half-width kana alone (0x8E pairs) prove nothing, and
// Shift_JIS text fails on its lead bytes 0x81-0x9F.
bool proves_euc(uint32_t count) {
    bool character = false;
    for (uint32_t i = 0; i < count;) {
        uint8_t lead = sample[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        SequenceForm form = euc_form(lead);
        uint32_t length = form.length ? well_formed(i, count, form, 0xA1, 0xFE) : 0;
        if (length == 0) return false;
        if (lead >= 0xA1 && length == 2) character = true;
        i += length;
    }
    return character;
}

// EUC-JP text is mostly bytes 0xA1-0xDF, while Shift_JIS lead bytes lie
// outside that range. The text counts as EUC-JP while the bytes outside
// number at most a quarter of those inside (ties and plain ASCII included).
CodeKind count_bytes(uint32_t count) {
    uint32_t euc = 0, sjis = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b = sample[i];
        if (b >= 0xA1 && b <= 0xDF) ++euc;
        else if (b >= 0x80 && b != 0xA0) ++sjis;
    }
    return euc / 4 >= sjis ? CODE_EUC : CODE_SJIS;
}

}  // namespace

// The first test that answers decides: a byte order mark, a declaration,
// JIS escapes, the proof of UTF-8, the proof of EUC-JP, and last the byte
// count, which always answers.
CodeKind detect_code(platform::Stream& input) {
    // Only the bytes asked for are read: the mark, then the sample.
    uint8_t mark[3];
    platform::rewind(input);
    if (platform::read_bytes(input, mark, 2) == 2) {
        if (mark[0] == 0xFF && mark[1] == 0xFE) return CODE_UNICODE;
        if (mark[0] == 0xFE && mark[1] == 0xFF) return CODE_UNICODE_BE;
        if (mark[0] == 0xEF && mark[1] == 0xBB && platform::read_bytes(input, mark + 2, 1) == 1 && mark[2] == 0xBF)
            return CODE_UTF8;
    }

    platform::rewind(input);
    uint32_t count = platform::read_bytes(input, sample.data(), SAMPLE_LIMIT);
    sample[count] = 0;

    CodeKind declared = scan_declarations(count);
    if (declared != CODE_AUTO) return declared;
    if (has_jis_escapes()) return CODE_JIS;
    if (proves_utf8(count)) return CODE_UTF8;
    if (proves_euc(count)) return CODE_EUC;
    return count_bytes(count);
}

}  // namespace zemu::codes
