#!/usr/bin/env bash
# Inside the private X server: start the app and take a screenshot every few
# seconds until it ends. A plain window stands beneath the cat's panels, so that
# what shows through them can be seen; ZOVAZ_COMPOSITOR=1 starts a compositing
# manager (xcompmgr) first. The stats widget stands beside the app unless
# ZOVAZ_WIDGET=0.
set -uo pipefail
app=$1
helpers=()
if command -v xmessage >/dev/null; then
  xmessage -geometry 640x260+380+440 "A window beneath the cat's panels" >/dev/null 2>&1 &
  helpers+=($!)
fi
if [ "${ZOVAZ_COMPOSITOR:-0}" = 1 ] && command -v xcompmgr >/dev/null; then
  xcompmgr >/dev/null 2>&1 &
  helpers+=($!)
fi
# The dock the cat lives on.
"$(dirname "$0")/start-dock.sh"
"$app" &
pid=$!
if [ "${ZOVAZ_WIDGET:-1}" = 1 ] && [ -x "$(dirname "$app")/zovaz-widget" ]; then
  "$(dirname "$app")/zovaz-widget" >/dev/null 2>&1 &
  helpers+=($!)
fi
stop() { kill -TERM $pid 2>/dev/null; wait $pid; for h in "${helpers[@]}"; do kill $h 2>/dev/null; done; }
trap 'stop; exit 0' INT TERM
while kill -0 $pid 2>/dev/null; do
  sleep 3
  if [ -x "$(dirname "$app")/zovaz-screenshot" ]; then
    "$(dirname "$app")/zovaz-screenshot" "$ZOVAZ_RUN_DIR/screen.png.tmp.png" && mv -f "$ZOVAZ_RUN_DIR/screen.png.tmp.png" "$ZOVAZ_RUN_DIR/screen.png"
  fi
done
wait $pid
for h in "${helpers[@]}"; do kill $h 2>/dev/null; done
