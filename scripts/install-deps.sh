#!/usr/bin/env bash
# Installs the Debian packages listed in deb-packages.txt that are missing.
# Runs "apt-get update" once, and only when something has to be installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()            # with recommended packages
missing_plain=()      # below the [no-recommends] line
plain=0
while IFS= read -r line; do
  line=${line%%#*}
  line=$(echo "$line" | tr -d '[:space:]')
  [ -z "$line" ] && continue
  if [ "$line" = "[no-recommends]" ]; then plain=1; continue; fi
  if ! dpkg-query -W -f='${Status}' "$line" 2>/dev/null | grep -q 'install ok installed'; then
    if [ $plain -eq 1 ]; then missing_plain+=("$line"); else missing+=("$line"); fi
  fi
done < "$here/deb-packages.txt"
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_plain[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]} ${missing_plain[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# A package of another architecture ("wine32:i386") needs that architecture
# known to dpkg before the update fetches its lists.
native=$(dpkg --print-architecture)
for p in "${missing[@]}" "${missing_plain[@]}"; do
  case "$p" in
    *:*)
      arch=${p##*:}
      if [ "$arch" != "$native" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        $sudo dpkg --add-architecture "$arch"
      fi
      ;;
  esac
done
$sudo apt-get update -qq
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq "${missing[@]}"
fi
if [ ${#missing_plain[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing_plain[@]}"
fi
