#!/usr/bin/env bash
# Instructions of one encode per encoder (default input v40-L), counted by
# callgrind inside the benchmark's single-encode entry only.
#   bench/qrlib/callgrind.sh [build-dir] [input]
set -euo pipefail
build=${1:-build}
input=${2:-v40-L}
bench="$build/bench/qrlib/bench_qrlib"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for encoder in ours qrencode qrcodegen zxing; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$encoder" --collect-atstart=no \
    --toggle-collect=bench_qrlib_encode_once "$bench" --once="$encoder,$input" >/dev/null 2>&1
  instructions=$(awk '/^summary:/ {print $2}' "$out/$encoder")
  functions=$(callgrind_annotate --threshold=100 "$out/$encoder" 2>/dev/null)
  if grep -q -E 'malloc\.c:(malloc|calloc|realloc) |operator new\(' <<<"$functions"; then
    heap=allocates
  else
    heap="no heap"
  fi
  printf '%-10s %12s instructions  %s\n' "$encoder" "$instructions" "$heap"
done
