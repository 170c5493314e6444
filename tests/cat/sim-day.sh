#!/bin/sh
# zovaz-sim: a simulated day with random user actions over a small Dock keeps
# every rule (needs within 0 to 100, no NaN, positions within the walking
# range) and is the same run for the same seed; the scripted morning feeds
# the cat from a bowl; the popups' road takes it up, makes it fall and hang.
set -eu
sim="$1"
dir="$2"
day() { "$sim" --seed "$1" --hours 24 --every 3600 --dock "$dir/dock-small.json" --actions 30; }
a=$(day 11) || { echo "seed 11: a rule was broken"; echo "$a" | grep invariant; exit 1; }
b=$(day 11)
[ "$a" = "$b" ] || { echo "same seed, different days"; exit 1; }
echo "$a" | grep -q '^# invariants kept$' || { echo "no invariant summary"; exit 1; }
for s in 12 13; do
  day "$s" >/dev/null || { echo "seed $s: a rule was broken"; exit 1; }
done
m=$("$sim" --seed 3 --hours 0.5 --dock "$dir/dock-small.json" --script "$dir/feed-road.txt" --trace)
echo "$m" | grep -q ' state eating ' || { echo "the scripted cat never ate"; exit 1; }
echo "$m" | grep -q '^# actions=20 unknown=0$' || { echo "scripted actions not all played"; echo "$m" | tail -3; exit 1; }
b=$("$sim" --seed 3 --hours 0.05 --script "$dir/banner-road.txt" --trace)
for want in ' state panelClimb ' ' state panelPerch ' ' effect ❗ ' ' state panelHang ' '^# invariants kept$'; do
  echo "$b" | grep -q "$want" || { echo "the popups' road lacks '$want'"; echo "$b" | tail -5; exit 1; }
done
exit 0
