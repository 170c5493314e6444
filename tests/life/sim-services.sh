#!/bin/sh
# zovaz-sim: each of the desktop's services, scripted, reaches the cat through
# the app's wiring: the network going and coming back, music and a new track,
# the low battery and the charger, a calendar event (an all-day one is not
# announced), the weather, and the machine's sleep and waking.
set -eu
sim="$1"
dir="$2"
out=$("$sim" --seed 5 --hours 0.2 --dock "$dir/dock-small.json" --script "$dir/services-road.txt" --trace)
status=0
for want in ' bubble INTERNET YOK?$' ' effect ❓ ' ' bubble INTERNET GELDI$' ' effect 📶 ' \
  ' effect 🎵 ' ' activity dj on$' ' activity dj off$' \
  ' bubble PIL AZ... HALSIZIM$' ' bubble SARJ! YASASIN$' ' effect ⚡️ ' \
  ' bubble HATIRLATMA!$' ' effect 🔔 ' ' state sleeping for ' \
  '^# actions=15 unknown=0$' '^# invariants kept$'; do
  echo "$out" | grep -q -- "$want" || { echo "the services' road lacks '$want'"; status=1; }
done
# One calendar reminder: the all-day event is skipped.
n=$(echo "$out" | grep -c ' bubble HATIRLATMA!$' || true)
[ "$n" = 1 ] || { echo "calendar reminders: $n, expected 1"; status=1; }
[ $status = 0 ] || echo "$out" | grep -E ' (action|bubble|effect|activity) ' | head -60
exit $status
