#!/usr/bin/env bash
# On a machine without a sound device the game in its window picks OpenAL's silent output itself
# and says so in one line: no page of ALSA errors.
set -uo pipefail
game=$1
compgen -G "/dev/snd/pcm*" >/dev/null && { echo "this machine has a sound card"; exit 77; }
command -v xvfb-run >/dev/null || { echo "no xvfb-run"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/faremeter-audio.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/runtime"
# The sound opens after the first frame is shown; a second leaves room for a slow first frame on a
# busy machine (at 0.3 s the screenshot once came first, and the run ended without sound).
out=$(env -u ALSOFT_DRIVERS -u PULSE_SERVER XDG_RUNTIME_DIR="$work/runtime" \
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$work/data" \
  --screenshot "$work/shot.png" --screenshot-after 1 2>&1)
status=$?
echo "$out"
[ "$status" -eq 0 ] || { echo "FAIL: exit $status"; exit 1; }
[ "$(grep -c "no sound device found; playing silently" <<<"$out")" -eq 1 ] || { echo "FAIL: not said once"; exit 1; }
grep -q "ALSA\|AL lib" <<<"$out" && { echo "FAIL: OpenAL's errors reached the console"; exit 1; }
exit 0
