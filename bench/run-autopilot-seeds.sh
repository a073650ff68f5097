#!/usr/bin/env bash
# The city autopilot over many seeds: how many of them make every delivery, and the slowest leg
# against its limit. Usage: bench/run-autopilot-seeds.sh [FAREMETER] [FIRST LAST] [DELIVERIES]
# (default build/faremeter, seeds 1 to 50, 20 deliveries). Runs one game per core.
set -euo pipefail
game=${1:-build/faremeter}
first=${2:-1}
last=${3:-50}
deliveries=${4:-20}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
seq "$first" "$last" | xargs -P "$(nproc)" -I{} sh -c \
  "'$game' --headless --autopilot 'city $deliveries' --seed {} > '$out/{}.txt' 2>&1; echo \$? > '$out/{}.rc'"
made=0
failed=()
for seed in $(seq "$first" "$last"); do
  if [ "$(cat "$out/$seed.rc")" = 0 ]; then made=$((made + 1)); else failed+=("$seed"); fi
done
total=$((last - first + 1))
echo "city autopilot: $made of $total seeds made all $deliveries deliveries${failed[*]:+ (not: ${failed[*]})}"
# Progress lines carry "T s ... (limit L s)"; the slowest leg is the one nearest its limit.
for seed in $(seq "$first" "$last"); do
  sed -nE "s/^delivery [0-9]+: +([0-9.]+) s .*\(limit ([0-9.]+) s\).*/\1 \2 $seed/p" "$out/$seed.txt"
done | awk '{ r = $1 / $2; if (r > best) { best = r; line = $0 } }
  END { if (line) { split(line, f, " "); printf "slowest leg: %s s of its %s s limit (%.0f %%), seed %s\n", f[1], f[2], best * 100, f[3] } }'
[ "$made" = "$total" ]
