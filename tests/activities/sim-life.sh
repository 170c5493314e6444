#!/bin/sh
# zovaz-sim: the cat's hobbies, leaf piles and seasonal acts.
# 1. A scripted road starts every kind once and keeps every rule.
# 2. A simulated week from late November (autumn into winter) with random
#    user actions, on three seeds at once, keeps every rule after every tick,
#    and hobbies, leaf piles and seasonal acts each happen at least once.
set -eu
sim="$1"
dir="$2"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0

"$sim" --seed 7 --hours 0.2 --every 3600 --start 2027-01-15 --dock "$dir/dock-small.json" --script "$dir/life-road.txt" --trace \
  >"$out/road" 2>&1 || { echo "the road failed"; tail -5 "$out/road"; status=1; }
grep -q '^# invariants kept$' "$out/road" || { echo "road: a rule was broken"; grep invariant "$out/road" | head -5; status=1; }
for a in "hobby 0" "hobby 1" "hobby 3" "hobby 4" "leafpile" "act snowman" "act snowball" "act icecream" \
         "act sunbathe" "act flower"; do
  grep -q "activity $a\$" "$out/road" || { echo "road: no '$a'"; status=1; }
done

for s in 41 42 43; do
  "$sim" --seed "$s" --hours 168 --every 86400 --start 2026-11-27 --dock "$dir/dock-small.json" --actions 30 \
    >"$out/$s" 2>&1 &
done
wait
for s in 41 42 43; do
  if ! grep -q '^# invariants kept$' "$out/$s"; then
    echo "seed $s: a rule was broken"; grep invariant "$out/$s" | head -5; status=1
  fi
  line=$(grep '^# life ' "$out/$s" || true)
  [ -n "$line" ] || { echo "seed $s: no summary of the cat's hobbies"; status=1; continue; }
  for a in hobby leafpile act; do
    echo "$line" | grep -Eq " $a=[1-9]" || { echo "seed $s: no $a in a week ($line)"; status=1; }
  done
done
exit $status
