#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zemu::codes {

// A run of code points of the same width other than one column.
struct WidthRange {
    uint32_t first;   // the run's first code point
    uint32_t last;    // its last code point
    uint8_t columns;  // 0 (a combining mark or an invisible character) or 2 (a wide one)
};

// Generated data (tools/gen_cp932_tables.py), in code point order; a code
// point in no run takes one column.
extern const std::array<WidthRange, 476> width_ranges;

// The columns a character takes on a terminal when it has no code page
// 932 form: combining marks and invisible characters none, wide ones two,
// every other (and an unassigned code point) one.
inline int char_columns(uint32_t cp) {
    size_t lo = 0, hi = width_ranges.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (width_ranges[mid].last < cp) lo = mid + 1;
        else hi = mid;
    }
    return lo < width_ranges.size() && width_ranges[lo].first <= cp ? width_ranges[lo].columns : 1;
}

}  // namespace zemu::codes
