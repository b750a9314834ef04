#!/usr/bin/env bash
# Installs what is missing, builds, starts the local tax sandbox and the program.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
scripts/install-deps.sh
scripts/build.sh
app=build/appdir
if [ -x "$app/taxsandbox" ]; then
  port=$(scripts/free-port.sh)
  mkdir -p build/sandbox-data
  "$app/taxsandbox" --listen "127.0.0.1:$port" --data build/sandbox-data &
  sandbox=$!
  trap 'kill $sandbox 2>/dev/null || true' EXIT
  scripts/write-component-cfg.sh "$app/Config/ComponentCfg.xml" "http://127.0.0.1:$port"
fi
if [ -x "$app/Vurerirer" ]; then
  (cd "$app" && ./Vurerirer)
else
  echo "The program is not built yet; the application directory is $app."
  [ -n "${sandbox:-}" ] && wait "$sandbox"
fi
