#!/usr/bin/env bash
# Starts the app, and the stats widget beside it (ZOVAZ_WIDGET=0 leaves the
# widget out). With no display, starts a private X server and session bus
# for them, and keeps a screenshot of that screen in <build>/run/screen.png.
set -euo pipefail
build=${1:-build}
app="$build/bin/zovaz"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  if [ "${ZOVAZ_WIDGET:-1}" = 1 ] && [ -x "$build/bin/zovaz-widget" ]; then
    "$build/bin/zovaz-widget" &
    widget=$!
    trap 'kill $widget 2>/dev/null' EXIT
  fi
  "$app"
  exit
fi

out="$build/run"
mkdir -p "$out"
export ZOVAZ_RUN_DIR="$(cd "$out" && pwd)"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$ZOVAZ_RUN_DIR/xdg-runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
echo "No display: running Zovaz Dock on a private X server."
echo "A screenshot of its screen is written to $out/screen.png every few seconds. Ctrl-C stops it."
exec xvfb-run -a -s "-screen 0 1440x900x24 -nolisten tcp" dbus-run-session -- tools/run-session.sh "$app"
