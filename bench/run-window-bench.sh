#!/usr/bin/env bash
# Frame times in the window at 1280 x 720 under Xvfb with llvmpipe, once with the threads the game
# asks llvmpipe for by default (one fewer than the cores from eight cores on) and once with
# LP_NUM_THREADS=2 (a two-core phone-class machine): the bare clear-and-swap floor, 2,000
# instanced boxes (the reference), the menu, offroad and city scenes at every quality tier, a real
# drive of each gameplay scene by the game's autopilot (timed at each buffer swap), and the tier a
# first start picks there by measuring its frames.
#
# Each figure is printed against its budget: the 95th percentile under 8.3 ms with the default
# threads and under 16.7 ms with two ("ok" or "OVER"; the tier the first start picks is marked
# "<- picked"), and every tier's median against the tier above it (each lower tier must cost at
# least 15 % less: "x0.85" or below). The scenes also show the game thread's CPU time per frame
# (its update, the draws and the rasteriser's vertex work), steadier than the wall clock on a
# busy machine. Extra arguments go to the benchmark (--benchmark_filter=...).
set -euo pipefail
bench=${1:-build/bench/window_bench}
[ -x "$bench" ] || { echo "run-window-bench: build it first (make build), or pass its path" >&2; exit 1; }
shift $(($# > 0 ? 1 : 0))
for threads in default 2; do
  if [ "$threads" = default ]; then env=(); budget=8.3; else env=(LP_NUM_THREADS=2); budget=16.7; fi
  echo "== llvmpipe threads: $threads (budget: 95th percentile under $budget ms)"
  env "${env[@]}" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null \
    xvfb-run -a -s "-screen 0 1280x720x24" "$bench" --benchmark_format=json "$@" 2>/dev/null |
    BUDGET=$budget python3 -c '
import json, os, sys
budget = float(os.environ["BUDGET"])
runs = json.load(sys.stdin)["benchmarks"]
by = {r["name"].split("/iterations")[0]: r for r in runs}
print("renderer:", by.get("FloorClearAndSwap", {}).get("label", "?"))
pick = by.get("FirstStartPick")
picked = None
if pick:
    picked = ["high", "medium", "low"][int(pick["tier"])]
    print("first start picks:", pick.get("label", "?"), "after", int(pick["frames"]), "frames")
tiers = ["high", "medium", "low"]
for name, r in by.items():
    if name == "FirstStartPick":
        continue
    med, p95 = r["median_ms"], r["p95_ms"]
    line = f"{name:26s} median {med:6.2f} ms  p95 {p95:6.2f} ms"
    game = r.get("main_ms")
    if game is not None:
        line += f"  game thread {game:5.2f} ms"
    parts = name.split("/")
    if len(parts) == 3 and parts[2] in tiers:
        line += "  " + ("ok  " if p95 < budget else "OVER")
        t = tiers.index(parts[2])
        if t > 0 and "/".join(parts[:2] + [tiers[t - 1]]) in by:
            above = by["/".join(parts[:2] + [tiers[t - 1]])]["median_ms"]
            ratio = med / above
            line += f"  x{ratio:4.2f} of {tiers[t - 1]}" + ("" if ratio <= 0.85 else " (not 15 % cheaper)")
        if parts[2] == picked:
            line += "  <- picked"
    print(line)
'
done
