#!/usr/bin/env bash
# Inside the private X server: start the app and take a screenshot every few
# seconds until it ends.
set -uo pipefail
app=$1
# The dock the cat lives on.
"$(dirname "$0")/start-dock.sh"
"$app" &
pid=$!
trap 'kill -TERM $pid 2>/dev/null; wait $pid; exit 0' INT TERM
while kill -0 $pid 2>/dev/null; do
  sleep 3
  if [ -x "$(dirname "$app")/zovaz-screenshot" ]; then
    "$(dirname "$app")/zovaz-screenshot" "$ZOVAZ_RUN_DIR/screen.png.tmp.png" && mv -f "$ZOVAZ_RUN_DIR/screen.png.tmp.png" "$ZOVAZ_RUN_DIR/screen.png"
  fi
done
wait $pid
