#!/usr/bin/env bash
# Builds the test programs with AddressSanitizer (leak checking included) and
# UndefinedBehaviorSanitizer into build-asan/ and runs every test there. Any
# finding, a leak included, fails the test that caused it. Called by
# ./test.sh after the plain run; needs the throwaway PostgreSQL server like
# the plain run (scripts/with-postgres.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# Unoptimised: the build is the longer part of this pass (about 30 %
# shorter than at -O1 here), while the reports still point at source lines.
flags="-O0 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
if [ ! -f build-asan/build.ninja ]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # The libraries' files are compiled in batches (unity build): at -O0 most
  # of a file's time is reading the Qt headers, and this tree is built once.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DVPT_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" \
    "${launcher[@]}" >/dev/null
fi
cmake --build build-asan -j "$(nproc)" --target vpt_tests
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" --timeout 900
