#!/usr/bin/env bash
# write-component-cfg.sh CONFIG_FILE BASE_URL
# Points the task component at a server: rewrites ServerUrl in
# ComponentCfg.xml and leaves every other setting as it is.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <path of ComponentCfg.xml> <base URL>" >&2
  exit 2
fi
cfg=$1
url=$2
case "$url" in
  http://*|https://*) ;;
  *) echo "$0: the base URL must start with http:// or https://" >&2; exit 2 ;;
esac
case "$url" in
  *[\&\<\>\"\'\|\\[:space:]]*) echo "$0: the base URL contains a character that cannot go into the file" >&2; exit 2 ;;
esac
if [ ! -f "$cfg" ]; then
  echo "$0: $cfg does not exist" >&2
  exit 1
fi
grep -q '<ServerUrl>.*</ServerUrl>' "$cfg" || { echo "$0: no ServerUrl element in $cfg" >&2; exit 1; }
tmp=$(mktemp "$cfg.XXXXXX")
trap 'rm -f "$tmp"' EXIT
sed "s|<ServerUrl>.*</ServerUrl>|<ServerUrl>$url</ServerUrl>|" "$cfg" >"$tmp"
# mktemp makes the file private; the program may run as another user than
# whoever points it at a server, so the file keeps the permissions it had.
chmod --reference="$cfg" "$tmp"
mv "$tmp" "$cfg"
trap - EXIT
