#!/usr/bin/env bash
# The app on a private X server without any tray host: it keeps running; a second
# launch exits and the first one opens its home window; SIGTERM saves the cat.
#   app-lifecycle.sh <zovaz binary>
set -uo pipefail
app=$1
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" USER="zovaz-test-$$"
mkdir -p "$XDG_CONFIG_HOME/zovaz" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '{"format": 1, "values": {"profile.onboarded": {"bool": true}}}\n' > "$XDG_CONFIG_HOME/zovaz/defaults.json"
fail() { echo "FAIL: $*"; cat "$work/app.log"; exit 1; }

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

"$app" >"$work/app.log" 2>&1 &
pid=$!
await_window 'Zovaz Dock cat' || { kill -0 $pid 2>/dev/null || fail "the app ended without a tray host"; fail "no cat panel"; }
xdotool search --name '^Voziz$' >/dev/null 2>&1 && fail "an onboarded user got the home window at start"

timeout 10 "$app" >"$work/second.log" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "the second launch ended with $rc"
await_window '^Voziz$' || fail "the second launch did not open the home window"
kill -0 $pid 2>/dev/null || fail "the first instance ended"

kill -TERM $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || fail "SIGTERM ended the app with $rc"
grep -q '"savedAt"' "$XDG_CONFIG_HOME/zovaz/defaults.json" || fail "the cat was not saved"
echo "ok"
