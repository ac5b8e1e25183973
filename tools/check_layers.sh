#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer above its own.
# The layers, lowest first: shared, platform, codes, render, driver.
# With -g, prints which folder includes which instead; with -g REV, the
# same for the src/ of that commit (tools/check_layers.sh -g 803d637).
set -euo pipefail
cd "$(dirname "$0")/../src"
rank() {
  case $1 in shared) echo 0 ;; platform) echo 1 ;; codes) echo 2 ;; render) echo 3 ;; driver) echo 4 ;; *) echo 9 ;; esac
}
if [ "${1:-}" = -g ] && [ -n "${2:-}" ]; then
  git grep -o '^#include "[a-z_]*/' "$2" -- . | sed 's|^[^:]*:\([a-z_]*\)/[^:]*:#include "\([a-z_]*\)/|\1 -> \2|' | sort | uniq -c
  exit 0
fi
if [ "${1:-}" = -g ]; then
  grep -rHo '^#include "[a-z_]*/' . | sed 's|^\./\([a-z_]*\)/[^:]*:#include "\([a-z_]*\)/|\1 -> \2|' | sort | uniq -c
  exit 0
fi
bad=0
while IFS=: read -r file inc; do
  from=${file#./}; from=${from%%/*}
  to=${inc#\#include \"}; to=${to%%/*}
  if [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
    echo "layer error: $file includes $to/ (above $from/)"
    bad=1
  fi
done < <(grep -rHo '^#include "[a-z_]*/' .)
exit $bad
