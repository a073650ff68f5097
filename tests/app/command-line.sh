#!/usr/bin/env bash
# The command line: mistakes are status 2 with a line that says what is wrong, and the demo and the
# autopilot never touch the player's save, with or without a display.
set -uo pipefail
game=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/faremeter-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null XDG_DATA_HOME="$work/home"
failed=0

# expect STATUS TEXT ARGS...: the game run with ARGS exits STATUS and its output holds TEXT.
expect() {
  local want=$1 text=$2
  shift 2
  local out status
  out=$("$game" "$@" 2>&1)
  status=$?
  if [ "$status" -ne "$want" ] || [[ "$out" != *"$text"* ]]; then
    echo "FAIL: faremeter $(printf '%q ' "$@" | cut -c1-120): status $status (want $want), output:"
    echo "$out" | head -5
    failed=1
  fi
}

long=$(printf 'offroad 1%.0s' $(seq 1 3400))  # about 30,000 characters
expect 2 "levels must run upward within 1 to 10" --autopilot "offroad 99999999999"
expect 2 "levels must run upward within 1 to 10" --autopilot "offroad 3-2"
expect 2 "--autopilot takes" --autopilot "$long"
expect 2 "--autopilot takes" --autopilot "city 0"
expect 2 "--frame-dt" --headless --frame-dt nan --autopilot "offroad 1"
expect 2 "--frame-dt" --headless --frame-dt inf --autopilot "offroad 1"
expect 2 "--frame-dt" --headless --frame-dt 0 --autopilot "offroad 1"
expect 2 "requires --screenshot" --screenshot-after 2
expect 2 "does not exist" --screenshot "$work/no/such/folder/shot.png"
printf 'frames 1\n' >"$work/one.fms"
expect 2 "needs the window" --headless --screenshot "$work/shot.png" --script "$work/one.fms"
expect 2 "run headless" --screenshot "$work/shot.png" --autopilot "offroad 1"
expect 2 "excludes" --demo --autopilot "offroad 1"
expect 2 "excludes" --script "$work/one.fms" --demo
[ -e "$work/no" ] && { echo "FAIL: --screenshot created folders"; failed=1; }
expect 2 "needs --script FILE, --demo or --autopilot" --headless
expect 2 "needs --script FILE, --demo or --autopilot" --headless --data-dir "$work/usage"
expect 2 "--autopilot takes" --autopilot "city 0" --data-dir "$work/usage"
expect 2 "--data-dir: must name a folder" --headless --script "$work/one.fms" --data-dir ""
for seed in -1 -5 18446744073709551616 1.5 +3 12abc; do
  expect 2 "--seed: must be a whole number from 0 to 18446744073709551615" --headless --script "$work/one.fms" --seed "$seed"
done
expect 0 "" --headless --script "$work/one.fms" --seed 18446744073709551615 --data-dir "$work/seeded"
# A run refused for its command line leaves nothing behind: no data folder, log or store.
for left in "$work/home" "$work/usage"; do
  [ -e "$left" ] && { echo "FAIL: a refused run created $left: $(ls -R "$left")"; failed=1; }
done
# Without a display the window run says so with a status of its own (3), not a failed expect's.
env -u DISPLAY -u WAYLAND_DISPLAY "$game" >"$work/nodisplay" 2>&1
status=$?
if [ "$status" -ne 3 ] || ! grep -q "no display found" "$work/nodisplay"; then
  echo "FAIL: the window run without a display exited $status: $(cat "$work/nodisplay")"
  failed=1
fi

# The autopilot and play scripts without --data-dir, no display and a display alike: they run on a
# throwaway store and say so, and the data home stays empty.
expect 0 "throwaway store" --autopilot "offroad 1" --frame-dt 0.05
printf 'set-int score 500\nexpect settings.score = 500\n' >"$work/write.fms"
expect 0 "the play script plays on a throwaway store" --headless --script "$work/write.fms"
DISPLAY=:424242 expect 0 "1 of 1 levels cleared" --autopilot "offroad 1" --frame-dt 0.05
if [ -n "$(ls -A "$work/home" 2>/dev/null)" ]; then
  echo "FAIL: the autopilot wrote into the data home: $(ls -R "$work/home")"
  failed=1
fi
# With --data-dir it keeps what it did.
expect 0 "1 of 1 levels cleared" --autopilot "offroad 1" --frame-dt 0.05 --data-dir "$work/kept"
[ -f "$work/kept/settings.db" ] || { echo "FAIL: --data-dir kept no store"; failed=1; }
# The director's per-frame lines stay out of the log file unless asked for with --log debug.
grep -q "pickupTrue" "$work/kept/faremeter.log" && { echo "FAIL: per-frame lines in the log file"; failed=1; }
expect 0 "debug: pickupTrue" --log debug --autopilot "offroad 1" --frame-dt 0.05 --data-dir "$work/debug"
grep -q "debug: pickupTrue" "$work/debug/faremeter.log" || { echo "FAIL: --log debug kept no debug lines"; failed=1; }
# At info the console keeps to lines that come once in a while: none of the lines written for every
# delivery, passenger or car.
out=$("$game" --log --autopilot "city 2" --seed 1 2>&1)
chatter=$(grep -cE "info: (spawner.instance.randpickup|splinemove|shouldrop|corstop|called|entered|oncedroppoint|outloop)" <<<"$out")
[ "$chatter" -eq 0 ] && grep -q "2 of 2 deliveries made" <<<"$out" || {
  echo "FAIL: --log at info echoed $chatter per-delivery lines"
  failed=1
}

# Under a file-size limit the game is not killed (SIGXFSZ): the save fails, the player is told once.
out=$( (ulimit -f 8; "$game" --autopilot "offroad 1" --frame-dt 0.05 --data-dir "$work/limited") 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ "$(grep -c "progress will not be saved" <<<"$out")" -ne 1 ]; then
  echo "FAIL: under ulimit -f the autopilot run exited $status:"
  echo "$out" | tail -3
  failed=1
fi

# --help lists only what works.
expect 0 "--autopilot" --help
"$game" --help | grep -q "'city 20'" || { echo "FAIL: --help does not offer the city autopilot"; failed=1; }

# The graphics quality and render scale: checked, and kept in the store for later runs.
expect 2 "--quality" --headless --quality ultra --script "$work/one.fms"
expect 2 "--render-scale" --headless --render-scale 0.1 --script "$work/one.fms"
expect 2 "--render-scale" --headless --render-scale 2 --script "$work/one.fms"
printf 'expect settings.fm.graphics.tier = "low"\nexpect settings.fm.graphics.renderScale = 0.5\n' >"$work/quality.fms"
expect 0 "" --headless --quality low --render-scale 0.5 --script "$work/one.fms" --data-dir "$work/quality"
expect 0 "" --headless --script "$work/quality.fms" --data-dir "$work/quality"
exit $failed
