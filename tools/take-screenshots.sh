#!/usr/bin/env bash
# Takes the game's standard screenshot set in a virtual X display, so that anyone can see how the
# game looks with one command:
#
#   tools/take-screenshots.sh OUTDIR [BINARY [SCRIPT...]]
#
# BINARY is the game (default build/faremeter of this checkout; build it first with make build).
# Every play script in tools/screenshots/ (or only the SCRIPTs named, without .fms) plays in the
# window under xvfb-run at 1280x720, on a fresh data directory (a fresh installation), from inside
# OUTDIR: its `screenshot NAME.png` lines write there. Header lines a script may carry:
#   # quality: TIER...   the graphics tiers to play it at, once each (default high, so that the
#                        pictures do not depend on the machine's own first pick); in the script
#                        the word {quality} stands for the tier being played
#   # seed: N            the --seed (default 1: the same pictures every time)
#   # side by side: NAME.png   the pictures of every tier also next to each other, left to right,
#                        in one picture (tools/side-by-side.py)
# A script that fails, or ends without writing one of its pictures, is named with the game's
# message; the others still run, and the exit status is 1.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
say() { echo "take-screenshots: $*" >&2; }

if [ $# -lt 1 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
  sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
outdir=$1
game=${2:-$here/../build/faremeter}
shift $(($# < 2 ? $# : 2))

if [ ! -f "$game" ] || [ ! -x "$game" ]; then
  say "no game at $game: build it first (make build), or give its path as the second argument"
  exit 2
fi
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
if ! command -v xvfb-run >/dev/null 2>&1; then
  say "xvfb-run is missing: tools/install-deps.sh installs it"
  exit 2
fi
if ! "$game" --has-window-backend >/dev/null 2>&1; then
  say "$game was built without a window, so it cannot take screenshots"
  exit 2
fi
if ! mkdir -p "$outdir" || ! outdir=$(cd "$outdir" && pwd) || [ ! -w "$outdir" ]; then
  say "cannot write to $outdir"
  exit 2
fi

scripts=()
if [ $# -eq 0 ]; then
  scripts=("$here"/screenshots/*.fms)
else
  for name in "$@"; do
    script=$here/screenshots/${name%.fms}.fms
    [ -f "$script" ] || { say "no script $script"; exit 2; }
    scripts+=("$script")
  done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/take-screenshots.XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=()
for script in "${scripts[@]}"; do
  name=$(basename "$script" .fms)
  tiers=$(sed -n 's/^# quality: *//p' "$script" | head -n 1)
  seed=$(sed -n 's/^# seed: *\([0-9]*\).*/\1/p' "$script" | head -n 1)
  joined=$(sed -n 's/^# side by side: *\([^[:space:]]*\).*/\1/p' "$script" | head -n 1)
  taken=()
  for tier in ${tiers:-high}; do
    play=$work/$name-$tier.fms
    sed "s/{quality}/$tier/g" "$script" >"$play"
    # The pictures it promises: removed first, so that one it does not write is noticed.
    shots=$(sed -n 's/^[[:space:]]*screenshot[[:space:]]\{1,\}"\{0,1\}\([^"#]*[^"#[:space:]]\).*/\1/p' "$play")
    while IFS= read -r shot; do [ -n "$shot" ] && rm -f "$outdir/$shot"; done <<<"$shots"

    (cd "$outdir" && ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} xvfb-run -a -s "-screen 0 1280x720x24" \
      "$game" --script "$play" --data-dir "$work/data-$name-$tier" --seed "${seed:-1}" --quality "$tier") \
      >"$work/stdout" 2>"$work/stderr"
    status=$?
    missing=()
    while IFS= read -r shot; do
      [ -n "$shot" ] && [ ! -f "$outdir/$shot" ] && missing+=("$shot")
    done <<<"$shots"
    if [ "$status" -ne 0 ] || [ ${#missing[@]} -gt 0 ]; then
      say "$script (quality $tier) failed with exit status $status"
      sed "s|$play|$script|g" "$work/stderr" >&2
      [ ${#missing[@]} -gt 0 ] && say "  pictures not written: ${missing[*]}"
      failed+=("$name")
      break
    fi
    echo "$name ($tier): ${shots//$'\n'/, }"
    while IFS= read -r shot; do [ -n "$shot" ] && taken+=("$outdir/$shot"); done <<<"$shots"
  done
  if [ -n "$joined" ] && [[ " ${failed[*]} " != *" $name "* ]]; then
    if python3 "$here/side-by-side.py" "$outdir/$joined" "${taken[@]}"; then
      echo "$name: $joined"
    else
      say "$script: cannot put its pictures side by side"
      failed+=("$name")
    fi
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  say "failed: ${failed[*]}"
  exit 1
fi
echo "screenshots in $outdir"
