#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in build/, once
# more built with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ (a leak or any other finding fails its test).
#   ./test.sh          all tests (exit status non-zero on any failure)
#   ./test.sh --fuzz   also a short run of every libFuzzer target
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
fuzz=0
[ "${1:-}" = "--fuzz" ] && fuzz=1

scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
scripts/with-postgres.sh scripts/sanitize.sh
if [ -x scripts/extra-tests.sh ]; then
  scripts/extra-tests.sh
fi
if [ "$fuzz" -eq 1 ]; then
  scripts/fuzz.sh
fi
