#!/usr/bin/env bash
# Runs every benchmark the build made.
set -euo pipefail
build=${1:-build}
status=0
for b in "$build"/benchmarks/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" || status=1
done
exit $status
