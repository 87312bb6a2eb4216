#!/usr/bin/env bash
# The main job: on a fresh default notebook, log on (which installs the product and
# starts the resident manager AQWMain.exe), pull the mains cable, and tell what the
# system itself reports happened, with screenshots of the tray icon's tooltip and its two
# menus; then plug it in again.
set -euo pipefail
bin=$1
qw="$bin/quellwatt"

step() { printf '\n== %s\n' "$*"; }
indent() { sed 's/^/  /'; }
# The number of the last hardware-library call the machine recorded.
last_call() {
  local n
  n=$("$qw" machine hardware | tail -n 1 | cut -d' ' -f1)
  echo "${n:-0}"
}
tasks() {
  local dir="$QW_MACHINE/drive_c/WINDOWS/Tasks"
  if [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ]; then ls -1 "$dir" | indent; else echo "  (none)"; fi
}
dc_values() {
  "$qw" powercfg /query 6 | grep -E '^(active|monitor dc|disk dc|standby dc|hibernate dc|lid dc|power button dc|throttle dc|low alarm|critical alarm)' | indent
}

# The screenshots stay after the demo, beside the programs' folder.
shots="$(cd "$bin/.." && pwd)/demo"
demo=$(mktemp -d "${TMPDIR:-/tmp}/quellwatt-demo.XXXXXX")
rmdir "$demo"
export QW_MACHINE="$demo"
cleanup() {
  "$qw" machine shutdown >/dev/null 2>&1 || true
  # A demo that ran to its end keeps its notebook for the live view it names last.
  [ -f "$demo/.kept" ] || rm -rf "$demo"
}
trap cleanup EXIT

step "A fresh notebook: $demo"
"$qw" machine create "$demo" >/dev/null
"$qw" machine show | grep -E '^(power source|battery)' | indent
# The user scheduled a low-battery task of their own before the product came.
mkdir -p "$demo/drive_c/WINDOWS/Tasks"
printf 'the user'"'"'s own task\n' >"$demo/drive_c/WINDOWS/Tasks/Low Battery Alarm Program.job"
echo "  C:\\WINDOWS\\Tasks:"
tasks

step "The user logs on: the product is installed and AQWMain.exe starts"
"$qw" logon
"$qw" windows | grep -E 'AQWMain' | indent

step "On mains: the active profile and the product's power scheme"
"$qw" profiles | grep -F '*' | indent
"$qw" powercfg /list | indent

mark=$(last_call)
step "The mains cable is pulled"
"$qw" power battery

step "The power status now"
"$qw" machine show | grep -E '^(power source|battery)' | indent
step "The profile that became active"
"$qw" profiles | grep -F '*' | indent
step "What the user sees now (screenshots in $shots)"
mkdir -p "$shots"
"$qw" screenshot --tip AQWMainClass 1 "$shots/tray-tooltip.png"
echo "  tray-tooltip.png      the notification area with the icon's tooltip"
for side in left right; do
  "$qw" tray click AQWMainClass 1 "$side"
  "$qw" ui wait '#32768' >/dev/null
  sleep 0.3 # the menu draws its items once it shows
  "$qw" screenshot "$shots/tray-$side-menu.png"
  "$qw" ui key Escape
  "$qw" ui wait '#32768' --gone >/dev/null
done
echo "  tray-left-menu.png    the left-click menu: the applet's pages and the profiles"
echo "  tray-right-menu.png   the right-click menu: hibernation, help, About, settings"
step "The scheme values now in force on battery (powercfg /query 6)"
dc_values
step "What the hardware library was told"
"$qw" machine hardware --after "$mark" | indent
step "The alarm task files (C:\\WINDOWS\\Tasks): the user's task set aside while the product runs"
tasks
step "The trace"
if [ -s "$demo/trace.log" ]; then indent <"$demo/trace.log"; else echo "  (no failure was traced)"; fi
if grep -q 'AQWMain/System.cpp:[0-9]* level=7' "$demo/trace.log" 2>/dev/null; then
  echo "  (System.cpp, level 7, at the start: the battery meter's host AQWBattM.exe is not in this build yet)"
fi

mark=$(last_call)
step "The cable is plugged in again"
"$qw" power ac
"$qw" profiles | grep -F '*' | indent
"$qw" machine hardware --after "$mark" | indent

step "What the emulated OS recorded (events.log)"
indent <"$demo/events.log"

step "Shutting the notebook down (the session ends, AQWMain.exe with it)"
"$qw" machine shutdown
step "The alarm task files after the session (the user's task stays aside until the product's scheme is given up)"
tasks

touch "$demo/.kept"
step "The live view of this notebook: its screen, mouse and keys, the hardware and the logs in your browser"
echo "  QW_MACHINE=$demo $qw logon && QW_MACHINE=$demo $qw view"
