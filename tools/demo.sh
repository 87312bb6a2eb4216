#!/usr/bin/env bash
# The main job: make sure the default notebook exists, then show it.
set -euo pipefail
bin=$1
qw="$bin/quellwatt"
dir=$("$qw" --json machine status 2>/dev/null | sed -n 's/.*"machine":"\([^"]*\)".*/\1/p' || true)
if [ -z "$dir" ]; then
  "$qw" machine create
fi
"$qw" machine status
echo
echo "The notebook (machine.ini):"
dir=$("$qw" --json machine status | sed -n 's/.*"machine":"\([^"]*\)".*/\1/p')
grep -vE '^\s*(;|$)' "$dir/machine.ini" | sed 's/^/  /'
