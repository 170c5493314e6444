#!/usr/bin/env bash
# Runs every benchmark the build made, then measures the running app side by
# side with oneko (tools/measure-idle --side-by-side; ZOVAZ_BENCH_IDLE=0 skips
# it, ZOVAZ_BENCH_SECONDS sets its windows, 20 s by default).
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for b in "$build"/benchmarks/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" || status=1
done
if [ "${ZOVAZ_BENCH_IDLE:-1}" != 0 ]; then
  echo "== the running app beside oneko (app + X server CPU, % of one core)"
  "$here/measure-idle" --side-by-side "$build" "${ZOVAZ_BENCH_SECONDS:-20}" || status=1
fi
exit $status
