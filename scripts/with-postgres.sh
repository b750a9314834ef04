#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL server on a free loopback port.
# The server lives in a temporary folder and is stopped when the command ends,
# also on failure. PostgreSQL refuses to run as root, so under root the server
# runs as the unprivileged "postgres" system user.
# The command sees VPT_PG_CONNINFO (host, port, database, user).
set -euo pipefail
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
dir=$(mktemp -d /tmp/vpt-pg.XXXXXX)
port=$("$(dirname "$0")/free-port.sh")
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres:postgres "$dir"
  as_owner=(runuser -u postgres --)
fi
cleanup() {
  "${as_owner[@]}" "$pgbin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
"${as_owner[@]}" "$pgbin/initdb" -D "$dir/data" -U vpt --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
  || { cat "$dir/initdb.log"; exit 1; }
"${as_owner[@]}" "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
  -o "-k $dir -h 127.0.0.1 -p $port -F" start >/dev/null \
  || { cat "$dir/server.log"; exit 1; }
"${as_owner[@]}" "$pgbin/createdb" -h 127.0.0.1 -p "$port" -U vpt vpt_test
export VPT_PG_CONNINFO="host=127.0.0.1;port=$port;database=vpt_test;user=vpt"
"$@"
