#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) in BUILD_DIR and runs each for SECONDS,
# starting from its committed corpus (tests/fuzz/corpus/NAME). New inputs stay in
# BUILD_DIR/fuzz/corpus-NAME; a crash, leak or hang is kept in BUILD_DIR/fuzz/artifacts-NAME/.
# Usage: tools/run-fuzzers.sh [SECONDS [BUILD_DIR [NAME...]]]   (default 20 s, build-fuzz, all)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${2:-build-fuzz}
shift $(( $# > 2 ? 2 : $# ))
names=("$@")
[ ${#names[@]} -eq 0 ] && names=(script settings gltf)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFM_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >"$build/fuzz-build.log" 2>&1 || { cat "$build/fuzz-build.log"; exit 1; }

failed=0
for name in "${names[@]}"; do
  work="$build/fuzz/corpus-$name"
  artifacts="$build/fuzz/artifacts-$name/"
  mkdir -p "$work" "$artifacts"
  start=$(date +%s)
  log="$build/fuzz/$name.log"
  # One process; a run that finds nothing ends after $seconds with status 0.
  if ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$work" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
    result="nothing found"
  else
    result="FOUND A FAULT (see $log and $artifacts)"
    failed=1
  fi
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -1)
  echo "fuzz $name: $(( $(date +%s) - start )) s, ${runs:-?} inputs, corpus $(ls "$work" | wc -l) files: $result"
done
exit $failed
