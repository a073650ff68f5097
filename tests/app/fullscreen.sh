#!/usr/bin/env bash
# --fullscreen on a 1920 x 1080 screen: the picture fills the whole screen, not its lower-left
# 1280 x 720 (the window must take the screen's size even without a window manager).
set -uo pipefail
game=$1
pixel=$2
command -v xvfb-run >/dev/null || { echo "no xvfb-run"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/faremeter-fullscreen.XXXXXX")
trap 'rm -rf "$work"' EXIT
ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1920x1080x24" "$game" --data-dir "$work/data" --fullscreen \
  --screenshot "$work/shot.png" --screenshot-after 0.5 || { echo "FAIL: the game did not run"; exit 1; }
# Top right, outside 1280 x 720: the menu's background, not the bare black of an undrawn screen.
read -r w h r g b < <("$pixel" "$work/shot.png" 1900 20) || exit 1
echo "screenshot $w x $h, top right ($r, $g, $b)"
[ "$w" -eq 1920 ] && [ "$h" -eq 1080 ] || { echo "FAIL: not the screen's size"; exit 1; }
[ $((r + g + b)) -gt 0 ] || { echo "FAIL: the top right of the screen is not drawn"; exit 1; }
