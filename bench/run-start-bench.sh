#!/usr/bin/env bash
# Start-up time under Xvfb with llvmpipe: a bare SDL2 window's first frame and the game's first
# menu frame on the screen (a second start, with the first start's cache; and a first start, with
# none), taken in turn 15 times each in the same run; prints their medians and the game's over the
# bare window's.
set -euo pipefail
bench=${1:-build/bench/start_bench}
[ -x "$bench" ] || { echo "run-start-bench: build it first (make build), or pass its path" >&2; exit 1; }
LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x720x24" "$bench" \
  --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
runs = {r["name"].split("/")[0].replace("BM_", ""): r for r in json.load(sys.stdin)["benchmarks"]}
s = runs["Starts"]
for key, name in (("bare", "bare SDL2 window"), ("second", "game, second start"), ("first", "game, first start")):
    med, p95 = s[key + "_ms"], s[key + "_p95_ms"]
    print(f"{name:28s} median {med:7.1f} ms  p95 {p95:7.1f} ms")
for name in ("FontAtlasRasterised", "FontAtlasFromCache"):
    med = runs[name]["median_ms"]
    print(f"{name:28s} median {med:7.1f} ms")
bare, second, first = s["bare_ms"], s["second_ms"], s["first_ms"]
print(f"game / bare window: {second / bare:.2f} (second start), {first / bare:.2f} (first start)")
'
