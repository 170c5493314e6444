#!/bin/sh
# zovaz-sim: the cat's hobbies, leaf piles and seasonal acts.
#   sim-life.sh <zovaz-sim> <its folder> road
# A scripted road starts every kind once and keeps every rule.
#   sim-life.sh <zovaz-sim> <its folder> <seed>
# A simulated week from late November (autumn into winter) with random user
# actions, on the seed given, keeps every rule after every tick, and hobbies,
# leaf piles and seasonal acts each happen at least once.
# The road and each seed are tests of their own, so that they run side by side.
set -eu
sim="$1"
dir="$2"
what="$3"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0

if [ "$what" = road ]; then
  "$sim" --seed 7 --hours 0.2 --every 3600 --start 2027-01-15 --dock "$dir/dock-small.json" --script "$dir/life-road.txt" --trace \
    >"$out" 2>&1 || { echo "the road failed"; tail -5 "$out"; status=1; }
  grep -q '^# invariants kept$' "$out" || { echo "road: a rule was broken"; grep invariant "$out" | head -5; status=1; }
  for a in "hobby 0" "hobby 1" "hobby 3" "hobby 4" "leafpile" "act snowman" "act snowball" "act icecream" \
           "act sunbathe" "act flower"; do
    grep -q "activity $a\$" "$out" || { echo "road: no '$a'"; status=1; }
  done
  exit $status
fi

s="$what"
rc=0
# A run that ended badly (a sanitizer's report, say) shows how, when a check failed.
finish() {
  [ "$1" = 0 ] || [ "$rc" = 0 ] || { echo "seed $s: the simulation ended with $rc"; tail -5 "$out"; }
  exit "$1"
}
"$sim" --seed "$s" --hours 168 --every 86400 --start 2026-11-27 --dock "$dir/dock-small.json" --actions 30 \
  >"$out" 2>&1 || rc=$?
if ! grep -q '^# invariants kept$' "$out"; then
  echo "seed $s: a rule was broken"; grep invariant "$out" | head -5; status=1
fi
line=$(grep '^# life ' "$out" || true)
[ -n "$line" ] || { echo "seed $s: no summary of the cat's hobbies"; finish 1; }
for a in hobby leafpile act; do
  echo "$line" | grep -Eq " $a=[1-9]" || { echo "seed $s: no $a in a week ($line)"; status=1; }
done
finish $status
