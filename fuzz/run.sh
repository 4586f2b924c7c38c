#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a while from its
# seed corpus. Fails on the first crash, leak, sanitizer report or broken invariant; the
# input that did it is left in build-fuzz/fuzz/findings/<target>/.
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

status=0
for t in "${targets[@]}"; do
  seeds="fuzz/corpus/$t"
  # New inputs the run finds go to a scratch corpus, so the committed seeds stay small.
  work="$build/fuzz/corpus-work/$t"
  findings="$build/fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  echo "== $t (${seconds}s)"
  if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
      "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds" >"$build/fuzz/$t.log" 2>&1; then
    echo "FAILED: $t (log: $build/fuzz/$t.log, inputs: $findings/)"
    grep -E "ERROR|fuzz check failed|SUMMARY|Test unit written" "$build/fuzz/$t.log" | head -20 || true
    status=1
  else
    grep -E "stat::number_of_executed_units|cov: " "$build/fuzz/$t.log" | tail -2 || true
  fi
done
exit $status
