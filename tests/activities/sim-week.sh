#!/bin/sh
# zovaz-sim: a simulated week with random user actions, on three seeds at
# once, keeps every rule after every tick, and each of the cat's own
# activities (the bunny, the cuckoo chime, the DJ, a focus reward, a weather
# reaction, the birthday, a guest, a game of hide-and-seek, an app role, a
# clipboard clip) happens at least once.
set -eu
sim="$1"
dir="$2"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for s in 31 32 33; do
  "$sim" --seed "$s" --hours 168 --every 86400 --dock "$dir/dock-small.json" --actions 30 --birthday 1-17 \
    >"$out/$s" 2>&1 &
done
wait
status=0
for s in 31 32 33; do
  if ! grep -q '^# invariants kept$' "$out/$s"; then
    echo "seed $s: a rule was broken"; grep invariant "$out/$s" | head -5; status=1
  fi
  line=$(grep '^# activities ' "$out/$s" || true)
  [ -n "$line" ] || { echo "seed $s: no activity summary"; status=1; continue; }
  for a in bunny cuckoo dj focus weather birthday; do
    echo "$line" | grep -Eq " $a=[1-9]" || { echo "seed $s: no $a in a week ($line)"; status=1; }
  done
  line=$(grep '^# visitors ' "$out/$s" || true)
  [ -n "$line" ] || { echo "seed $s: no visitors summary"; status=1; continue; }
  for a in guest hide; do
    echo "$line" | grep -Eq " $a=[1-9]" || { echo "seed $s: no $a in a week ($line)"; status=1; }
  done
  line=$(grep '^# roles ' "$out/$s" || true)
  [ -n "$line" ] || { echo "seed $s: no roles summary"; status=1; continue; }
  for a in role clip; do
    echo "$line" | grep -Eq " $a=[1-9]" || { echo "seed $s: no $a in a week ($line)"; status=1; }
  done
done
exit $status
