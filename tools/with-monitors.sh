#!/usr/bin/env bash
# Runs a command on a private X server with two monitors side by side and a
# private session bus. Xvfb and Xephyr give Qt one screen however they are
# started, so this runs Xorg with its dummy video driver, whose outputs RandR
# can turn on and off like real ones:
#   DUMMY0 1280x800 at 0,0 (primary), DUMMY1 1024x768 at 1280,0.
# A test takes the second monitor away with `xrandr --output DUMMY1 --off`.
# The bus and the command have a home of their own (tools/with-home.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export ZOVAZ_PRIVATE_SESSION=1
# The GTK programs a test starts (a window manager, Plank, a notification
# daemon) leave the accessibility bus alone: each would start one, and on a
# busy machine a window manager's start waits seconds for it.
export NO_AT_BRIDGE=1

xorg=/usr/lib/xorg/Xorg
[ -x "$xorg" ] || xorg=$(command -v Xorg)
dir=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

cat > "$dir/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2560 1024
  EndSubSection
EndSection
CONF
mkdir "$dir/conf.d"

# The server writes its display number to the pipe once it takes connections.
# It shares the console's virtual terminal instead of switching to one of its
# own (as root on a machine with a console it would take the screen away).
mkfifo "$dir/displayfd"
"$xorg" -displayfd 3 -config "$dir/xorg.conf" -configdir "$dir/conf.d" -logfile "$dir/xorg.log" \
    -noreset -novtswitch -sharevts -nolisten tcp -auth /dev/null 3>"$dir/displayfd" >"$dir/out.log" 2>&1 &
server=$!
if ! read -r -t 20 number <"$dir/displayfd"; then
    echo "with-monitors: Xorg did not start" >&2
    cat "$dir/out.log" >&2
    exit 1
fi
export DISPLAY=":$number"
xrandr --addmode DUMMY1 1024x768
xrandr --output DUMMY0 --mode 1280x800 --pos 0x0 --primary --output DUMMY1 --mode 1024x768 --pos 1280x0
# The command runs as a child, so the server is stopped when it ends.
"$here/with-home.sh" dbus-run-session -- "$@"
