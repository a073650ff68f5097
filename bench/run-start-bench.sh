#!/usr/bin/env bash
# Start-up time under Xvfb with llvmpipe: a bare SDL2 window's first frame and the game's first
# drawn menu frame (a second start, with the first start's cache; and a first start, with none),
# each 15 times in the same run; prints their medians and the game's over the bare window's.
set -euo pipefail
bench=${1:-build/bench/start_bench}
[ -x "$bench" ] || { echo "run-start-bench: build it first (make build), or pass its path" >&2; exit 1; }
LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x720x24" "$bench" \
  --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
runs = {r["name"].split("/")[0].replace("BM_", ""): r for r in json.load(sys.stdin)["benchmarks"]}
for name, r in runs.items():
    med, p95 = r["median_ms"], r["p95_ms"]
    print(f"{name:28s} median {med:7.1f} ms  p95 {p95:7.1f} ms")
bare = runs["BareSdlWindowFirstFrame"]["median_ms"]
warm, cold = runs["GameMenuFirstFrame"]["median_ms"], runs["GameMenuFirstFrameCold"]["median_ms"]
print(f"game / bare window: {warm / bare:.2f} (second start), {cold / bare:.2f} (first start, nothing cached)")
'
