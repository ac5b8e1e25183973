#!/bin/sh
# make bench: an optimised zemu in its own build directory, the test
# documents (made once, then kept while the generator is unchanged), and one
# run of zemu beside the other tools; the report goes to bench/results.md.
# Exits non-zero when zemu's peak memory grows with the document.
set -eu
cd "$(dirname "$0")/.."

BUILD=${BENCH_BUILD:-build-bench}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZEMU_TESTS=OFF > /dev/null
cmake --build "$BUILD" -j "$(nproc)" --target zemu
python3 bench/gen_docs.py bench/data
python3 bench/runner.py --zemu "$BUILD/zemu" --data bench/data --report bench/results.md
