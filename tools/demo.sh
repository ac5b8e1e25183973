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

# show TITLE FILE SWITCHES...
show() {
    local title=$1 page=$2
    shift 2
    printf '\n===== %s: zemu %s< %s\n\n' "$title" "${*:+$* }" "$page"
    if ! TEMP=$work "$zemu" "$@" < "$page" > "$work/out.txt" 2> "$work/err.txt"; then
        iconv -f CP932 -t UTF-8 < "$work/err.txt" >&2 || cat "$work/err.txt" >&2
        echo "demo: zemu failed on $page" >&2
        exit 1
    fi
    iconv -f CP932 -t UTF-8 < "$work/out.txt" | tr -d '\r'
}

show "Shift_JIS page"           examples/sample.htm
show "EUC-JP page, code detected" examples/sample_euc.htm
show "JIS page, code detected"  examples/sample_jis.htm
show "UTF-8 page (META charset)" examples/sample_utf8.htm
show "40 columns, alt texts for images, link targets" \
     examples/sample.htm /C40 /G3 /U1
