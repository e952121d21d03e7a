#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, then prints one summary line per target and the stack and
# input of every crash. Usage: fuzz.sh [build folder] [seconds per target]
#
# Per target fuzz_<name>: the growing corpus is <build>/corpus/fuzz_<name>; committed seeds in
# fuzz/<name>_seeds/ and a dictionary fuzz/<name>.dict are used when they exist; crash, leak, timeout and
# out-of-memory inputs land in <build>/artifacts/fuzz_<name>/ (kept across runs; only new ones count); the
# whole output in <build>/fuzz_<name>.log.
set -uo pipefail
build=${1:-build/fuzz}
seconds=${2:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd) || { echo "fuzz: no build folder $1"; exit 1; }

targets=()
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] && [ -f "$f" ] && targets+=("$f")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in $build/fuzz (configure with -DSUITE_FUZZ=ON and build first)"; exit 1
fi

failed=()
summary=()
for f in "${targets[@]}"; do
  name=$(basename "$f")
  short=${name#fuzz_}
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  log="$build/$name.log"
  mkdir -p "$corpus" "$artifacts"
  stamp="$artifacts/.run"; touch "$stamp"   # earlier findings stay; only this run's count
  args=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
        -artifact_prefix="$artifacts/")
  [ -f "$source_dir/fuzz/$short.dict" ] && args+=(-dict="$source_dir/fuzz/$short.dict")
  dirs=("$corpus")
  [ -d "$source_dir/fuzz/${short}_seeds" ] && dirs+=("$source_dir/fuzz/${short}_seeds")
  echo "== $name ($seconds s)"
  # The guard only matters when a target hangs before libFuzzer's own clock starts.
  (cd "$build" && timeout --signal=KILL $((seconds + 300)) "$f" "${args[@]}" "${dirs[@]}") > "$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  units=$(ls "$corpus" | wc -l)
  found=$(find "$artifacts" -type f ! -name .run -newer "$stamp" | wc -l)
  if [ "$rc" -eq 0 ] && [ "$found" -eq 0 ]; then
    result="ok"
  else
    result="CRASH (exit $rc)"
    failed+=("$name")
  fi
  summary+=("$(printf '%-24s %-16s runs %-9s cov %-6s corpus %-6s' "$name" "$result" "${runs:-?}" "${cov:-?}" "$units")")
  echo "   $result, ${runs:-?} runs, coverage ${cov:-?}, corpus $units"
done

for name in "${failed[@]}"; do
  log="$build/$name.log"
  echo
  echo "==== $name: $(grep -m1 -E '^(SUMMARY|==[0-9]+==ERROR)' "$log" || echo 'no sanitizer summary')"
  # The report from the first error line up to the sanitizer summary, without libFuzzer's own frames.
  sed -n '/^==[0-9]*==ERROR\|^==[0-9]*== ERROR\|^unexpected fatal\|^fatal error\|^settings fuzz:\|deadly signal/,/^SUMMARY/p' "$log" \
    | grep -v -E 'in fuzzer::|libFuzzer|in main |__libc_start|in _start' | head -n 40
  for a in $(find "$build/artifacts/$name" -type f ! -name .run -newer "$build/artifacts/$name/.run"); do
    echo "-- input $a ($(stat -c %s "$a") bytes):"
    head -c 256 "$a" | od -A d -c | head -n 12
    echo "   reproduce: $build/fuzz/$name $a"
  done
done

echo
echo "fuzz summary ($seconds s per target):"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]} (logs: $build/<target>.log)"; exit 1
fi
echo "fuzz: no crashes"
