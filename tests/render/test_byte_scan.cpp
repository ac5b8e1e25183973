// The sixteen-byte search for stop bytes that the scanner's runs use, at
// every offset of a 48-byte window (three blocks of sixteen and every
// place between them) over high-byte filler, as a page of Japanese text
// is, and over ASCII filler, which takes the blockwise comparison.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "render/byte_scan.h"

namespace zemu {
namespace {

using render::find_first_of;

constexpr uint32_t WINDOW = 48;

// Filler bytes that are none of the stops: every byte from 0x80 up in
// turn, or the letters and digits.
std::array<uint8_t, WINDOW> filler(bool high, const std::string& stops) {
    std::array<uint8_t, WINDOW> w{};
    uint8_t b = high ? 0x80 : '0';
    for (uint8_t& slot : w) {
        for (;;) {
            b = high ? static_cast<uint8_t>(b == 0xFF ? 0x80 : b + 1) : static_cast<uint8_t>(b == 'z' ? '0' : b + 1);
            if (stops.find(static_cast<char>(b)) == std::string::npos) break;
        }
        slot = b;
    }
    return w;
}

// For every stop byte, every offset it stands at and every length of the
// window searched: the offset when it lies inside the length, else the
// length. A second stop after the first never changes the answer.
template <uint8_t... STOPS>
void expect_every_offset() {
    const std::string stops{static_cast<char>(STOPS)...};
    for (bool high : {true, false}) {
        const std::array<uint8_t, WINDOW> base = filler(high, stops);
        for (uint32_t n = 0; n <= WINDOW; ++n)
            EXPECT_EQ(find_first_of<STOPS...>(base.data(), n), n) << "no stop, length " << n;
        for (char stop : stops) {
            for (uint32_t at = 0; at < WINDOW; ++at) {
                std::array<uint8_t, WINDOW> w = base;
                w[at] = static_cast<uint8_t>(stop);
                if (at + 5 < WINDOW) w[at + 5] = static_cast<uint8_t>(stops[0]);
                for (uint32_t n = 0; n <= WINDOW; ++n)
                    ASSERT_EQ(find_first_of<STOPS...>(w.data(), n), at < n ? at : n)
                        << (high ? "high" : "ASCII") << " filler, stop 0x" << std::hex
                        << static_cast<int>(static_cast<uint8_t>(stop)) << std::dec << " at " << at << ", length " << n;
            }
        }
    }
}

TEST(ByteScan, PlainTextStopsAtEveryOffset) { expect_every_offset<'<', '&', ' ', '\t', '\n', '\r', 0x1A>(); }

// The search of a skipped element for its closing text: a high stop byte,
// so no block is passed over on one comparison.
TEST(ByteScan, ClosingTextSearchStopsAtEveryOffset) { expect_every_offset<'<', 0xFF>(); }

// The copy of runs: every stop byte, at every offset and for every length
// read and room written, stops the copy there; the bytes before it are
// copied and none after the room.
template <typename Copy>
void expect_copy_stops(Copy copy, const std::string& stops) {
    for (bool high : {true, false}) {
        const std::array<uint8_t, WINDOW> base = filler(high, stops);
        for (char stop : stops) {
            for (uint32_t at = 0; at <= WINDOW; ++at) {
                std::array<uint8_t, WINDOW> src = base;
                if (at < WINDOW) src[at] = static_cast<uint8_t>(stop);
                for (uint32_t n : {0u, 1u, 15u, 16u, 17u, 31u, 33u, WINDOW}) {
                    for (uint32_t room : {0u, 1u, 15u, 16u, 17u, 32u, WINDOW}) {
                        std::array<uint8_t, WINDOW + 16> dst{};
                        uint32_t k = copy(src.data(), n, dst.data(), room);
                        uint32_t want = std::min({at, n, room});
                        ASSERT_EQ(k, want) << (high ? "high" : "ASCII") << " filler, stop 0x" << std::hex
                                           << int(static_cast<uint8_t>(stop)) << std::dec << " at " << at
                                           << ", length " << n << ", room " << room;
                        for (uint32_t i = 0; i < k; ++i) ASSERT_EQ(dst[i], src[i]);
                        for (uint32_t i = room; i < dst.size(); ++i) ASSERT_EQ(dst[i], 0) << "written past the room";
                    }
                }
            }
        }
    }
}

// Text runs end at every byte up to 0x20, "&" and "<".
TEST(ByteScan, TextCopyStopsAtEveryOffsetAndRoom) {
    std::string stops = "&<";
    for (int b = 0; b <= 0x20; ++b) stops += static_cast<char>(b);
    expect_copy_stops(render::copy_text_bytes, stops);
}

// Tag text runs end at ">", CR, LF and 0xFF.
TEST(ByteScan, TagCopyStopsAtEveryOffsetAndRoom) { expect_copy_stops(render::copy_tag_bytes, ">\r\n\xff"); }

}  // namespace
}  // namespace zemu
