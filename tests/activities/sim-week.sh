#!/bin/sh
# zovaz-sim: a simulated week with random user actions, on the seed given,
# keeps every rule after every tick, and each of the cat's own activities (the
# bunny, the cuckoo chime, the DJ, a focus reward, a weather reaction, the
# birthday, a guest, a game of hide-and-seek, an app role, a clipboard clip)
# happens at least once. Each seed is a test of its own, so that they run side
# by side.
#   sim-week.sh <zovaz-sim> <its folder> <seed>
set -eu
sim="$1"
dir="$2"
s="$3"
rc=0
# A run that ended badly (a sanitizer's report, say) shows how, when a check failed.
finish() {
  [ "$1" = 0 ] || [ "$rc" = 0 ] || { echo "seed $s: the simulation ended with $rc"; tail -5 "$out"; }
  exit "$1"
}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$sim" --seed "$s" --hours 168 --every 86400 --dock "$dir/dock-small.json" --actions 30 --birthday 1-17 \
  >"$out" 2>&1 || rc=$?
status=0
if ! grep -q '^# invariants kept$' "$out"; then
  echo "seed $s: a rule was broken"; grep invariant "$out" | head -5; status=1
fi
line=$(grep '^# activities ' "$out" || true)
[ -n "$line" ] || { echo "seed $s: no activity summary"; finish 1; }
for a in bunny cuckoo dj focus weather birthday; do
  echo "$line" | grep -Eq " $a=[1-9]" || { echo "seed $s: no $a in a week ($line)"; status=1; }
done
line=$(grep '^# visitors ' "$out" || true)
[ -n "$line" ] || { echo "seed $s: no visitors summary"; finish 1; }
for a in guest hide; do
  echo "$line" | grep -Eq " $a=[1-9]" || { echo "seed $s: no $a in a week ($line)"; status=1; }
done
line=$(grep '^# roles ' "$out" || true)
[ -n "$line" ] || { echo "seed $s: no roles summary"; finish 1; }
for a in role clip; do
  echo "$line" | grep -Eq " $a=[1-9]" || { echo "seed $s: no $a in a week ($line)"; status=1; }
done
finish $status
