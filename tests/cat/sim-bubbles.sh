#!/bin/sh
# zovaz-sim: what the cat says of itself is shown at least two seconds before
# its next bubble replaces it. The scripted road (a birthday with its
# rare-moment photo, then a first focus period and the achievement its end
# earns) shows each pair in order, the second two seconds or more after the
# first, the same with the frame loop; two simulated days with random user
# actions replace no bubble within two seconds. Only the answers to the user
# show at once: to the pointer that found the cat at hide-and-seek, and to the
# pet or meal that cures its sulks.
set -eu
sim="$1"
dir="$2"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0

# The bubbles of a trace, "<seconds> <text>", the text without the marks
# that tell what is translated when shown.
bubbles() { sed -n 's/^ *\([0-9.]*\) bubble \(.*\)$/\1 \2/p' | tr -d '\035\036\037'; }

road() {
  "$sim" --seed 5 --hours 0.5 --every 3600 --start 2027-01-15 --birthday 1-15 --dock "$dir/dock-small.json" \
    --script "$dir/bubble-road.txt" --trace "$@" | bubbles
}
road >"$out/road"
road --frame-loop >"$out/frames"
cmp -s "$out/road" "$out/frames" || { echo "the frame loop shows other bubbles:"; diff "$out/road" "$out/frames" | head -5; status=1; }

# The line after the first that starts with $1 starts with $2, two seconds or more later.
follows() {
  awk -v a="$1" -v b="$2" '
    seen { ok = index($0, b) > 0 && $1 - t >= 2 - 1e-6; exit }
    index($0, a) > 0 { seen = 1; t = $1 }
    END { exit !(seen && ok) }' "$out/road" || { echo "road: '$2' does not follow '$1' after two seconds"; cat "$out/road"; status=1; }
}
follows "DOGUM GUNUN KUTLU OLSUN!" "NADIR AN! ALBUME EKLENDI"
follows "BASARIM: %@ODAKLANDI" "ODAK BITTI!"

# No bubble but an answer comes within two seconds of the one before.
early() {
  awk '
    n && $1 - t < 2 - 1e-6 && index($0, "BULDUN!") == 0 && index($0, "DAHA IYIYIM!") == 0 { print "after " t ": " $0; bad = 1 }
    { n = 1; t = $1 }
    END { exit bad }' "$1"
}
early "$out/road" || status=1
"$sim" --seed 21 --hours 48 --every 86400 --start 2026-11-27 --birthday 11-28 --dock "$dir/dock-small.json" --actions 30 --trace |
  bubbles >"$out/days"
[ -s "$out/days" ] || { echo "two days: no bubble"; status=1; }
early "$out/days" || { echo "two days: a bubble replaced within two seconds"; status=1; }
exit $status
