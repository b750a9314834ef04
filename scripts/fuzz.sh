#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# FUZZ_SECONDS (default 60). A crash fails the run and leaves its input in
# build-fuzz/crashes/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
seconds=${FUZZ_SECONDS:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVPT_BUILD_FUZZ=ON -DVPT_BUILD_TESTS=OFF -DVPT_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all
mkdir -p build-fuzz/crashes
status=0
for target in build-fuzz/fuzz/*/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name ($seconds s)"
  "$target" -max_total_time="$seconds" -artifact_prefix="build-fuzz/crashes/$name-" "$corpus" \
    >"build-fuzz/$name.log" 2>&1 || { echo "$name found a crash:"; tail -30 "build-fuzz/$name.log"; status=1; }
done
exit $status
