#!/usr/bin/env bash
# Runs the load tool against two taxsandbox builds in one sitting, 1, 8 and
# 64 clients each on a fresh data folder, and prints one table.
#   bench/sandbox/before-after.sh BEFORE_TAXSANDBOX AFTER_TAXSANDBOX [SECONDS]
# The "before" clients leave Nagle's algorithm on, as the component did.
set -euo pipefail
before=$1 after=$2 seconds=${3:-20}
load=$(cd "$(dirname "$0")/../.." && pwd)/build/bench/sandbox/sandbox_load
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '| build | clients | requests/s | p50 ms | p90 ms | p99 ms | max ms | failed | state |\n|---|---|---|---|---|---|---|---|---|\n'
for run in before after; do
  program=$before nodelay=0
  [ "$run" = after ] && program=$after nodelay=1
  for clients in 1 8 64; do
    data=$work/$run-$clients
    "$program" --listen 127.0.0.1:0 --data "$data" --today 2026-03-01 > "$data.server" 2>&1 &
    server=$!
    until grep -q listening "$data.server" 2>/dev/null; do
      kill -0 "$server" 2>/dev/null || { cat "$data.server" >&2; exit 1; }
      sleep 0.1
    done
    url=$(grep -o 'http://[0-9.:]*' "$data.server" | head -1)
    "$load" --url "$url" --data "$data" --clients "$clients" --seconds "$seconds" --nodelay "$nodelay" > "$data.load" || true
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    awk -v run="$run" -v clients="$clients" '
      /requests\/s/ { rate = $(NF-1) }
      /^latency/ { p50 = $4; p90 = $6; p99 = $8; max = $10 }
      /^failed requests/ { failed = $3 }
      /integrity/ { state = ($NF == "ok" && $0 ~ /duplicates 0, without tax due 0/) ? "intact" : "BROKEN" }
      END { printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", run, clients, rate, p50, p90, p99, max, failed, state }' "$data.load"
  done
done
