#!/usr/bin/env bash
# A long document through the program in filter mode, from a pipe, and its
# memory: the peak resident size must not grow with the document.
#
#   tools/soak.sh                 1 GB through build/zemu
#   SOAK_MB=4096 tools/soak.sh    another size
#   ZEMU_BIN=build-asan/zemu tools/soak.sh
#
# The document streams from a generator, so nothing of it is kept on disk
# but what the program itself writes: its two work files (about twice the
# document), in a directory of its own. The program's path is taken from
# ZEMU_BIN, because ZEMU itself holds the program's own switches.
set -euo pipefail
cd "$(dirname "$0")/.."

zemu=${ZEMU_BIN:-build/zemu}
mb=${SOAK_MB:-1024}
limit_kb=${SOAK_RSS_KB:-16384}  # the program's buffers and tables, not the document
[ -x "$zemu" ] || { echo "soak: no program at $zemu (run make first)" >&2; exit 1; }
zemu=$(realpath "$zemu")
[ -x /usr/bin/time ] || { echo "soak: /usr/bin/time is needed (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Pages of every kind of markup in turn: lists, tables, centred blocks,
# entities, a title, scripts and comments, preformatted text.
generate() {
    python3 - "$1" <<'EOF'
import sys
page = ("<HTML><HEAD><TITLE>Soak &amp; page</TITLE><SCRIPT>var a = '<P>';</SCRIPT></HEAD><BODY>"
        "<H1 align=center>Heading</H1><P>Text with  spaces, &copy; &alpha; &#x4e00; &nbsp;and more."
        "<UL><LI>one<LI>two<OL><LI>three</OL></UL><CENTER>centred line</CENTER>"
        "<TABLE><TR><TD>a<TD>b<TR><TD>c<TD>d</TABLE><!-- a comment -->"
        "<PRE>  kept\r\n  lines</PRE><HR width=50%><DIV align=right>right</DIV>"
        "<IMG alt=\"Logo\"><A HREF=\"http://example/\">link</A></BODY></HTML>\n").encode()
page += "日本語の文書です。".encode("cp932") * 8 + b"\n"
total = int(sys.argv[1]) << 20
block = page * max(1, (1 << 20) // len(page))
out = sys.stdout.buffer
written = 0
while written < total:
    chunk = block[: total - written]
    out.write(chunk)
    written += len(chunk)
EOF
}

run() {
    local size=$1 status=0
    generate "$size" | (cd "$work" && TEMP="$work" /usr/bin/time -f '%M %e' -o "$work/time" \
        "$zemu" /G3 /U1 /Q /C60 2>"$work/err" | wc -c >"$work/bytes") || status=$?
    if [ "$status" -ne 0 ] || grep -q "error : " "$work/err"; then
        echo "soak: the run failed" >&2
        cat "$work/err" >&2
        exit 1
    fi
    read -r rss secs <"$work/time"
    echo "soak: $size MB in, $(( $(cat "$work/bytes") >> 20 )) MB out, peak ${rss} KB, ${secs} s"
    if [ -e "$work/ZMU_TEMP.\$\$1" ] || [ -e "$work/ZMU_TEMP.\$\$2" ]; then
        echo "soak: work files left behind" >&2
        exit 1
    fi
    last_rss=$rss
}

run 16
small=$last_rss
run "$mb"
if [ "$last_rss" -gt $(( small + 1024 )) ] || [ "$last_rss" -gt "$limit_kb" ]; then
    echo "soak: memory grew with the document (${small} KB at 16 MB, ${last_rss} KB at ${mb} MB)" >&2
    exit 1
fi
echo "soak: memory flat"
