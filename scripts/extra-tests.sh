#!/usr/bin/env bash
# Tests that run outside ctest, after it (called by ./test.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/win32-tests.sh"
