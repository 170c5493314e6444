#!/bin/sh
# zovaz-sim --frame-loop: the cat ticked from the frame loop, which lets pass
# the frames in which the cat says nothing would change, does exactly what the
# cat ticked every frame does: the traces are equal line by line, over a Dock
# with icons and random user actions, with the desktop's services, with the
# hobbies and scenes, and over a long sleep; and a sleeping cat lets most of
# its frames pass.
set -eu
sim="$1"
dir="$2"
same() { # <label> <arguments...>: the two runs print the same trace
  label="$1"
  shift
  a=$("$sim" "$@" --trace) || { { echo "$label: a rule was broken"; echo "$a" | grep invariant; } >&2; exit 1; }
  b=$("$sim" "$@" --trace --frame-loop) || { { echo "$label: a rule was broken in the frame loop"; echo "$b" | grep invariant; } >&2; exit 1; }
  if [ "$a" != "$(echo "$b" | grep -v '^# frames ')" ]; then
    tmp=$(mktemp -d)
    echo "$a" >"$tmp/every-frame"
    echo "$b" | grep -v '^# frames ' >"$tmp/frame-loop"
    { echo "$label: the frame loop's trace differs"; diff -u "$tmp/every-frame" "$tmp/frame-loop" | head -20; } >&2 || true
    rm -rf "$tmp"
    exit 1
  fi
  echo "$b" | grep '^# frames '
}
for seed in 21 22 23; do
  same "seed $seed" --seed "$seed" --hours 3 --every 600 --dock "$dir/dock-small.json" --actions 20 >/dev/null
done
same "services" --seed 5 --hours 1 --every 300 --script "$dir/services-road.txt" >/dev/null
same "life" --seed 6 --hours 1 --every 300 --dock "$dir/dock-small.json" --script "$dir/life-road.txt" --start 2026-10-14 >/dev/null
same "sleeping" --seed 9 --hours 8 --every 1800 --sleeping --energy 5 >/dev/null
# Half an hour of deep sleep: the loop runs about one frame in twenty.
frames=$(same "deep sleep" --seed 4 --hours 0.5 --every 600 --sleeping --energy 5)
run=$(echo "$frames" | sed -n 's/^# frames run=\([0-9]*\) passed=.*/\1/p')
passed=$(echo "$frames" | sed -n 's/.* passed=\([0-9]*\)$/\1/p')
[ "$passed" -gt $((run * 10)) ] || { echo "the sleeping cat's frames were not let pass: $frames"; exit 1; }
exit 0
