#!/usr/bin/env bash
# Memory under Xvfb with llvmpipe: a bare SDL2 window's peak, the game's peak while its autopilot
# drives each gameplay scene (within twice the bare window's), loaded on its own and come to from
# the menu as a player comes to it, and its resident memory before and after a burst of window
# resizes (back within 10 %).
set -euo pipefail
bench=${1:-build/bench/memory_bench}
[ -x "$bench" ] || { echo "run-memory-bench: build it first (make build), or pass its path" >&2; exit 1; }
LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1920x1080x24" "$bench" \
  --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
runs = {r["name"].split("/iterations")[0]: r for r in json.load(sys.stdin)["benchmarks"]}
bare = runs["BareWindow"]["peak_mb"]
print(f"bare window peak             {bare:7.1f} MB")
for name, r in runs.items():
    if name == "BareWindow":
        continue
    peak, before, after = r["peak_mb"], r["settled_mb"], r["after_resizes_mb"]
    growth = after / before - 1
    print(f"{name:28s} peak {peak:7.1f} MB  x bare {peak / bare:4.2f} " + ("ok  " if peak < 2 * bare else "OVER") +
          f"  resident {before:7.1f} MB, after 40 resizes {after:7.1f} MB ({growth * 100:+.0f} %) " +
          ("ok" if growth <= 0.10 else "OVER"))
'
