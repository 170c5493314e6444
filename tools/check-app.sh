#!/usr/bin/env bash
# Starts the app of a prefix (an install, a package unpacked anywhere, or the
# build tree itself) on the X server of $DISPLAY, with no tray host and with a
# scratch home and working folder, and checks what a user gets: the cat drawn
# on the screen in its generated colours, no home window at start for a user
# who has seen the welcome, the "start at login" entry naming a program that
# outlives a build tree, a second launch opening the home window, and SIGTERM
# ending the app with the cat saved. With strace at hand and folders given with
# --forbid (the build tree, the source tree), it also checks that the app opened
# its sounds from beside itself and nothing under those folders. With
# --calendar missing|installed, the user has the calendar switch on: the app
# must name the calendar package it lacks, or not.
#   check-app.sh <prefix> [--forbid DIR]... [--calendar missing|installed]
# Run it under tools/with-display.sh (a private X server and session bus).
set -uo pipefail
prefix=$(cd "$1" && pwd) || exit 1
shift
forbidden=()
calendar=
while [ $# -gt 0 ]; do
  case $1 in
    --forbid) forbidden+=("$(cd "$2" && pwd -P)"); shift 2 ;;
    --calendar) calendar=$2; shift 2 ;;
    *) echo "check-app: unknown argument $1" >&2; exit 2 ;;
  esac
done
app="$prefix/bin/zovaz"
[ -x "$app" ] || { echo "FAIL: no program $app"; exit 1; }

work=$(mktemp -d)
pid=
# Under strace, the app is strace's child; strace ends with the app's status.
stop_app() {
  local traced
  traced=$(pgrep -P "$pid" -x zovaz)
  kill "$1" "${traced:-$pid}" 2>/dev/null
}
trap '[ -n "$pid" ] && stop_app -KILL; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_STATE_HOME="$work/home/.local/state" XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
export USER="zovaz-test-$$"
mkdir -p "$XDG_CONFIG_HOME/zovaz" "$work/cwd" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# The welcome would open the home window at start: this user has seen it.
switch=
[ -n "$calendar" ] && switch=', "profile.calendarOn": {"bool": true}'
printf '{"format": 1, "values": {"profile.onboarded": {"bool": true}%s}}\n' "$switch" >"$XDG_CONFIG_HOME/zovaz/defaults.json"
unset ZOVAZ_ASSETS QT_QPA_PLATFORM
cd "$work/cwd" || exit 1
fail() {
  echo "FAIL: $*"
  echo "--- the app's output:"
  tail -20 "$work/app.log"
  exit 1
}

# Waits for a window with this name, looking every 50 ms; false when the app
# ended or none came within 30 s (a safety net for a loaded machine).
await_window() {
  local deadline=$((SECONDS + 30))
  until xdotool search --name "$1" >/dev/null 2>&1; do
    kill -0 $pid 2>/dev/null || return 1
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# The cat's pixels in the cat panel's rectangle of the screen: those that differ
# from the screen's background (its top left corner), and of them those of the
# generated cat's fur. Prints "<changed> <fur>".
cat_pixels() {
  local window X Y WIDTH HEIGHT
  window=$(xdotool search --name 'Zovaz Dock cat' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xwd -root -silent >"$work/screen.xwd" || return 1
  python3 - "$work/screen.xwd" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'EOF'
import struct, sys
from array import array
data = open(sys.argv[1], "rb").read()
x0, y0, w, h = map(int, sys.argv[2:6])
head = struct.unpack(">25I", data[:100])
header_size, width, height = head[0], head[4], head[5]
byte_order, bits, line, ncolors = head[7], head[11], head[12], head[19]
if bits not in (24, 32) or byte_order != 0:
    sys.exit("a screen of %d bits a pixel, byte order %d" % (bits, byte_order))
pixels = header_size + ncolors * 12
step = bits // 8
def row(y, x1, x2):
    raw = data[pixels + y * line + x1 * step:pixels + y * line + x2 * step]
    if step == 4:
        return [v & 0xFFFFFF for v in array("I", raw)]
    return [raw[i] | raw[i + 1] << 8 | raw[i + 2] << 16 for i in range(0, len(raw), 3)]
background = row(0, 0, 1)[0]
# The generated sheet's fur and stripes of ZOVAZ (resources/art/skins.txt),
# drawn unblended: a stand-in drawn without the generated art has neither.
fur = {0xEBA460, 0xC97A3A}
changed = orange = 0
x1, x2 = max(0, x0), min(width, x0 + w)
for y in range(max(0, y0), min(height, y0 + h)):
    values = row(y, x1, x2)
    changed += sum(1 for v in values if v != background)
    orange += sum(1 for v in values if v in fur)
print(changed, orange)
EOF
}

if [ ${#forbidden[@]} -gt 0 ] && command -v strace >/dev/null; then
  # LeakSanitizer cannot work under ptrace (a sanitizer build's app).
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  strace -f -qq -e trace=%file -o "$work/files.log" "$app" >"$work/app.log" 2>&1 &
else
  forbidden=()
  "$app" >"$work/app.log" 2>&1 &
fi
pid=$!
await_window 'Zovaz Dock cat' || fail "no cat panel appeared"
xdotool search --name '^Voziz$' >/dev/null 2>&1 && fail "an onboarded user got the home window at start"

# The cat comes in with a jump: wait until it is drawn, at most 30 s.
deadline=$((SECONDS + 30))
while :; do
  read -r changed orange < <(cat_pixels) || fail "no picture of the screen"
  [ "${orange:-0}" -ge 40 ] && break
  [ $SECONDS -lt $deadline ] || fail "the cat was not drawn ($changed pixels changed in its panel, $orange of its fur)"
  sleep 0.2
done
echo "the cat is drawn: $changed pixels in its panel, $orange of its fur"

# The calendar switch on: without the calendar module the app names its package.
case $calendar in
  missing) grep -q 'zovaz-calendar' "$work/app.log" || fail "the calendar switch is on, the module missing, and nothing names zovaz-calendar" ;;
  installed) grep 'zovaz-calendar' "$work/app.log" && fail "the calendar module is installed, yet the app asks for it" ;;
esac

# Its first start turned "start at login" on: the entry names this program
# when it is an installed one (its assets beside it); from a build tree, an
# installed zovaz when there is one.
entry="$XDG_CONFIG_HOME/autostart/zovaz.desktop"
deadline=$((SECONDS + 10))
until [ -f "$entry" ] || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
named=$(sed -n 's/^Exec=//p' "$entry" 2>/dev/null)
wanted=$(readlink -f "$app")
if [ ! -d "$prefix/share/zovaz/assets" ] && installed=$(command -v zovaz) && [ -d "$(dirname "$installed")/../share/zovaz/assets" ]; then
  wanted=$(readlink -f "$installed")
fi
[ "$named" = "$wanted" ] || fail "the autostart entry starts '${named:-nothing}', not $wanted"

# Launched again (from the menu, say): the running one opens its home window.
timeout 10 "$app" >"$work/second.log" 2>&1 || fail "the second launch ended with $?"
await_window '^Voziz$' || fail "the second launch did not open the home window"

# The sounds too come from beside the program: the cat's jump in meows.
if [ ${#forbidden[@]} -gt 0 ]; then
  deadline=$((SECONDS + 30))
  until grep -q "openat(.*\"$prefix/share/zovaz/assets/[^\"]*\.wav\"" "$work/files.log"; do
    [ $SECONDS -lt $deadline ] || fail "no sound was opened from $prefix/share/zovaz/assets"
    sleep 0.1
  done
fi

stop_app -TERM
wait $pid
rc=$?
pid=
[ $rc -eq 0 ] || fail "SIGTERM ended the app with $rc"
grep -q '"savedAt"' "$XDG_CONFIG_HOME/zovaz/defaults.json" || fail "the cat was not saved"

for dir in "${forbidden[@]}"; do
  if grep -F "\"$dir" "$work/files.log" | head -3 | grep .; then
    fail "the app opened files under $dir"
  fi
done
echo "ok: $app"
