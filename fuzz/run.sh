#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs them side by side, each
# for the given time from its seed corpus. Fails on any crash, leak, sanitizer report or
# broken invariant; the input that did it is left in build-fuzz/fuzz/findings/<target>/.
#   fuzz/run.sh [seconds per target (default 20)] [target...]
# BONBON_FUZZ_BUILD overrides the build directory; BONBON_FUZZ_LOG=1 shows the readers' log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
build=${BONBON_FUZZ_BUILD:-build-fuzz}

mkdir -p "$build"
echo "== building the fuzz targets in $build"
if ! { CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
         -DBONBON_FUZZ=ON -DBONBON_BUILD_TESTS=OFF -DBONBON_BUILD_BENCH=OFF &&
       cmake --build "$build" --target bonbon_fuzz; } >"$build/fuzz-build.log" 2>&1; then
  tail -40 "$build/fuzz-build.log"
  echo "FAILED: building the fuzz targets (log: $build/fuzz-build.log)"
  exit 1
fi

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

# The targets run side by side (each is one process), so the step takes about `seconds`.
run_one() {
  local t=$1
  local seeds="fuzz/corpus/$t"
  # New inputs a run finds go to a scratch corpus, so the committed seeds stay small.
  local work="$build/fuzz/corpus-work/$t"
  local findings="$build/fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds" >"$build/fuzz/$t.log" 2>&1
}

echo "== running ${#targets[@]} targets for ${seconds}s each"
pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  log="$build/fuzz/$t.log"
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "ok: $t (${runs:-?} runs)"
  else
    echo "FAILED: $t (log: $log, inputs: $build/fuzz/findings/$t/)"
    grep -E "ERROR|fuzz check failed|SUMMARY|Test unit written" "$log" | head -20 || true
    status=1
  fi
done
exit $status
