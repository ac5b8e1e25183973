#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>

#include "codes/lead_runs.h"

namespace zemu {
namespace {

// A block read a byte at a time from its first byte, which starts a
// character: a byte of the range opens a character and takes the byte
// after it along, whatever that byte is.
uint64_t leads_by_walking(uint64_t lead_range) {
    uint64_t leads = 0;
    for (int i = 0; i < 64; ++i) {
        if (lead_range >> i & 1) {
            leads |= uint64_t{1} << i;
            ++i;
        }
    }
    return leads;
}

// Every bit of each run of set bits whose first bit is an odd one.
uint64_t odd_runs_by_walking(uint64_t lead_range) {
    uint64_t runs = 0;
    for (int i = 0; i < 64;) {
        if (!(lead_range >> i & 1)) {
            ++i;
            continue;
        }
        int start = i;
        while (i < 64 && (lead_range >> i & 1)) ++i;
        if (start & 1)
            for (int j = start; j < i; ++j) runs |= uint64_t{1} << j;
    }
    return runs;
}

void expect_as_walked(uint64_t mask) {
    EXPECT_EQ(codes::lead_starts(mask), leads_by_walking(mask)) << std::hex << mask;
    EXPECT_EQ(codes::odd_runs(mask), odd_runs_by_walking(mask)) << std::hex << mask;
}

// The EUC-JP decoder asks about blocks of sixteen bytes: every one of
// them. The output blocks ask about 64: runs at both ends and across the
// middle, and random ones of every density.
TEST(LeadRuns, AsABlockIsWalkedByteByByte) {
    for (uint64_t mask = 0; mask < 0x10000; ++mask) expect_as_walked(mask);
    for (uint64_t mask : std::initializer_list<uint64_t>{~uint64_t{0}, ~uint64_t{0} << 1, ~uint64_t{0} >> 1, uint64_t{1} << 63,
                          uint64_t{3} << 62, 0x5555555555555555ull, 0xAAAAAAAAAAAAAAAAull, 0x00FFFF0000FFFF00ull})
        expect_as_walked(mask);
    std::mt19937_64 random(25);
    for (int i = 0; i < 20000; ++i) {
        uint64_t mask = random();
        if (i % 3 == 1) mask |= random();  // denser
        if (i % 3 == 2) mask &= random();  // sparser
        expect_as_walked(mask);
    }
}

}  // namespace
}  // namespace zemu
