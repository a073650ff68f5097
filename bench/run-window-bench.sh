#!/usr/bin/env bash
# Frame times in the window at 1280 x 720 under Xvfb with llvmpipe: the bare clear-and-swap floor,
# 2,000 instanced boxes (the reference) and every scene at every quality tier, once with llvmpipe's
# default threads and once with LP_NUM_THREADS=2 (a two-core phone-class budget). Prints median
# and 95th percentile per case, and each case's median over the floor's and over the boxes'.
set -euo pipefail
bench=${1:-build/bench/window_bench}
[ -x "$bench" ] || { echo "run-window-bench: build it first (make build), or pass its path" >&2; exit 1; }
for threads in default 2; do
  if [ "$threads" = default ]; then env=(); else env=(LP_NUM_THREADS=2); fi
  echo "== llvmpipe threads: $threads"
  env "${env[@]}" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null \
    xvfb-run -a -s "-screen 0 1280x720x24" "$bench" --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
floor = next(r["median_ms"] for r in runs if r["name"].startswith("FloorClearAndSwap"))
boxes = next(r["median_ms"] for r in runs if r["name"].startswith("Instanced2000Boxes"))
print("renderer:", next(r.get("label", "?") for r in runs if r["name"].startswith("FloorClearAndSwap")))
for r in runs:
    name = r["name"].split("/iterations")[0]
    med, p95 = r["median_ms"], r["p95_ms"]
    print(f"{name:24s} median {med:6.2f} ms  p95 {p95:6.2f} ms  x floor {med / floor:5.2f}  x boxes {med / boxes:5.2f}")
'
done
