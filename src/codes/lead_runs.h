#pragma once
#include <cstdint>

namespace zemu::codes {

// Masks of a block of bytes, one bit a byte (bit 0 the first byte), for
// the codes whose two-byte characters open with a byte of a range of their
// own (Shift_JIS leads, EUC-JP high bytes) when the block starts where a
// character starts. A run of such bytes then starts at a character's
// start, since the byte before it is a character of its own or the second
// byte of one; in the run the first, third, and so on open a character and
// the others are their second bytes.
constexpr uint64_t ODD_BITS = 0xAAAAAAAAAAAAAAAAull;

// The runs of set bits that start at an odd bit, found by the carry that
// adding a run's first bit sends through the run.
constexpr uint64_t odd_runs(uint64_t lead_range) {
    uint64_t run_starts = lead_range & ~(lead_range << 1);
    return lead_range & ~(lead_range + (run_starts & ODD_BITS));
}

// Of the bytes that may open a two-byte character, the ones that do: the
// odd bits of the runs that start at an odd bit, the even bits of the
// others.
constexpr uint64_t lead_starts(uint64_t lead_range) {
    uint64_t odd = odd_runs(lead_range);
    return (odd & ODD_BITS) | (lead_range & ~odd & ~ODD_BITS);
}

}  // namespace zemu::codes
