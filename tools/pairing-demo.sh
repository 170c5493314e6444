#!/usr/bin/env bash
# Two copies of the app paired through the pairing server, on one machine.
#
#   tools/pairing-demo.sh [build] [out-dir]
#
# Starts zovaz-pairing-server on loopback (plain HTTP), then two sides, A and B,
# each with its own XDG folders, its own private X server (Xvfb), session bus,
# gnome-keyring-daemon (unlocked, empty password) as the Secret Service, Plank
# and the app pointed at the local server. A asks the server for a code and B
# joins with it, through the same requests the pairing card sends; each app is
# then given its side of the pairing the way an older version left it (the
# credential under "partner.secret"), so it moves the credential into the
# keyring at start-up. Screenshots of both screens go to out-dir (default
# /tmp/zovaz-pairing-demo): both cats visiting, A's screen while the heart B
# sent from its pairing card arrives, and A's card once B left (through the
# same "leave" request B's card sends).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${1:-}" = --side ]; then
  # Inside one side's X server and session bus: keyring, dock, app.
  side_dir=$2
  # A login keyring, made and unlocked with the password "demo", is the default one.
  mkdir -p "$XDG_DATA_HOME/keyrings"
  printf login >"$XDG_DATA_HOME/keyrings/default"
  echo -n demo | gnome-keyring-daemon --unlock --components=secrets >"$side_dir/keyring.env" 2>/dev/null || true
  "$here/start-dock.sh" || true
  "$3" >"$side_dir/app.log" 2>&1
  # The app ends with its X server; the keyring goes with it.
  keyring_pid=$(sed -n 's/^GNOME_KEYRING_PID=//p' "$side_dir/keyring.env")
  [ -n "$keyring_pid" ] && kill "$keyring_pid" 2>/dev/null
  exit 0
fi

build=${1:-build}
out=${2:-/tmp/zovaz-pairing-demo}
bin="$(cd "$build/bin" && pwd)"

for tool in Xvfb dbus-run-session gnome-keyring-daemon curl xdotool import; do
  command -v $tool >/dev/null || { echo "pairing-demo: $tool is missing (tools/setup.sh installs it)"; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

# The server, on a loopback port the system picks; it names it once it listens.
server_bin="$build/server/zovaz-pairing-server"
[ -x "$server_bin" ] || server_bin="$bin/zovaz-pairing-server"
"$server_bin" --port 0 --db "$out/pairings.sqlite" >"$out/server.log" 2>&1 &
pids+=($!)
server=
for _ in $(seq 100); do
  server=$(sed -n 's|^listening on \(http://.*\)$|\1|p' "$out/server.log")
  [ -n "$server" ] && break
  sleep 0.1
done
[ -n "$server" ] || { echo "pairing-demo: the server did not start"; cat "$out/server.log"; exit 1; }

post() { curl -s -X POST -H 'Content-Type: application/json' --data "$2" "$server/api/partner/$1"; }
field() { python3 -c 'import json,sys; print(json.load(sys.stdin)[sys.argv[1]])' "$1"; }

# A makes the code, B joins it.
a=$(post create '{"name":"Pamuk","skin":"black","acc":"","state":"sit"}')
code=$(echo "$a" | field code)
secret_a=$(echo "$a" | field secret)
secret_b=$(post join "{\"name\":\"Zovaz\",\"skin\":\"\",\"acc\":\"\",\"state\":\"sit\",\"code\":\"$code\"}" | field secret)
echo "pairing code $code"

declare -A display=() name=([A]=Pamuk [B]=Zovaz) skin=([A]=black [B]=zovaz) slot=([A]=A [B]=B) \
  secret=([A]=$secret_a [B]=$secret_b)
for s in A B; do
  d="$out/$s"
  mkdir -p "$d/config/zovaz" "$d/data" "$d/cache" "$d/runtime"
  chmod 700 "$d/runtime"
  cat >"$d/config/zovaz/defaults.json" <<EOF
{"format": 1, "values": {
 "partner.server": {"text": "$server"},
 "profile.name": {"text": "${name[$s]}"},
 "profile.onboarded": {"bool": true},
 "profile.skin": {"text": "${skin[$s]}"},
 "partner.code": {"text": "$code"},
 "partner.slot": {"text": "${slot[$s]}"},
 "partner.secret": {"text": "${secret[$s]}"}}}
EOF
  # The X server takes a free display number and names it once it takes connections.
  mkfifo "$d/displayfd"
  Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp 3>"$d/displayfd" >/dev/null 2>&1 &
  pids+=($!)
  read -r -t 30 "display[$s]" <"$d/displayfd" || { echo "pairing-demo: the X server of side $s did not start"; exit 1; }
  rm -f "$d/displayfd"
done
for s in A B; do
  d="$out/$s"
  env DISPLAY=":${display[$s]}" XDG_CONFIG_HOME="$d/config" XDG_DATA_HOME="$d/data" XDG_CACHE_HOME="$d/cache" \
    XDG_RUNTIME_DIR="$d/runtime" QT_QPA_PLATFORM=xcb \
    dbus-run-session -- "$0" --side "$d" "$bin/zovaz" &
  pids+=($!)
done

shot() { # <side> <name>
  DISPLAY=":${display[$1]}" import -window root "$out/$1-$2.png"
}
# The partner's cat walks in from the right within a few polls.
sleep 25
shot A visiting
shot B visiting

# Each side's home window (a second start opens it), on the settings tab.
home() { # <side>
  local d="$out/$1"
  env DISPLAY=":${display[$1]}" XDG_CONFIG_HOME="$d/config" XDG_DATA_HOME="$d/data" XDG_CACHE_HOME="$d/cache" \
    XDG_RUNTIME_DIR="$d/runtime" QT_QPA_PLATFORM=xcb "$bin/zovaz" >/dev/null 2>&1 || true
  sleep 2
}
click() { # <side> <object name>: the centre of that widget in the home window
  local at win geo
  at=$(QT_QPA_PLATFORM=offscreen "$bin/zovaz-render-home" --lang en --tab settings --partner linked --where "$2" \
        --out /dev/null 2>/dev/null) || return 0
  win=$(DISPLAY=":${display[$1]}" xdotool search --name 'Voziz' | head -1) || return 0
  [ -n "$win" ] || { echo "side $1: no home window to click $2"; return 0; }
  geo=$(DISPLAY=":${display[$1]}" xdotool getwindowgeometry --shell "$win")
  local X Y; X=$(echo "$geo" | sed -n 's/^X=//p'); Y=$(echo "$geo" | sed -n 's/^Y=//p')
  echo "side $1: $2 at $((X + ${at% *})),$((Y + ${at#* }))"
  DISPLAY=":${display[$1]}" xdotool mousemove $((X + ${at% *})) $((Y + ${at#* })) click 1
  sleep 1
}
for s in A B; do home $s; click $s tab.settings; done
click B partner.gift.heart
# A's next poll (within 6 s) brings the heart: its bubble stays 4 s.
for i in 1 2 3 4; do sleep 2; shot A gift-$i; done
shot B gift

# B leaves (as its card's "AYRIL" does once confirmed); A's next poll finds nobody.
post leave "{\"code\":\"$code\",\"slot\":\"B\",\"secret\":\"$secret_b\"}" >/dev/null
sleep 12
shot A partner-left
shot B after-leaving
echo "screenshots in $out:"
ls "$out"/*.png
