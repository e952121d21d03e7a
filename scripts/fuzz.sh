#!/usr/bin/env bash
# Runs every fuzz target for a bounded time and reports the ones that crashed.
set -uo pipefail
build=${1:-build/fuzz}
seconds=${2:-60}
failed=()
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] && [ -f "$f" ] || continue
  name=$(basename "$f")
  corpus="$build/corpus/$name"; mkdir -p "$corpus"
  echo "== $name ($seconds s)"
  (cd "$build" && "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "$corpus") > "$build/$name.log" 2>&1 \
    || failed+=("$name")
  tail -n 2 "$build/$name.log"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]} (see $build/<target>.log)"; exit 1
fi
echo "fuzz: no crashes"
