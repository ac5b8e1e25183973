#!/bin/sh
# make bench: an optimised zemu in its own build directory, the two floor
# programs beside it, the test documents and pages (made once, then kept
# while the generator is unchanged), and one run of every case; the report
# goes to bench/results.md and the plot to bench/results.png.
# BENCH_QUICK=1 makes a short run for trying the benchmark out (smaller
# documents, fewer pages and runs, no renderers), reported in
# bench/data/results.md instead, so that the committed report stays a full one.
# Exits non-zero when zemu's peak memory grows with the document.
set -eu
cd "$(dirname "$0")/.."

BUILD=${BENCH_BUILD:-build-bench}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZEMU_TESTS=OFF > /dev/null
cmake --build "$BUILD" -j "$(nproc)" --target zemu
# The floors are one file each and share nothing with zemu's code.
${CXX:-c++} -std=c++20 -O2 -Wall -Wextra -o "$BUILD/floor" bench/floor.cpp
${CXX:-c++} -std=c++20 -O2 -Wall -Wextra -o "$BUILD/fsfloor" bench/fsfloor.cpp
python3 bench/gen_docs.py bench/data

REPORT=bench/results.md
QUICK=
case "${BENCH_QUICK:-}" in
    ""|0) ;;
    *) REPORT=bench/data/results.md; QUICK=--quick ;;
esac
python3 bench/runner.py --zemu "$BUILD/zemu" --floor "$BUILD/floor" --fsfloor "$BUILD/fsfloor" --data bench/data --report "$REPORT" $QUICK
