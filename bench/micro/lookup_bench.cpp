// The cost of one Unicode to code page 932 lookup, over a spread of code
// points that reaches every table and the answer for uncovered ones.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "codes/unicode_map.h"

namespace {

// A pseudo-random walk over the whole Basic Multilingual Plane, so that
// neither the branch predictor nor the cache sees one range only.
std::array<uint16_t, 4096> spread_code_points() {
    std::array<uint16_t, 4096> cps{};
    uint32_t x = 12345;
    for (uint16_t& cp : cps) {
        x = x * 1103515245u + 12345u;
        cp = static_cast<uint16_t>(x >> 16);
    }
    return cps;
}

// Japanese text: mostly ideographs and kana, some ASCII and punctuation.
std::array<uint16_t, 4096> text_code_points() {
    std::array<uint16_t, 4096> cps{};
    uint32_t x = 54321;
    for (uint16_t& cp : cps) {
        x = x * 1103515245u + 12345u;
        uint32_t r = x >> 16;
        switch (r % 8) {
            case 0: cp = static_cast<uint16_t>(0x20 + r % 0x5F); break;
            case 1: case 2: cp = static_cast<uint16_t>(0x3041 + r % 0x56); break;
            case 3: cp = static_cast<uint16_t>(0x3000 + r % 0x20); break;
            default: cp = static_cast<uint16_t>(0x4E00 + r % 0x51A8); break;
        }
    }
    return cps;
}

void run_lookups(benchmark::State& state, const std::array<uint16_t, 4096>& cps) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zemu::codes::unicode_to_sjis(cps[i]));
        i = (i + 1) & (cps.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_lookup_spread(benchmark::State& state) { run_lookups(state, spread_code_points()); }
void BM_lookup_japanese_text(benchmark::State& state) { run_lookups(state, text_code_points()); }

}  // namespace

BENCHMARK(BM_lookup_spread);
BENCHMARK(BM_lookup_japanese_text);
