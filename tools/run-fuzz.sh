#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a set time each, starting from the
# corpus kept in fuzz/corpus/<name>. New inputs go to a scratch folder, so the
# kept corpus changes only by hand. A crash leaves its input in the scratch
# folder's artifacts/ and fails the run.
#   tools/run-fuzz.sh <fuzz build folder> <seconds per target>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
seconds=${2:-120}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zovaz-fuzz.XXXXXX")
status=0
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  target="$build/fuzz/fuzz_$name"
  [ -x "$target" ] || { echo "fuzz: $target is missing (make fuzz builds it)"; exit 1; }
  mkdir -p "$scratch/$name/found" "$scratch/$name/artifacts"
  echo "fuzz: $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$scratch/$name/artifacts/" "$scratch/$name/found" "$corpus" >"$scratch/$name/log" 2>&1; then
    tail -40 "$scratch/$name/log"
    echo "fuzz: $name failed; its input is in $scratch/$name/artifacts"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$scratch/$name/log" | sed "s/^/fuzz: $name: /"
  fi
done
[ $status -eq 0 ] && rm -rf "$scratch"
exit $status
