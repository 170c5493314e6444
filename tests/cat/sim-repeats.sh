#!/bin/sh
# zovaz-sim: the same seed gives the same run; the cat's needs fall and its
# state changes; another seed gives another run.
set -eu
sim="$1"
a=$("$sim" --seed 7 --hours 3 --every 1800)
b=$("$sim" --seed 7 --hours 3 --every 1800)
c=$("$sim" --seed 8 --hours 3 --every 1800)
[ "$a" = "$b" ] || { echo "same seed, different runs"; exit 1; }
[ "$a" != "$c" ] || { echo "different seeds, same run"; exit 1; }
echo "$a" | grep -q '^ *0.000 needs hunger=80.000 ' || { echo "unexpected start"; exit 1; }
echo "$a" | grep -q '^ *10800.000 needs hunger=44.000 hygiene=66.000 ' || { echo "needs did not fall as expected"; echo "$a"; exit 1; }
[ "$(echo "$a" | grep -c ' state ')" -gt 10 ] || { echo "too few state changes"; exit 1; }
"$sim" --hunger 150 >/dev/null 2>&1 && { echo "out-of-range need accepted"; exit 1; }
exit 0
