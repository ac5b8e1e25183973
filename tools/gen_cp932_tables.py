#!/usr/bin/env python3
"""Writes the generated code page 932 tables of src/codes.

cp932_tables.cpp: the eight Unicode to code page 932 range tables that
unicode_to_sjis reads. Python's cp932 codec serves as the code page 932
decoding table. Every two-byte code is decoded, and each code point keeps
the code of the most preferred block that has one; single bytes, the
user-defined area and the substitutes for characters code page 932 lacks
are then set by rule.

The Latin-1 table once more with the code points' own characters only
(latin1_own_table): for UTF-8 output every character is kept, so a
substitute, which would read back as another character, is no answer.

sjis_unicode_tables.cpp: the way back and a fallback. The code point the
cp932 codec gives every two-byte Shift_JIS code (for UTF-8 output), and the
best fit: code points that the standard JIS X 0208 mapping (Python's euc_jp
codec) knows but the code page 932 tables leave without a character, each
mapped to the Shift_JIS code of its JIS X 0208 code.

char_widths.cpp: the columns of a character that UTF-8 output keeps
although code page 932 has no form for it, from Python's unicodedata:
none for a combining mark (category Mn or Me) or a format character
(category Cf, the invisible ones), two where the East Asian Width is W or
F, one for every other character and for an unassigned code point. The
ranges of no and of two columns are listed.

Usage: python3 tools/gen_cp932_tables.py [FILE] > src/codes/FILE
FILE is cp932_tables.cpp (the default), sjis_unicode_tables.cpp or
char_widths.cpp.
"""

import sys
import unicodedata

# (C++ name, first code point, last code point, expected non-zero entries)
RANGES = [
    ("latin1_table", 0x0000, 0x00FF, 218),
    ("greek_cyrillic_table", 0x0390, 0x0457, 114),
    ("symbols_table", 0x2010, 0x266F, 152),
    # The kana, the Japanese punctuation and the ideographs in one table,
    # so that a character of Japanese text costs one range test; code page
    # 932 has nothing between U+33D0 and U+4DFF.
    ("kana_ideograph_table", 0x3000, 0x9FA7, 237 + 6682),
    ("user_defined_table", 0xE000, 0xE757, 1880),
    ("compatibility_table", 0xF8F0, 0xFA2F, 38),
    ("fullwidth_table", 0xFF00, 0xFFFF, 163),
]

TRAIL_BYTES = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))

# Lead bytes by preference when several codes decode to one code point:
# JIS X 0208 first, then the NEC special characters, then the IBM
# extensions. The NEC-selected IBM extensions (0xED, 0xEE) duplicate the
# IBM extensions and are never produced.
JIS_LEADS = list(range(0x81, 0x85)) + list(range(0x88, 0xA0)) + list(range(0xE0, 0xEB))
NEC_LEADS = [0x87]
IBM_LEADS = [0xFA, 0xFB, 0xFC]
NEC_SELECTED_LEADS = [0xED, 0xEE]
USER_LEADS = list(range(0xF0, 0xFA))
BLOCKS = [JIS_LEADS, NEC_LEADS, IBM_LEADS]

# Characters code page 932 cannot represent, with a look-alike: a single
# byte, or a code point whose own entry is taken.
SUBSTITUTES = [
    (0x00A1, 0x00A1, 0x21),
    (0x00A2, 0x00A2, "U+FFE0"),
    (0x00A3, 0x00A3, "U+FFE1"),
    (0x00A5, 0x00A5, 0x5C),
    (0x00A6, 0x00A6, 0x7C),
    (0x00A9, 0x00A9, 0x63),
    (0x00AA, 0x00AA, 0x61),
    (0x00AB, 0x00AB, "U+226A"),
    (0x00AC, 0x00AC, "U+FFE2"),
    (0x00AD, 0x00AD, 0x2D),
    (0x00AE, 0x00AE, 0x52),
    (0x00AF, 0x00AF, "U+FFE3"),
    (0x00B2, 0x00B2, 0x32),
    (0x00B3, 0x00B3, 0x33),
    (0x00B5, 0x00B5, "U+03BC"),
    (0x00B7, 0x00B7, "U+30FB"),
    (0x00B8, 0x00B8, "U+FF0C"),
    (0x00B9, 0x00B9, 0x31),
    (0x00BA, 0x00BA, 0x6F),
    (0x00BB, 0x00BB, "U+226B"),
    (0x00C0, 0x00C6, 0x41),
    (0x00C7, 0x00C7, 0x43),
    (0x00C8, 0x00CB, 0x45),
    (0x00CC, 0x00CF, 0x49),
    (0x00D0, 0x00D0, 0x44),
    (0x00D1, 0x00D1, 0x4E),
    (0x00D2, 0x00D6, 0x4F),
    (0x00D8, 0x00D8, 0x4F),
    (0x00D9, 0x00DC, 0x55),
    (0x00DD, 0x00DD, 0x59),
    (0x00DE, 0x00DE, 0x54),
    (0x00DF, 0x00DF, 0x73),
    (0x00E0, 0x00E6, 0x61),
    (0x00E7, 0x00E7, 0x63),
    (0x00E8, 0x00EB, 0x65),
    (0x00EC, 0x00EF, 0x69),
    (0x00F0, 0x00F0, 0x64),
    (0x00F1, 0x00F1, 0x6E),
    (0x00F2, 0x00F6, 0x6F),
    (0x00F8, 0x00F8, 0x6F),
    (0x00F9, 0x00FC, 0x75),
    (0x00FD, 0x00FD, 0x79),
    (0x00FF, 0x00FF, 0x79),
    (0x00FE, 0x00FE, 0x74),
    (0x3094, 0x3094, "U+30F4"),
]
SUBSTITUTE_COUNT = 83


def decode_pair(lead, trail):
    """The single code point a two-byte code decodes to, or None."""
    try:
        text = bytes([lead, trail]).decode("cp932")
    except UnicodeDecodeError:
        return None
    if len(text) != 1:
        return None
    return ord(text)


def two_byte(lead, trail):
    return lead | (trail << 8)


def build_mapping():
    mapping = {}

    # Two-byte codes, block by block in order of preference; within a block
    # no code point may have two codes, so the order there decides nothing.
    for leads in BLOCKS:
        block = {}
        for lead in leads:
            for trail in TRAIL_BYTES:
                cp = decode_pair(lead, trail)
                if cp is None:
                    continue
                assert cp not in block, "two codes for U+%04X in one block" % cp
                block[cp] = two_byte(lead, trail)
        for cp, value in block.items():
            mapping.setdefault(cp, value)

    # Nothing else in the codec may hold a code point the tables should
    # produce: the NEC-selected block duplicates the IBM one, and other lead
    # bytes decode to nothing but the user-defined area.
    for lead in NEC_SELECTED_LEADS:
        for trail in TRAIL_BYTES:
            cp = decode_pair(lead, trail)
            assert cp is None or cp in mapping, "U+%04X only at 0x%02X" % (cp, lead)
    known = set(JIS_LEADS + NEC_LEADS + IBM_LEADS + NEC_SELECTED_LEADS)
    for lead in range(0x81, 0x100):
        if lead in known or 0xA0 <= lead <= 0xDF:
            continue
        for trail in TRAIL_BYTES:
            cp = decode_pair(lead, trail)
            assert cp is None or 0xE000 <= cp <= 0xE757, \
                "0x%02X 0x%02X decodes to U+%04X" % (lead, trail, cp)

    # Single bytes. U+0000 would be the byte 0x00 and stays "no character".
    for b in range(0x01, 0x80):
        mapping[b] = b
    mapping[0x0080] = 0x80
    mapping[0xF8F0] = 0xA0
    for i, b in enumerate((0xFD, 0xFE, 0xFF)):
        mapping[0xF8F1 + i] = b
    for b in range(0xA1, 0xE0):
        mapping[0xFF61 + b - 0xA1] = b
    mapping.pop(0x0000, None)

    # The user-defined area: ten lead bytes of 188 trail bytes each.
    for n in range(1880):
        mapping[0xE000 + n] = two_byte(0xF0 + n // 188, TRAIL_BYTES[n % 188])

    # Substitutes, only where code page 932 has nothing.
    count = 0
    for first, last, value in SUBSTITUTES:
        for cp in range(first, last + 1):
            assert cp not in mapping, "U+%04X has a code of its own" % cp
            if isinstance(value, str):
                mapping[cp] = mapping[int(value[2:], 16)]
                assert mapping[cp] > 0xFF
            else:
                mapping[cp] = value
            count += 1
    assert count == SUBSTITUTE_COUNT, count

    return mapping


def shared_code_points():
    """Code points that more than one two-byte code decodes to."""
    blocks = {}
    for leads in BLOCKS + [NEC_SELECTED_LEADS]:
        for lead in leads:
            for trail in TRAIL_BYTES:
                cp = decode_pair(lead, trail)
                if cp is not None:
                    blocks.setdefault(cp, set()).add(leads[0])
    return [cp for cp, found in blocks.items() if len(found) > 1]


def check_mapping(mapping):
    # The preference order decides these and only these.
    assert len(shared_code_points()) == 396
    # Codes the preference order decides, and what code page 932 spells in
    # its own way.
    telling = {
        0x005C: 0x5C, 0x007E: 0x7E, 0x00D7: two_byte(0x81, 0x7E),
        0x00F7: two_byte(0x81, 0x80), 0x2015: two_byte(0x81, 0x5C),
        0xFF5E: two_byte(0x81, 0x60), 0x2225: two_byte(0x81, 0x61),
        0xFF0D: two_byte(0x81, 0x7C), 0xFFE0: two_byte(0x81, 0x91),
        0xFFE1: two_byte(0x81, 0x92), 0xFFE2: two_byte(0x81, 0xCA),
        0x2252: two_byte(0x81, 0xE0), 0x2160: two_byte(0x87, 0x54),
        0x2235: two_byte(0x81, 0xE6), 0x2170: two_byte(0xFA, 0x40),
        0xFA2D: two_byte(0xFC, 0x49), 0xE000: two_byte(0xF0, 0x40),
        0xE757: two_byte(0xF9, 0xFC), 0x3042: two_byte(0x82, 0xA0),
        0x4E00: two_byte(0x88, 0xEA),
    }
    for cp, value in telling.items():
        assert mapping.get(cp) == value, "U+%04X" % cp
    for cp in (0x0000, 0x00A0, 0x00A4, 0x301C, 0x2014, 0x2016, 0x2212, 0x203E):
        assert cp not in mapping, "U+%04X" % cp
    for value in mapping.values():
        assert (value & 0xFF) not in (0xED, 0xEE), "0x%04X" % value


def table_values(mapping, first, last):
    return [mapping.get(cp, 0) for cp in range(first, last + 1)]


def emit(mapping, out):
    w = out.write
    w("// Generated by tools/gen_cp932_tables.py; do not edit.\n")
    w("// Unicode to code page 932, one entry per code point of each range:\n")
    w("// first byte in the low half, second byte (or 0) in the high half,\n")
    w("// 0 for a code point without a character.\n")
    w('#include "codes/cp932_tables.h"\n\n')
    w("namespace zemu::codes {\n")
    for name, first, last, _ in RANGES:
        values = table_values(mapping, first, last)
        w("\n// U+%04X-U+%04X\n" % (first, last))
        w("const std::array<uint16_t, %d> %s = {\n" % (len(values), name))
        for i in range(0, len(values), 8):
            row = ", ".join("0x%04X" % v for v in values[i:i + 8])
            w("    /* U+%04X */ %s,\n" % (first + i, row))
        w("};\n")
    own = own_values(mapping)
    w("\n// U+0000-U+00FF, each code point's own character only: 0 for a\n")
    w("// substitute (a look-alike that reads back as another character).\n")
    w("// U+0080 keeps its byte, which UTF-8 output writes as \"?\".\n")
    w("const std::array<uint16_t, %d> latin1_own_table = {\n" % len(own))
    for i in range(0, len(own), 8):
        row = ", ".join("0x%04X" % v for v in own[i:i + 8])
        w("    /* U+%04X */ %s,\n" % (i, row))
    w("};\n")
    w("\n}  // namespace zemu::codes\n")


def output_code_point(value):
    """What UTF-8 output makes of a table value in the work files: ASCII
    and the half-width katakana by rule, a pair by the cp932 codec, and
    any other single byte "?" (None), as in Shift_JIS text."""
    if value < 0x80:
        return value
    if 0xA1 <= value <= 0xDF:
        return 0xFF61 + value - 0xA1
    if value <= 0xFF:
        return None
    return decode_pair(value & 0xFF, value >> 8)


def round_trips(cp):
    """Python's cp932 codec writes the code point and reads it back as itself."""
    try:
        return chr(cp).encode("cp932").decode("cp932") == chr(cp)
    except UnicodeEncodeError:
        return False


# U+0080 keeps its byte 0x80, which the output writes as "?" like the
# other controls U+0081-U+009F.
OWN_CONTROL = 0x0080
# The code points that round-trip through the codec but not through the
# work files: U+0000, which stays "?", and the four private-use single
# bytes, which the output cannot tell from bytes that are no character.
# UTF-8 output keeps the four apart.
OWN_EXCEPT = {0x0000, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3}
# Substitutes outside Latin-1: the lookup of the own characters tests it
# by value.
OWN_EXCEPT_BEYOND_LATIN1 = {0x3094}


def own_values(mapping):
    """latin1_own_table; checks that everything else the lookup of the own
    characters leaves out is what it tests by value."""
    own = {cp for cp, v in mapping.items() if output_code_point(v) == cp}
    for cp in own:
        assert round_trips(cp), "U+%04X" % cp
    own.add(OWN_CONTROL)
    codec = {cp for cp in range(0x110000) if not 0xD800 <= cp <= 0xDFFF and round_trips(cp)}
    assert codec - own == OWN_EXCEPT, sorted(codec - own)
    substituted = {cp for cp in mapping if cp not in own and cp not in OWN_EXCEPT}
    assert {cp for cp in substituted if cp > 0xFF} == OWN_EXCEPT_BEYOND_LATIN1
    return [mapping.get(cp, 0) if cp in own else 0 for cp in range(0x100)]


def width_of(cp):
    """Columns of a kept character by the Unicode Character Database."""
    c = chr(cp)
    category = unicodedata.category(c)
    if category == "Cn":
        return 1
    if category in ("Mn", "Me", "Cf"):
        return 0
    if unicodedata.east_asian_width(c) in ("W", "F"):
        return 2
    return 1


def build_widths():
    """Ranges of code points of no and of two columns, in order."""
    ranges = []
    for cp in range(0x110000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        width = width_of(cp)
        if width == 1:
            continue
        if ranges and ranges[-1][2] == width and ranges[-1][1] == cp - 1:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp, width])
    return ranges


def check_widths(ranges):
    assert tuple(int(x) for x in unicodedata.unidata_version.split(".")) >= (14, 0), unicodedata.unidata_version

    def at(cp):
        for first, last, width in ranges:
            if first <= cp <= last:
                return width
        return 1
    telling = {
        0x0301: 0, 0x20DD: 0, 0x00AD: 0, 0x200B: 0, 0x200D: 0, 0x200E: 0, 0x2060: 0, 0x2064: 0,
        0xFEFF: 0, 0xFE0F: 0, 0xE0100: 0, 0xE01EF: 0, 0xE0001: 0,
        0x1F600: 2, 0xD55C: 2, 0x301C: 2, 0x20000: 2, 0xFF01: 2, 0x3000: 2,
        0x00E9: 1, 0x2014: 1, 0x20AC: 1, 0x2122: 1, 0xFFFD: 1, 0xE000: 1, 0x10FFFF: 1,
        0x0378: 1, 0x1160: 1, 0xFF61: 1,
    }
    for cp, width in telling.items():
        assert at(cp) == width, "U+%04X: %d" % (cp, at(cp))
    for a, b in zip(ranges, ranges[1:]):
        assert a[1] < b[0]


def emit_widths(ranges, out):
    w = out.write
    w("// Generated by tools/gen_cp932_tables.py; do not edit.\n")
    w("// Columns of the characters UTF-8 output keeps without a code page 932\n")
    w("// form, by the Unicode Character Database %s: the ranges of no\n" % unicodedata.unidata_version)
    w("// columns (categories Mn, Me, Cf) and of two (East Asian Width W or F).\n")
    w('#include "codes/char_widths.h"\n\n')
    w("namespace zemu::codes {\n\n")
    w("const std::array<WidthRange, %d> width_ranges = {{\n" % len(ranges))
    for first, last, width in ranges:
        w("    {0x%05X, 0x%05X, %d},\n" % (first, last, width))
    w("}};\n")
    w("\n}  // namespace zemu::codes\n")


def jis_to_sjis(j1, j2):
    """The JIS X 0208 to Shift_JIS arithmetic of the program, as a pair."""
    s1 = ((j1 - 0x21) >> 1) + 0x81
    if s1 > 0x9F:
        s1 += 0x40
    s2 = j2 + (0x1F if j1 & 1 else 0x7D)
    if s2 >= 0x7F:
        s2 += 1
    return s1, s2


# Shift_JIS to Unicode: one row per lead byte, indexed by the second byte
# minus 0x40; the slot of 0x7F, which is never a second byte, stays 0.
DECODE_LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
DECODE_ROW = 0xFD - 0x40
DECODE_NONZERO = 9604


def build_decoding():
    values = []
    for lead in DECODE_LEADS:
        row = [0] * DECODE_ROW
        for trail in TRAIL_BYTES:
            cp = decode_pair(lead, trail)
            if cp is not None:
                # Never a code point that a single byte stands for, so a
                # decoded pair cannot be mistaken for one.
                assert cp >= 0x80 and cp != 0, "0x%02X 0x%02X" % (lead, trail)
                row[trail - 0x40] = cp
        values.extend(row)
    return values


def check_decoding(values, mapping):
    def at(lead, trail):
        return values[DECODE_LEADS.index(lead) * DECODE_ROW + trail - 0x40]
    assert sum(1 for v in values if v) == DECODE_NONZERO
    telling = {
        (0x81, 0x5C): 0x2015, (0x81, 0x60): 0xFF5E, (0x81, 0x61): 0x2225,
        (0x81, 0x7C): 0xFF0D, (0x82, 0xA0): 0x3042, (0x87, 0x40): 0x2460,
        (0xFA, 0x40): 0x2170, (0xED, 0x40): 0x7E8A, (0xF0, 0x40): 0xE000,
        (0xF9, 0xFC): 0xE757, (0x85, 0x40): 0, (0xFC, 0xFC): 0,
    }
    for (lead, trail), cp in telling.items():
        assert at(lead, trail) == cp, "0x%02X 0x%02X" % (lead, trail)
    # The single bytes the output converts by rule: ASCII to itself and the
    # half-width katakana to U+FF61-U+FF9F.
    for b in range(0x00, 0x80):
        assert bytes([b]).decode("cp932") == chr(b)
    for b in range(0xA1, 0xE0):
        assert bytes([b]).decode("cp932") == chr(0xFF61 + b - 0xA1)
    # Every code the Unicode tables produce decodes back to its code point,
    # unless it stands for another one (the substitutes).
    substituted = set()
    for first, last, _ in SUBSTITUTES:
        substituted.update(range(first, last + 1))
    for cp, value in mapping.items():
        if value > 0xFF and cp not in substituted:
            assert at(value & 0xFF, value >> 8) == cp, "U+%04X" % cp


# The best fit adds to what the euc_jp codec gives: the em dash, which that
# codec gives no JIS X 0208 code (its 1-29 decodes to U+2015), but which
# later JIS tables put at 1-29.
BEST_FIT_ADDED = [(0x2014, 0x815C)]
BEST_FIT_EXPECTED = {0x2016: 0x8161, 0x2212: 0x817C, 0x301C: 0x8160, 0x2014: 0x815C}


def build_best_fit(mapping):
    fit = {}
    for e1 in range(0xA1, 0xFF):
        for e2 in range(0xA1, 0xFF):
            try:
                text = bytes([e1, e2]).decode("euc_jp")
            except UnicodeDecodeError:
                continue
            if len(text) != 1:
                continue
            cp = ord(text)
            if mapping.get(cp, 0):
                continue
            s1, s2 = jis_to_sjis(e1 & 0x7F, e2 & 0x7F)
            assert cp not in fit, "two JIS codes for U+%04X" % cp
            fit[cp] = (s1 << 8) | s2
    for cp, code in BEST_FIT_ADDED:
        assert cp not in fit and not mapping.get(cp, 0), "U+%04X" % cp
        fit[cp] = code
    assert fit == BEST_FIT_EXPECTED, sorted(fit.items())
    return sorted(fit.items())


def emit_decoding(values, fit, out):
    w = out.write
    w("// Generated by tools/gen_cp932_tables.py; do not edit.\n")
    w("// Shift_JIS to Unicode, and the best fit from Unicode to Shift_JIS.\n")
    w('#include "codes/sjis_unicode_tables.h"\n\n')
    w("namespace zemu::codes {\n")
    w("\n// The code point of each two-byte code, 0 where code page 932 has none:\n")
    w("// one row of %d entries per lead byte, second bytes 0x40-0xFC.\n" % DECODE_ROW)
    w("const std::array<uint16_t, %d> sjis_to_unicode_table = {\n" % len(values))
    for n, lead in enumerate(DECODE_LEADS):
        row = values[n * DECODE_ROW:(n + 1) * DECODE_ROW]
        for i in range(0, DECODE_ROW, 8):
            cells = ", ".join("0x%04X" % v for v in row[i:i + 8])
            w("    /* %02X %02X */ %s,\n" % (lead, 0x40 + i, cells))
    w("};\n")
    w("\n// Code points without a code page 932 character that have a JIS X 0208\n")
    w("// one, by code point; the value is a SjisValue (first byte low).\n")
    w("const std::array<BestFit, %d> best_fit_table = {{\n" % len(fit))
    for cp, code in fit:
        w("    {0x%04X, 0x%02X%02X},\n" % (cp, code & 0xFF, code >> 8))
    w("}};\n")
    w("\n}  // namespace zemu::codes\n")


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "cp932_tables.cpp"
    if target not in ("cp932_tables.cpp", "sjis_unicode_tables.cpp", "char_widths.cpp"):
        sys.exit("usage: gen_cp932_tables.py [cp932_tables.cpp|sjis_unicode_tables.cpp|char_widths.cpp]")
    if target == "char_widths.cpp":
        ranges = build_widths()
        check_widths(ranges)
        emit_widths(ranges, sys.stdout)
        return
    mapping = build_mapping()
    check_mapping(mapping)
    total = 0
    for name, first, last, nonzero in RANGES:
        values = table_values(mapping, first, last)
        count = sum(1 for v in values if v)
        assert count == nonzero, "%s: %d non-zero entries" % (name, count)
        total += len(values)
    assert total == 33128, total
    # Every code point with a code lies in one of the ranges.
    for cp in mapping:
        assert any(first <= cp <= last for _, first, last, _ in RANGES), "U+%04X" % cp
    values = build_decoding()
    check_decoding(values, mapping)
    fit = build_best_fit(mapping)
    if target == "cp932_tables.cpp":
        emit(mapping, sys.stdout)
    else:
        emit_decoding(values, fit, sys.stdout)


if __name__ == "__main__":
    main()
