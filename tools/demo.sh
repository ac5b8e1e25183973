#!/usr/bin/env bash
# Shows what zemu makes of the bundled example pages:  tools/demo.sh build/zemu
# Every run is a filter run (the page on standard input, the text on standard
# output), so the demo needs no terminal. zemu writes Shift_JIS with CR LF;
# the demo shows it as UTF-8 for today's terminals.
set -euo pipefail

zemu=${1:-build/zemu}
cd "$(dirname "$0")/.."
if [ ! -x "$zemu" ]; then
    echo "demo: no program at $zemu (run make first)" >&2
    exit 1
fi

# A work-file directory of the demo's own, so that the demo never meets the
# work files of another run in the current directory.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# convert PAGE OUTPUT SWITCHES...: one filter run; its console messages are
# shown only when it fails.
convert() {
    local page=$1 out=$2
    shift 2
    if ! TEMP=$work "$zemu" "$@" < "$page" > "$out" 2> "$work/err.txt"; then
        cat "$work/err.txt" >&2   # written in the code of the caller's locale
        echo "demo: zemu failed on $page" >&2
        exit 1
    fi
}

# show TITLE PAGE SWITCHES...
show() {
    local title=$1 page=$2
    shift 2
    printf '\n===== %s: zemu %s< %s\n\n' "$title" "${*:+$* }" "$page"
    convert "$page" "$work/out.txt" "$@"
    iconv -f CP932 -t UTF-8 < "$work/out.txt" | tr -d '\r'
}

show "The Shift_JIS page" examples/sample.htm
cp "$work/out.txt" "$work/sjis.txt"

# The same page in the other codes: zemu finds the code by itself and makes
# the same text of it.
printf '\n===== The same page in other codes, code found by zemu\n\n'
for page in examples/sample_euc.htm examples/sample_jis.htm examples/sample_utf8.htm; do
    convert "$page" "$work/other.txt"
    if cmp -s "$work/sjis.txt" "$work/other.txt"; then
        printf 'zemu < %-25s the same text\n' "$page"
    else
        printf 'zemu < %-25s A DIFFERENT TEXT\n' "$page"
        exit 1
    fi
done

show "With switches: 40 columns, forced breaks, image texts, links, commas" \
     examples/sample.htm /C40 /Q1 /G3 /U1 /D1
