#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer above its own,
# or defines a name of a layer below outside that layer's folder.
# The layers, lowest first: shared, platform, codes, render, driver.
#
# A lower layer may leave a few names to the program: its header declares
# them between the lines "// --- Supplied by the program" and "// --- end
# of what the program supplies". Those are the only names of the namespace
# of platform, codes or render (zemu::platform, ...) that a file of a
# higher folder may define, and the only names a shared header (whose
# namespace, zemu, every layer shares) may declare without a definition.
# The script prints them before it checks.
#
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

# The text of a source file as the checks read it: the two marker lines
# become @SUPPLIED and @END, and then comments go and every string or
# character literal is emptied, so that no brace or "//" inside one counts.
code_of() {
  sed -E -e 's|^// --- Supplied by the program.*|@SUPPLIED|' \
    -e 's|^// --- end of what the program supplies.*|@END|' \
    -e "s/\"([^\"\\\\]|\\\\.)*\"/\"\"/g" -e "s/'([^'\\\\]|\\\\.)*'/0/g" \
    -e 's|/\*([^*]\|\*+[^*/])*\*+/||g' -e 's|//.*||' "$1"
}

# The name a declaration or definition that starts at the line declares:
# the last name before its first "(", or, for one without, before the
# first of ; = { [. It keeps any qualification (platform::hand_on). Set
# in name, without a subshell, since it runs for every such line.
declared_name() {
  local head
  if [[ $1 == *'('* ]]; then head=${1%%(*}; else head=${1%%[;=\{\[]*}; fi
  name=''
  if [[ $head =~ ([A-Za-z_][A-Za-z_0-9:]*)[^A-Za-z_0-9:]*$ ]]; then name=${BASH_REMATCH[1]}; fi
}

# The names supplied by the program, as "layer name header".
seams=()
for header in */*.h; do
  inside=0
  while IFS= read -r line; do
    case $line in
      @SUPPLIED) inside=1 ;;
      @END) inside=0 ;;
      [A-Za-z_[]*) if [ $inside = 1 ]; then declared_name "$line"; seams+=("${header%%/*} $name $header"); fi ;;
    esac
  done < <(code_of "$header")
done
echo "seams supplied by the program (declared below, defined above):"
for seam in "${seams[@]}"; do
  read -r layer name header <<<"$seam"
  printf '  %-22s %s\n' "$header" "$name"
done

is_seam() {  # layer name
  local seam
  for seam in "${seams[@]}"; do
    [[ $seam == "$1 $2 "* ]] && return 0
  done
  return 1
}

# A shared header declares without a definition (an extern variable, a
# function with no body) only what the program supplies.
for header in shared/*.h; do
  inside=0 n=0
  while IFS= read -r line; do
    n=$((n + 1))
    case $line in
      @SUPPLIED) inside=1; continue ;;
      @END) inside=0; continue ;;
    esac
    [ $inside = 1 ] && continue
    if [[ $line =~ ^extern\  ]] ||
      { [[ $line =~ ^[A-Za-z_[].*\)[a-z\ ]*\;[[:space:]]*$ ]] && [[ $line != static_assert* && $line != *=* ]]; }; then
      declared_name "$line"
      echo "layer error: $header:$n declares $name without defining it, and the program does not supply it"
      bad=1
    fi
  done < <(code_of "$header")
done

# Every line at the left margin inside a lower layer's namespace, opened in
# a file of a higher folder, and every definition qualified with a lower
# layer's namespace, must be of a name that layer leaves to the program.
# Declarations in a namespace start at the left margin; bodies are indented.
# A using-declaration only brings a name in and defines nothing.
lower_name() {  # file line from layer name
  if is_seam "$3" "$4"; then return; fi
  echo "layer error: $1:$2 puts $3::$4 in $3's namespace outside $3/, and the program does not supply it"
  bad=1
}
for file in */*; do
  from=${file%%/*}
  [ "$(rank "$from")" -ge 1 ] && [ "$(rank "$from")" -le 4 ] || continue
  depth=0 ns='' ns_depth=0 n=0
  while IFS= read -r line; do
    n=$((n + 1))
    if [ -z "$ns" ] && [[ $line =~ ^namespace\ +(zemu::)?(platform|codes|render)\ *\{ ]]; then
      if [ "$(rank "${BASH_REMATCH[2]}")" -lt "$(rank "$from")" ]; then ns=${BASH_REMATCH[2]} ns_depth=$depth; fi
    elif [[ $line =~ ^[A-Za-z_[] ]] && [[ $line != namespace* && $line != using* ]]; then
      declared_name "$line"
      if [ -n "$ns" ]; then
        lower_name "$file" "$n" "$ns" "$name"
      elif [[ $name =~ ^(zemu::)?(platform|codes|render)::([A-Za-z_0-9]+)$ ]] &&
        [ "$(rank "${BASH_REMATCH[2]}")" -lt "$(rank "$from")" ]; then
        lower_name "$file" "$n" "${BASH_REMATCH[2]}" "${BASH_REMATCH[3]}"
      fi
    fi
    opens=${line//[^\{]/} closes=${line//[^\}]/}
    depth=$((depth + ${#opens} - ${#closes}))
    if [ -n "$ns" ] && [ $depth -le $ns_depth ]; then ns=''; fi
  done < <(code_of "$file")
done
exit $bad
