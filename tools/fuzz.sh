#!/usr/bin/env bash
# Fuzzes the whole conversion of one document (fuzz/fuzz_convert.cpp) under
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, then checks
# that large hostile documents take time in proportion to their size.
#
#   tools/fuzz.sh               60 seconds of fuzzing
#   FUZZ_SECONDS=600 tools/fuzz.sh
#   tools/fuzz.sh --ci          what CI runs: 30 seconds of fuzzing with
#                               warnings as errors, no timing of the large
#                               documents, and a skip (status 0) with a
#                               message where clang++ or libFuzzer is missing
#
# Builds in build-fuzz/ with clang++. New inputs the fuzzer keeps go to
# build-fuzz/corpus/ (the committed seeds in fuzz/corpus/ are only read);
# an input that crashes, leaks, runs out of memory or times out is written
# to build-fuzz/artifacts/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

ci=0
[ "${1:-}" = --ci ] && ci=1
seconds=${FUZZ_SECONDS:-$([ $ci = 1 ] && echo 30 || echo 60)}
werror=$([ $ci = 1 ] && echo ON || echo OFF)
build=build-fuzz
# Memory of one conversion is its buffers, whatever the document's size;
# the in-memory files are not mapped and do not count.
rss_mb=64

have_fuzzer() { ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; }
if [ $ci = 1 ] && { ! command -v clang++ >/dev/null || ! have_fuzzer; }; then
    echo "fuzz: skipped, clang++ and its libFuzzer runtime are not installed"
    exit 0
fi
command -v clang++ >/dev/null || { echo "fuzz: clang++ is needed" >&2; exit 1; }
if ! have_fuzzer; then
    echo "fuzz: installing the libFuzzer runtime" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libclang-rt-14-dev
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEMU_FUZZ=ON -DZEMU_TESTS=OFF -DZEMU_WERROR="$werror" >/dev/null
cmake --build "$build" --target fuzz_convert -j "$(nproc)"

mkdir -p "$build/corpus" "$build/artifacts"
# A small quarantine: the fuzzer's own memory must stay well inside the limit.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=2:malloc_context_size=5
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Keep the working corpus to the inputs that add coverage, so that loading
# it stays small and quick however many runs came before.
if [ -n "$(ls -A "$build/corpus")" ]; then
    rm -rf "$build/corpus.min"
    mkdir "$build/corpus.min"
    "$build/fuzz_convert" -merge=1 "$build/corpus.min" "$build/corpus" >/dev/null 2>&1
    rm -rf "$build/corpus"
    mv "$build/corpus.min" "$build/corpus"
fi

"$build/fuzz_convert" "$build/corpus" fuzz/corpus \
    -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb="$rss_mb" \
    -artifact_prefix="$build/artifacts/" -print_final_stats=1
[ $ci = 1 ] && exit 0

# Large documents of the shapes that make the most work per input byte, at
# two sizes: four times the input may take at most eight times as long.
big="$build/big"
mkdir -p "$big"
python3 - "$big" <<'EOF'
import sys
out = sys.argv[1]
S, T, L, E, F, Q = 1, 4, 8, 16, 32, 64
DEF = S | T | L | E | F

def head(code=2, flags=DEF, width=0, g=0, d=0, u=0, fmt=b""):
    return bytes([code, flags, width, g + 5 * d, u, len(fmt)]) + fmt

shapes = {
    # 255 open lists, every item wrapped at width 1: each byte a new line
    "lists": (head(flags=DEF | Q, width=1), b"<UL>" * 300, b"<LI>x"),
    "align": (head(), b"<DIV align=center>" * 300, b"<P align=right>x</DIV><CENTER>y</CENTER>"),
    "entities": (head(), b"", b"&abcdefghij&#x;&#65601&amp&nbsp;"),
    "tags": (head(), b"", b"<" + b"A" * 10300 + b">"),
    "comment": (head(), b"<!--", b"- > -- >"),
    "title": (head(), b"<TITLE>", b"x</TITL"),
    "centred": (head(), b"<CENTER>", b"x"),
    "images": (head(g=4, u=1, fmt=b"%s%s%s%s" * 30), b"",
               b"<IMG alt=\"" + b"v" * 1100 + b"\"><A HREF=\"" + b"h" * 1100 + b"\">t</A>"),
    "jis": (head(code=0), b"", b"\x1b$B\x30\x21\x1b(B\x0e\x31\x0fa\x1bK\x24\x22\x1bH"),
    "utf8": (head(code=5, flags=DEF | Q, width=3), b"", "日本語ｱ\U0001F600".encode("utf-8")),
    # Output in ISO-2022-JP (/Kj) with a change of set at every character,
    # and centred lines in UTF-8 (/K8) with a stray byte
    "jis out": (head(u=10), b"", "漢ｱa".encode("cp932")),
    "utf8 out": (head(u=15), b"<CENTER>", "漢字かなｱ a".encode("cp932") + b"\x80"),
}
for name, (h, prefix, unit) in shapes.items():
    for size in (1 << 20, 1 << 22):
        n = max(1, (size - len(prefix)) // len(unit))
        with open(f"{out}/{name}.{size >> 20}m", "wb") as f:
            f.write(h + prefix + unit * n)
EOF

elapsed() {
    local start end
    start=$(date +%s%N)
    "$build/fuzz_convert" -rss_limit_mb="$rss_mb" -timeout=60 "$1" >/dev/null 2>&1 \
        || { echo "fuzz: $1 failed" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}

failed=0
for small in "$big"/*.1m; do
    large=${small%.1m}.4m
    t1=$(elapsed "$small")
    t4=$(elapsed "$large")
    verdict=ok
    # A few tens of milliseconds are start-up, not conversion.
    if [ "$t4" -gt $(( 8 * t1 + 200 )) ]; then verdict=SLOW; failed=1; fi
    printf 'fuzz: %-10s 1 MB %6d ms   4 MB %6d ms   %s\n' "$(basename "${small%.1m}")" "$t1" "$t4" "$verdict"
done
exit $failed
