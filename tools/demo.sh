#!/usr/bin/env bash
# The main job, until the resident manager runs it: make sure the default notebook
# exists and show it; then, on a fresh notebook of its own, install the product, boot,
# pull the mains cable and plug it in again, and tell what the system itself reports.
set -euo pipefail
bin=$1
qw="$bin/quellwatt"

step() { printf '\n== %s\n' "$*"; }

step "The default notebook"
if ! "$qw" machine status >/dev/null 2>&1; then
  "$qw" machine create
fi
"$qw" machine status

demo=$(mktemp -d "${TMPDIR:-/tmp}/quellwatt-demo.XXXXXX")
rmdir "$demo"
export QW_MACHINE="$demo"
cleanup() {
  "$qw" machine shutdown >/dev/null 2>&1 || true
  rm -rf "$demo"
}
trap cleanup EXIT

step "A fresh notebook for the demo: $demo"
"$qw" machine create "$demo" >/dev/null
"$qw" install
"$qw" machine boot

step "The power schemes (the product's own is number 6)"
"$qw" powercfg /list

step "The mains cable is pulled"
"$qw" power battery
"$qw" machine show | grep -E '^(power source|battery|low alarm|critical alarm|lid action)'

step "The charge falls to 9 % (below the low-battery alarm)"
"$qw" battery charge 9
"$qw" machine show | grep -E '^(power source|battery)'

step "The cable is plugged in again"
"$qw" power ac
"$qw" machine show | grep -E '^(power source|battery)'

step "What the emulated OS did (events.log)"
sed 's/^/  /' "$demo/events.log"

step "Shutting the notebook down"
"$qw" machine shutdown
