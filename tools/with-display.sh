#!/usr/bin/env bash
# Runs a command on a private X server with a private session bus, both with a
# home and XDG folders of their own (tools/with-home.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Tests that change session settings (dconf, the dock) check this marker.
export ZOVAZ_PRIVATE_SESSION=1
# The GTK programs a test starts (a window manager, Plank, a notification
# daemon) leave the accessibility bus alone: each would start one, and on a
# busy machine a window manager's start waits seconds for it.
export NO_AT_BRIDGE=1
# ZOVAZ_TEST_SCREEN gives another screen (WIDTHxHEIGHTxDEPTH), for tests at another density.
screen=${ZOVAZ_TEST_SCREEN:-1280x800x24}
dir=$(mktemp -d)
server=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  server=
}
trap 'stop_server; rm -rf "$dir"' EXIT

# What the server said and which X servers the machine has, for a failure no
# test could explain from its own output.
report() {
  echo "with-display: $1" >&2
  sed 's/^/  Xvfb: /' "$dir/xvfb.log" >&2 2>/dev/null || true
  echo "  sockets: $(ls /tmp/.X11-unix 2>/dev/null | tr '\n' ' ')" >&2
  echo "  servers: $(pgrep -a -x 'Xvfb|Xorg' 2>/dev/null | tr '\n' ';')" >&2
}

# The server picks a free display number itself and writes it once it takes
# connections (-displayfd): tests started at the same moment cannot pick the
# same number, as they could when a free number was looked for beforehand.
# A server that does not answer its first client is reported and replaced.
# -noreset: by default the server resets when its last client leaves, and a
# reset drops every connection still being set up. A test's clients come and
# go (this check, xdotool polling for a window, the app starting): one that
# connected just as the last other one left was turned away ("could not
# connect to display") though the server ran on.
for attempt in 1 2 3; do
  rm -f "$dir/displayfd" && mkfifo "$dir/displayfd"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/displayfd" >"$dir/xvfb.log" 2>&1 &
  server=$!
  number=
  if read -r -t 30 number <"$dir/displayfd" && [ -n "$number" ] && DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
    break
  fi
  report "the X server${number:+ on :$number} did not answer (attempt $attempt)"
  stop_server
  [ "$attempt" -lt 3 ] || exit 1
done
export DISPLAY=":$number"
unset XAUTHORITY
status=0
"$here/with-home.sh" dbus-run-session -- "$@" || status=$?
if [ $status -ne 0 ]; then
  if ! kill -0 "$server" 2>/dev/null; then
    report "the X server on $DISPLAY ended while the command ran"
  elif ! xdpyinfo >/dev/null 2>&1; then
    report "the X server on $DISPLAY runs but no longer answers"
  fi
fi
exit $status
