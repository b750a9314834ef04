#!/usr/bin/env bash
# Builds Deduvovu.dll for 32-bit Windows into build-win32/, checks what it
# exports and imports, and runs the Windows host (qrlib/win32/host) under
# Wine against bitmaps made by the POSIX build of the same sources.
#   scripts/win32-tests.sh
# VPT_POSIX_BUILD names the POSIX build tree to take the reference writer
# and the serial peer from: by default build/ when it is configured,
# otherwise a QR-library-only tree in build-win32/posix.
# Skips (exit 0, with a message) when the cross compiler or Wine is missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Second stage, inside the virtual display: run the host.
#   win32-tests.sh --run-host <temp folder> <posix tree>
if [ "${1:-}" = "--run-host" ]; then
  tmp=$2 posix=$3
  # The prefix stays in the build folder: making one takes longer than the
  # whole run. Nothing in it outlives a run except Wine itself.
  export WINEPREFIX=$top/build-win32/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  windows_path() { printf 'Z:%s' "${1//\//\\}"; }
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
  fi
  rm -f "$WINEPREFIX/drive_c/windows/EnCode.ini"
  # A server of our own, gone as soon as the last Wine process is, with its
  # shutdown report kept out of the test output.
  wineserver -k 2>/dev/null || true
  wineserver -p0 2>>"$tmp/wineserver.log"
  # COM12 needs the device namespace on Windows, which the library adds.
  coproc peer { exec "$posix/qrlib/win32/linux/deduvovu_serial_peer" "$WINEPREFIX/dosdevices" com12 com13; }
  peer_pid=$peer_PID
  read -r -t 30 ready <&"${peer[0]}" || ready=""
  status=1
  if [ "$ready" = "ready" ]; then
    set +e
    # A Chinese system: the ANSI code page is GBK, as on the users' machines.
    # The bound only keeps a hung host from stalling the whole test run.
    (cd build-win32 && LC_ALL=zh_CN.UTF-8 timeout --kill-after=10 300 wine deduvovu_host.exe \
      "$(windows_path "$tmp/ref")" "$(windows_path "$tmp/work")" COM12 COM13)
    status=$?
    [ "$status" -eq 124 ] && echo "win32-tests: the host did not finish" >&2 && wineserver -k
    set -e
  else
    echo "win32-tests: the serial peer did not start" >&2
  fi
  kill "$peer_pid" 2>/dev/null || true
  wait "$peer_pid" 2>/dev/null || true
  wineserver -w
  exit "$status"
fi

for tool in i686-w64-mingw32-g++ wine wineserver xvfb-run; do
  if ! command -v "$tool" >/dev/null; then
    echo "win32-tests: SKIPPED, $tool is not installed (scripts/install-deps.sh installs it)"
    exit 0
  fi
done

started=$SECONDS

# The DLL and the host.
cmake --no-warn-unused-cli -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVPT_QRLIB_ONLY=ON -DVPT_BUILD_TESTS=OFF -DVPT_BUILD_BENCH=OFF >/dev/null
cmake --build build-win32 -j "$(nproc)"

# Five exports by plain name, imports only from Windows' own DLLs (msvcrt.dll
# is the C run-time every Windows carries).
dump=$(objdump -p build-win32/Deduvovu.dll)
exports=$(printf '%s\n' "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
expected_exports="CloseRead Deduvovu InitRead MakeQrCode SetQrConFile "
if [ "$exports" != "$expected_exports" ]; then
  echo "win32-tests: Deduvovu.dll exports '$exports', expected '$expected_exports'" >&2
  exit 1
fi
imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' ')
for dll in $imports; do
  case "$dll" in
    kernel32.dll | user32.dll | gdi32.dll | oleaut32.dll | msvcrt.dll) ;;
    *)
      echo "win32-tests: Deduvovu.dll imports $dll, not a Windows system DLL" >&2
      exit 1
      ;;
  esac
done
echo "win32-tests: exports $exports; imports $imports"
built=$SECONDS

# Wine runs the host as a 32-bit Linux process. A kernel built without
# 32-bit support refuses every such program ("Exec format error"); the DLL
# and its exports are checked above, the host can only run elsewhere.
if ! probe=$(wine --version 2>&1); then
  if printf '%s' "$probe" | grep -q 'Exec format error'; then
    echo "win32-tests: host SKIPPED, this kernel cannot run 32-bit programs (built and checked the DLL only)"
    exit 0
  fi
  echo "win32-tests: wine does not start: $probe" >&2
  exit 1
fi

# The POSIX side: reference bitmaps and the serial peer.
posix=${VPT_POSIX_BUILD:-}
if [ -z "$posix" ]; then
  if [ -f build/CMakeCache.txt ]; then
    posix=build
  else
    posix=build-win32/posix
    cmake -S . -B "$posix" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVPT_QRLIB_ONLY=ON \
      -DVPT_BUILD_TESTS=OFF -DVPT_BUILD_BENCH=OFF >/dev/null
  fi
fi
cmake --build "$posix" -j "$(nproc)" --target deduvovu_reference deduvovu_serial_peer
posix=$(cd "$posix" && pwd)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/deduvovu-wine.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
"$posix/qrlib/win32/linux/deduvovu_reference" "$tmp/ref"
mkdir -p "$tmp/work"
reference_done=$SECONDS

# Message boxes need a display; everything else would run without one.
xvfb-run -a -s "-screen 0 1024x768x24" "$0" --run-host "$tmp" "$posix"

echo "win32-tests: passed in $((SECONDS - started)) s" \
  "(builds $((built - started)) s, reference $((reference_done - built)) s, Wine $((SECONDS - reference_done)) s)"
