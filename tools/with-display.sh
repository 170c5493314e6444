#!/usr/bin/env bash
# Runs a command on a private X server with a private session bus.
set -euo pipefail
# Tests that change session settings (dconf, the dock) check this marker.
export ZOVAZ_PRIVATE_SESSION=1
# ZOVAZ_TEST_SCREEN gives another screen (WIDTHxHEIGHTxDEPTH), for tests at another density.
exec xvfb-run -a -s "-screen 0 ${ZOVAZ_TEST_SCREEN:-1280x800x24} -nolisten tcp" dbus-run-session -- "$@"
