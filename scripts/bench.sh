#!/usr/bin/env bash
# Runs every benchmark of a build and prints one table of all figures beside their targets
# (bench/targets.tsv) with a verdict. Usage: bench.sh [build folder]
#
# Each program runs in a fresh working and temporary folder with Google Benchmark's JSON output; the
# console output goes to <build>/bench-results/<program>.log. Benchmarks that fix their own repetitions
# or iterations keep them; the others run BENCH_REPETITIONS times (default 3) for at least
# BENCH_MIN_TIME seconds each (default 0.2), and the table takes the fastest repetition.
set -uo pipefail
build=${1:-build}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd) || { echo "bench: no build folder $1"; exit 1; }
repetitions=${BENCH_REPETITIONS:-3}
min_time=${BENCH_MIN_TIME:-0.2}
results="$build/bench-results"
rm -rf "$results"
mkdir -p "$results"

programs=()
for b in "$build"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] && programs+=("$b")
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "bench: no benchmarks in $build/bench (configure with -DSUITE_BENCH=ON and build first)"; exit 1
fi

for b in "${programs[@]}"; do
  name=$(basename "$b")
  work=$(mktemp -d "${TMPDIR:-/tmp}/bench-$name.XXXXXX")
  printf 'bench: %-16s ' "$name"
  start=$(date +%s)
  (cd "$work" && TMPDIR="$work/" SDL_AUDIODRIVER=dummy timeout 900 "$b" \
     --benchmark_format=json --benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time") \
    > "$results/$name.json" 2> "$results/$name.log"
  rc=$?
  echo "$(( $(date +%s) - start )) s"
  if [ $rc -ne 0 ]; then
    echo "exit status $rc$( [ $rc -eq 124 ] && echo ' (timed out)'), see $results/$name.log" > "$results/$name.failed"
    tail -n 5 "$results/$name.log" | sed 's/^/  /'
  fi
  rm -rf "$work"
done

echo
shopt -s nullglob
python3 "$source_dir/bench/report.py" "$source_dir/bench/targets.tsv" "$source_dir"/bench/targets.d/*.tsv "$results"
