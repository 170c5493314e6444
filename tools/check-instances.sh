#!/usr/bin/env bash
# Starts ten copies of the app of a prefix (an install, or the build tree) at
# the same instant, on the X server of $DISPLAY with a scratch home, and checks
# that exactly one runs: the nine others hand their launch to it (it opens its
# home window) and end without an error, the first start's files (the
# defaults, the "start at login" entry) are each written whole once, and
# SIGTERM ends the one. Each round starts from a new home.
#   check-instances.sh <prefix> [rounds]
# Run it under tools/with-display.sh (a private X server and session bus).
set -uo pipefail
prefix=$(cd "$1" && pwd) || exit 1
rounds=${2:-3}
copies=10
app="$prefix/bin/zovaz"
[ -x "$app" ] || { echo "FAIL: no program $app"; exit 1; }

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
unset ZOVAZ_ASSETS QT_QPA_PLATFORM
export USER="zovaz-test-$$"

fail() {
  echo "FAIL (round $round): $*"
  for log in "$work"/round/app*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log"):"; tail -10 "$log"; }
  done
  exit 1
}

running() {
  local n=0 p
  for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done
  echo $n
}

for round in $(seq 1 "$rounds"); do
  rm -rf "$work/round"
  home="$work/round/home"
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  export XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/round/runtime"
  mkdir -p "$XDG_CONFIG_HOME/zovaz" "$work/round/cwd" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  # The welcome would open the home window at start: this user has seen it, so
  # the home window shows that the launches were handed over.
  printf '{"format": 1, "values": {"profile.onboarded": {"bool": true}}}\n' >"$XDG_CONFIG_HOME/zovaz/defaults.json"
  cd "$work/round/cwd" || exit 1

  pids=()
  for i in $(seq 1 $copies); do
    "$app" >"$work/round/app$i.log" 2>&1 &
    pids+=($!)
  done

  # The round ends as soon as one runs and the others have ended.
  deadline=$((SECONDS + 60))
  until [ "$(running)" -le 1 ]; do
    [ $SECONDS -lt $deadline ] || fail "$(running) copies still run after 60 s"
    sleep 0.05
  done
  holder=
  for i in "${!pids[@]}"; do
    if kill -0 "${pids[$i]}" 2>/dev/null; then
      holder=${pids[$i]}
    else
      wait "${pids[$i]}"
      rc=$?
      [ $rc -eq 0 ] || fail "copy $((i + 1)) ended with $rc"
    fi
  done
  [ -n "$holder" ] || fail "no copy runs"

  deadline=$((SECONDS + 30))
  until xdotool search --name '^Voziz$' >/dev/null 2>&1; do
    kill -0 "$holder" 2>/dev/null || fail "the running copy ended"
    [ $SECONDS -lt $deadline ] || fail "the launches handed over did not open the home window"
    sleep 0.05
  done
  cats=$(xdotool search --name 'Zovaz Dock cat' 2>/dev/null | wc -l)
  [ "$cats" -ge 1 ] || fail "no cat panel"
  [ "$(xdotool search --onlyvisible --name '^Voziz$' 2>/dev/null | wc -l)" -eq 1 ] || fail "more than one home window"

  entry="$XDG_CONFIG_HOME/autostart/zovaz.desktop"
  deadline=$((SECONDS + 10))
  until [ -f "$entry" ] || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
  grep -q '^Exec=' "$entry" 2>/dev/null || fail "no whole autostart entry"

  kill -TERM "$holder"
  wait "$holder"
  rc=$?
  [ $rc -eq 0 ] || fail "SIGTERM ended the app with $rc"
  pids=()
  python3 -c 'import json, sys; v = json.load(open(sys.argv[1]))["values"]; sys.exit(0 if "savedAt" in v else 1)' \
    "$XDG_CONFIG_HOME/zovaz/defaults.json" || fail "the defaults are not one whole file with the cat saved"
  leftovers=$(find "$home" -name '.*.saving*')
  [ -z "$leftovers" ] || fail "temporaries left: $leftovers"
  if grep -h -E 'SingleInstance|Defaults:|giriş öğesi|autostart' "$work"/round/app*.log; then
    fail "a copy reported an error"
  fi
  echo "round $round: one of $copies copies ran, the others handed over"
done
echo "ok: $app"
