#!/bin/sh
# Where zemu's time goes on the 10 MB documents: an optimised build with
# symbols (build-prof), five runs of each document under perf, then for
# each code the share of every pass (with what it calls, system calls
# included) and the functions that take most of the samples themselves.
# Needs perf and the documents of `make bench`; installs nothing.
set -eu
cd "$(dirname "$0")/.."

if ! command -v perf > /dev/null; then
    echo "profile: perf is not installed" >&2
    exit 1
fi
BUILD=${PROFILE_BUILD:-build-prof}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZEMU_TESTS=OFF \
    -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG -g -fno-omit-frame-pointer" > /dev/null
cmake --build "$BUILD" -j "$(nproc)" --target zemu > /dev/null
python3 bench/gen_docs.py bench/data > /dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for code in sjis euc utf8; do
    doc=bench/data/doc_10MB_$code.htm
    perf record -q -F 4999 -g -o "$WORK/perf.data" -- sh -c \
        "for i in 1 2 3 4 5; do TEMP='$WORK/' '$BUILD/zemu' < '$doc' > /dev/null 2>&1; done" 2> /dev/null
    echo "== 10 MB $code: share of the samples, each pass with what it calls"
    echo "   (pread and pwrite: the file system calls, counted within the passes too)"
    perf report -i "$WORK/perf.data" --children --sort sym --comm zemu --stdio 2> /dev/null |
        grep -E 'detect_code|to_sjis|render_html|align_lines|__libc_pread|__libc_pwrite' |
        sed -nE 's/^ +([0-9.]+%) +[0-9.]+% +\[.\] +/  \1  /p'
    echo "== 10 MB $code: functions by their own samples"
    perf report -i "$WORK/perf.data" --no-children --sort sym --comm zemu --stdio 2> /dev/null |
        sed -nE 's/^ +([0-9.]+%) +\[.\] +/  \1  /p' | head -12
done

# 1,000 of the small pages in one run, outputs beside them: zemu writes
# named outputs only with a terminal on standard output, so the run is made
# under script.
mkdir "$WORK/pages"
for page in $(ls bench/data/pages | head -1000); do
    ln "bench/data/pages/$page" "$WORK/pages/" 2> /dev/null || cp "bench/data/pages/$page" "$WORK/pages/"
done
zemu=$(realpath "$BUILD/zemu")
(cd "$WORK/pages" && script -qc "perf record -q -F 4999 -g -o ../perf.data -- '$zemu' /O0 *.htm 2> /dev/null" \
    /dev/null < /dev/null > /dev/null)
echo "== 1,000 small pages: share of the samples, each function with what it calls"
perf report -i "$WORK/perf.data" --children --sort sym --comm zemu --stdio 2> /dev/null |
    sed -nE 's/^ +([0-9.]+%) +[0-9.]+% +\[\.\] +/  \1  /p; s/^ +([0-9.]+%) +[0-9.]+% +\[k\] +/  \1  (kernel) /p' | head -25
