#!/usr/bin/env bash
# Runs a command with a home, XDG folders and a runtime folder of its own,
# removed when it ends: nothing the command writes, nor the services and
# programs it starts (a session bus, a window manager, dconf), reaches the
# caller's home. Every test runs through it (tools/with-display.sh too).
set -euo pipefail
top=$(mktemp -d "${TMPDIR:-/tmp}/zovaz-home.XXXXXX")
trap 'rm -rf "$top"' EXIT
export HOME="$top/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$top/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
status=0
"$@" || status=$?
exit $status
