#!/usr/bin/env bash
# Runs a command on a private X server with a private session bus.
set -euo pipefail
# Tests that change session settings (dconf, the dock) check this marker.
export ZOVAZ_PRIVATE_SESSION=1
# ZOVAZ_TEST_SCREEN gives another screen (WIDTHxHEIGHTxDEPTH), for tests at another density.
screen=${ZOVAZ_TEST_SCREEN:-1280x800x24}
# The server picks a free display number itself and writes it once it takes
# connections (-displayfd): tests started at the same moment cannot pick the
# same number, as they could when a free number was looked for beforehand.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp 2>/dev/null; }
server=$XVFB_PID
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
if ! read -r -t 30 number <&"${XVFB[0]}"; then
  echo "with-display: the X server did not start" >&2
  exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY
status=0
dbus-run-session -- "$@" || status=$?
exit $status
