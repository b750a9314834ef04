#!/usr/bin/env bash
# Configures (once) and builds everything into build/ with Ninja.
# A compiler cache, when the machine has one, makes rebuilds of other
# checkouts cheap; the build does not need it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
if [ ! -f build/build.ninja ]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # Line tables only (-g1): backtraces and crash reports keep their file and
  # line, and the build takes about a quarter less time than with full
  # debug information; a Debug build of its own has the variables.
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    "${launcher[@]}" "$@"
fi
cmake --build build -j "$(nproc)"
