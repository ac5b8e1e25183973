#include "render/entities.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "codes/best_fit.h"

namespace zemu::render {

namespace {

constexpr int ENTITY_NAME_LEN = 10;  // bytes of a name in the table, its NUL included

struct EntityEntry {
    char name[ENTITY_NAME_LEN];
    uint16_t code_point;
};

// The character entity names of HTML 4.01 in the order of its three sets:
// Latin-1, symbols (without fnof), special. Found by the hash of the name
// (NAME_SLOTS below); the entry with an empty name ends the table.
constexpr std::array<EntityEntry, 252> ENTITY_TABLE{{
    // Latin-1, U+00A0 to U+00FF
    {"nbsp", 0x00A0},   {"iexcl", 0x00A1},  {"cent", 0x00A2},   {"pound", 0x00A3},
    {"curren", 0x00A4}, {"yen", 0x00A5},    {"brvbar", 0x00A6}, {"sect", 0x00A7},
    {"uml", 0x00A8},    {"copy", 0x00A9},   {"ordf", 0x00AA},   {"laquo", 0x00AB},
    {"not", 0x00AC},    {"shy", 0x00AD},    {"reg", 0x00AE},    {"macr", 0x00AF},
    {"deg", 0x00B0},    {"plusmn", 0x00B1}, {"sup2", 0x00B2},   {"sup3", 0x00B3},
    {"acute", 0x00B4},  {"micro", 0x00B5},  {"para", 0x00B6},   {"middot", 0x00B7},
    {"cedil", 0x00B8},  {"sup1", 0x00B9},   {"ordm", 0x00BA},   {"raquo", 0x00BB},
    {"frac14", 0x00BC}, {"frac12", 0x00BD}, {"frac34", 0x00BE}, {"iquest", 0x00BF},
    {"Agrave", 0x00C0}, {"Aacute", 0x00C1}, {"Acirc", 0x00C2},  {"Atilde", 0x00C3},
    {"Auml", 0x00C4},   {"Aring", 0x00C5},  {"AElig", 0x00C6},  {"Ccedil", 0x00C7},
    {"Egrave", 0x00C8}, {"Eacute", 0x00C9}, {"Ecirc", 0x00CA},  {"Euml", 0x00CB},
    {"Igrave", 0x00CC}, {"Iacute", 0x00CD}, {"Icirc", 0x00CE},  {"Iuml", 0x00CF},
    {"ETH", 0x00D0},    {"Ntilde", 0x00D1}, {"Ograve", 0x00D2}, {"Oacute", 0x00D3},
    {"Ocirc", 0x00D4},  {"Otilde", 0x00D5}, {"Ouml", 0x00D6},   {"times", 0x00D7},
    {"Oslash", 0x00D8}, {"Ugrave", 0x00D9}, {"Uacute", 0x00DA}, {"Ucirc", 0x00DB},
    {"Uuml", 0x00DC},   {"Yacute", 0x00DD}, {"THORN", 0x00DE},  {"szlig", 0x00DF},
    {"agrave", 0x00E0}, {"aacute", 0x00E1}, {"acirc", 0x00E2},  {"atilde", 0x00E3},
    {"auml", 0x00E4},   {"aring", 0x00E5},  {"aelig", 0x00E6},  {"ccedil", 0x00E7},
    {"egrave", 0x00E8}, {"eacute", 0x00E9}, {"ecirc", 0x00EA},  {"euml", 0x00EB},
    {"igrave", 0x00EC}, {"iacute", 0x00ED}, {"icirc", 0x00EE},  {"iuml", 0x00EF},
    {"eth", 0x00F0},    {"ntilde", 0x00F1}, {"ograve", 0x00F2}, {"oacute", 0x00F3},
    {"ocirc", 0x00F4},  {"otilde", 0x00F5}, {"ouml", 0x00F6},   {"divide", 0x00F7},
    {"oslash", 0x00F8}, {"ugrave", 0x00F9}, {"uacute", 0x00FA}, {"ucirc", 0x00FB},
    {"uuml", 0x00FC},   {"yacute", 0x00FD}, {"thorn", 0x00FE},  {"yuml", 0x00FF},

    // Symbols: Greek letters
    {"Alpha", 0x0391},   {"Beta", 0x0392},    {"Gamma", 0x0393},   {"Delta", 0x0394},
    {"Epsilon", 0x0395}, {"Zeta", 0x0396},    {"Eta", 0x0397},     {"Theta", 0x0398},
    {"Iota", 0x0399},    {"Kappa", 0x039A},   {"Lambda", 0x039B},  {"Mu", 0x039C},
    {"Nu", 0x039D},      {"Xi", 0x039E},      {"Omicron", 0x039F}, {"Pi", 0x03A0},
    {"Rho", 0x03A1},     {"Sigma", 0x03A3},   {"Tau", 0x03A4},     {"Upsilon", 0x03A5},
    {"Phi", 0x03A6},     {"Chi", 0x03A7},     {"Psi", 0x03A8},     {"Omega", 0x03A9},
    {"alpha", 0x03B1},   {"beta", 0x03B2},    {"gamma", 0x03B3},   {"delta", 0x03B4},
    {"epsilon", 0x03B5}, {"zeta", 0x03B6},    {"eta", 0x03B7},     {"theta", 0x03B8},
    {"iota", 0x03B9},    {"kappa", 0x03BA},   {"lambda", 0x03BB},  {"mu", 0x03BC},
    {"nu", 0x03BD},      {"xi", 0x03BE},      {"omicron", 0x03BF}, {"pi", 0x03C0},
    {"rho", 0x03C1},     {"sigmaf", 0x03C2},  {"sigma", 0x03C3},   {"tau", 0x03C4},
    {"upsilon", 0x03C5}, {"phi", 0x03C6},     {"chi", 0x03C7},     {"psi", 0x03C8},
    {"omega", 0x03C9},   {"thetasym", 0x03D1}, {"upsih", 0x03D2},  {"piv", 0x03D6},
    // Symbols: general punctuation
    {"bull", 0x2022},    {"hellip", 0x2026},  {"prime", 0x2032},   {"Prime", 0x2033},
    {"oline", 0x203E},   {"frasl", 0x2044},
    // Symbols: letter-like signs
    {"weierp", 0x2118},  {"image", 0x2111},   {"real", 0x211C},    {"trade", 0x2122},
    {"alefsym", 0x2135},
    // Symbols: arrows
    {"larr", 0x2190},    {"uarr", 0x2191},    {"rarr", 0x2192},    {"darr", 0x2193},
    {"harr", 0x2194},    {"crarr", 0x21B5},   {"lArr", 0x21D0},    {"uArr", 0x21D1},
    {"rArr", 0x21D2},    {"dArr", 0x21D3},    {"hArr", 0x21D4},
    // Symbols: mathematical operators
    {"forall", 0x2200},  {"part", 0x2202},    {"exist", 0x2203},   {"empty", 0x2205},
    {"nabla", 0x2207},   {"isin", 0x2208},    {"notin", 0x2209},   {"ni", 0x220B},
    {"prod", 0x220F},    {"sum", 0x2211},     {"minus", 0x2212},   {"lowast", 0x2217},
    {"radic", 0x221A},   {"prop", 0x221D},    {"infin", 0x221E},   {"ang", 0x2220},
    {"and", 0x2227},     {"or", 0x2228},      {"cap", 0x2229},     {"cup", 0x222A},
    {"int", 0x222B},     {"there4", 0x2234},  {"sim", 0x223C},     {"cong", 0x2245},
    {"asymp", 0x2248},   {"ne", 0x2260},      {"equiv", 0x2261},   {"le", 0x2264},
    {"ge", 0x2265},      {"sub", 0x2282},     {"sup", 0x2283},     {"nsub", 0x2284},
    {"sube", 0x2286},    {"supe", 0x2287},    {"oplus", 0x2295},   {"otimes", 0x2297},
    {"perp", 0x22A5},    {"sdot", 0x22C5},
    // Symbols: technical, geometric shapes, card suits
    {"lceil", 0x2308},   {"rceil", 0x2309},   {"lfloor", 0x230A},  {"rfloor", 0x230B},
    {"lang", 0x2329},    {"rang", 0x232A},    {"loz", 0x25CA},     {"spades", 0x2660},
    {"clubs", 0x2663},   {"hearts", 0x2665},  {"diams", 0x2666},

    // Special: markup-significant characters, Latin Extended, spacing
    // modifiers, general punctuation, the euro
    {"quot", 0x0022},    {"amp", 0x0026},     {"lt", 0x003C},      {"gt", 0x003E},
    {"OElig", 0x0152},   {"oelig", 0x0153},   {"Scaron", 0x0160},  {"scaron", 0x0161},
    {"Yuml", 0x0178},    {"circ", 0x02C6},    {"tilde", 0x02DC},   {"ensp", 0x2002},
    {"emsp", 0x2003},    {"thinsp", 0x2009},  {"zwnj", 0x200C},    {"zwj", 0x200D},
    {"lrm", 0x200E},     {"rlm", 0x200F},     {"ndash", 0x2013},   {"mdash", 0x2014},
    {"lsquo", 0x2018},   {"rsquo", 0x2019},   {"sbquo", 0x201A},   {"ldquo", 0x201C},
    {"rdquo", 0x201D},   {"bdquo", 0x201E},   {"dagger", 0x2020},  {"Dagger", 0x2021},
    {"permil", 0x2030},  {"lsaquo", 0x2039},  {"rsaquo", 0x203A},  {"euro", 0x20AC},

    {"", 0},
}};

constexpr bool ends_after_last_name() {
    for (std::size_t i = 0; i + 1 < ENTITY_TABLE.size(); ++i)
        if (ENTITY_TABLE[i].name[0] == '\0') return false;
    return ENTITY_TABLE.back().name[0] == '\0';
}
static_assert(ends_after_last_name(), "every entry before the last has a name");

// The white space that formatted input skips before a number.
bool is_space(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digit_value(uint8_t c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < base ? d : -1;
}

// A number's value once it lies beyond every code point: reading stops
// growing it there, so that no name can overflow it.
constexpr int64_t BEYOND_CODE_POINTS = 0x110000;

// Reads a number the way a formatted-input integer conversion does: white
// space, an optional sign, then digits (for base 16 an optional "0x" or
// "0X" first); reading stops at the first byte that does not belong to the
// number. When the text ends before any digit the conversion counts as
// read with the value 0; when a byte that cannot go on a number comes
// first, it fails.
bool read_number(const uint8_t* p, int base, int64_t& value) {
    value = 0;
    while (is_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    if (*p == '\0') return true;
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2], 16) >= 0)
        p += 2;
    if (digit_value(*p, base) < 0) return false;
    for (int d; (d = digit_value(*p, base)) >= 0; ++p)
        value = std::min(value * base + d, BEYOND_CODE_POINTS);
    if (negative) value = -value;
    return true;
}

// "#" and decimal, then "#x" and hexadecimal, then "#X" and hexadecimal.
// The number names its code point itself; a negative number, a surrogate
// half or a number beyond U+10FFFF names none (NO_CHARACTER, one "?").
bool read_numeric_name(const char* name, uint32_t& cp) {
    const auto* p = reinterpret_cast<const uint8_t*>(name);
    int64_t value = 0;
    bool read = read_number(p + 1, 10, value) || (p[1] == 'x' && read_number(p + 2, 16, value)) ||
                (p[1] == 'X' && read_number(p + 2, 16, value));
    if (!read) return false;
    bool names_one = value >= 0 && value < BEYOND_CODE_POINTS && (value < 0xD800 || value > 0xDFFF);
    cp = names_one ? static_cast<uint32_t>(value) : codes::NO_CHARACTER;
    return true;
}

// A name as a number: its bytes from the lowest up, at most eight of them.
// Every name of the table fits, so a longer name (and the empty one) gets
// the key 0, which no entry has.
constexpr int KEY_BYTES = 8;

constexpr uint64_t name_key(const char* name) {
    uint64_t key = 0;
    for (int i = 0; name[i]; ++i) {
        if (i == KEY_BYTES) return 0;
        key |= uint64_t{static_cast<uint8_t>(name[i])} << (8 * i);
    }
    return key;
}

// The entries by the hash of their key, each in the first free slot from
// its own on; a search goes from the key's slot up to the key or a free
// slot. No two entries share a name, so the first found is the only one.
constexpr int SLOT_BITS = 9;
constexpr uint64_t SLOT_MULTIPLIER = 0x9E3779B97F4A7C15ull;
constexpr int16_t FREE_SLOT = -1;

constexpr uint32_t key_slot(uint64_t key) { return static_cast<uint32_t>((key * SLOT_MULTIPLIER) >> (64 - SLOT_BITS)); }

struct NameSlots {
    std::array<uint64_t, 1u << SLOT_BITS> key{};  // the key of the entry in the slot
    std::array<int16_t, 1u << SLOT_BITS> entry{};  // its index in ENTITY_TABLE, or FREE_SLOT
};

constexpr NameSlots make_slots() {
    NameSlots slots;
    for (auto& e : slots.entry) e = FREE_SLOT;
    for (size_t i = 0; i + 1 < ENTITY_TABLE.size(); ++i) {
        uint64_t key = name_key(ENTITY_TABLE[i].name);
        uint32_t at = key_slot(key);
        while (slots.entry[at] != FREE_SLOT) at = (at + 1) % slots.entry.size();
        slots.key[at] = key;
        slots.entry[at] = static_cast<int16_t>(i);
    }
    return slots;
}

constexpr NameSlots NAME_SLOTS = make_slots();

// Every name has a key, and the search for it finds its own entry: were
// two names the same, the search for the later one would find the earlier.
constexpr bool names_have_keys() {
    for (size_t i = 0; i + 1 < ENTITY_TABLE.size(); ++i) {
        uint64_t key = name_key(ENTITY_TABLE[i].name);
        if (key == 0) return false;
        uint32_t at = key_slot(key);
        while (NAME_SLOTS.key[at] != key) at = (at + 1) % NAME_SLOTS.entry.size();
        if (NAME_SLOTS.entry[at] != static_cast<int16_t>(i)) return false;
    }
    return true;
}
static_assert(names_have_keys(), "an entity name is longer than a key or named twice");

bool find_named(uint64_t key, uint32_t& cp) {
    if (key == 0) return false;
    for (uint32_t at = key_slot(key); NAME_SLOTS.entry[at] != FREE_SLOT; at = (at + 1) % NAME_SLOTS.entry.size()) {
        if (NAME_SLOTS.key[at] == key) {
            cp = ENTITY_TABLE[static_cast<size_t>(NAME_SLOTS.entry[at])].code_point;
            return true;
        }
    }
    return false;
}

// A fixed text as the bytes of a reference.
void put_text(ReferenceText& text, const char* s) {
    text.length = 0;
    while (*s) text.bytes[static_cast<size_t>(text.length++)] = static_cast<uint8_t>(*s++);
}

// decode_entity for a name whose key is at hand.
bool decode_name(const char* name, uint64_t key, ReferenceText& text) {
    uint32_t cp = 0;
    bool found = name[0] == '#' ? read_numeric_name(name, cp) : find_named(key, cp);
    if (!found) return false;
    text.length = 0;
    auto sink = [&text](uint8_t b) { text.bytes[static_cast<size_t>(text.length++)] = b; };
    if (codes::keeps_characters()) codes::emit_code_point<true>(cp, sink);
    else codes::emit_code_point<false>(cp, sink);
    return true;
}

}  // namespace

int decode_entity(const char* name, ReferenceText& text) { return decode_name(name, name_key(name), text) ? 1 : 0; }

// The three names the reader meets most are settled before the table: the
// two signs as letters in parentheses, and the no-break space as a blank.
bool resolve_reference(const char* name, ReferenceText& text) {
    uint64_t key = name_key(name);
    if (key == name_key("copy") || key == name_key("#169")) {
        put_text(text, "(C)");
    } else if (key == name_key("nbsp") || key == name_key("#160")) {
        put_text(text, " ");
    } else if (key == name_key("reg") || key == name_key("#174")) {
        put_text(text, "(R)");
    } else {
        return decode_name(name, key, text);
    }
    return true;
}

}  // namespace zemu::render
