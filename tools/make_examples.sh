#!/usr/bin/env bash
# Regenerates the example pages from their one UTF-8 source: the same page
# in Shift_JIS, EUC-JP, JIS and UTF-8, each with a META tag that names its
# own code. The results are committed, so this runs only after the source
# changes:  tools/make_examples.sh
set -euo pipefail
cd "$(dirname "$0")/../examples"

src=src/sample.utf8.htm

# make_one OUTPUT CHARSET-NAME ICONV-CODE
make_one() {
    sed "s/@CHARSET@/$2/" "$src" | iconv -f UTF-8 -t "$3" > "$1.new"
    mv "$1.new" "$1"
}

make_one sample.htm      Shift_JIS   CP932
make_one sample_euc.htm  EUC-JP      EUC-JP
make_one sample_jis.htm  ISO-2022-JP ISO-2022-JP
make_one sample_utf8.htm UTF-8       UTF-8
