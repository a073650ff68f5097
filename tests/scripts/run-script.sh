#!/usr/bin/env bash
# Runs one play script against the real game, headless, in a fresh data directory (a fresh
# installation). Header lines the script may carry:
#   # exit: N          the exit status the last launch must end with (default 0)
#   # stderr: TEXT     text that standard error must contain
#   # seed: N          the --seed (default 1)
# A line "# --- relaunch ---" ends one launch of the game and starts the next on the same data
# directory, as a player quitting and starting the game again.
set -uo pipefail
game=$1
script=$2
name=$(basename "$script" .fms)
work=$(mktemp -d "${TMPDIR:-/tmp}/faremeter-script-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT

expected_exit=$(sed -n 's/^# exit: *\([0-9]*\).*/\1/p' "$script" | head -n 1)
expected_exit=${expected_exit:-0}
expected_stderr=$(sed -n 's/^# stderr: *//p' "$script" | head -n 1)
seed=$(sed -n 's/^# seed: *\([0-9]*\).*/\1/p' "$script" | head -n 1)
seed=${seed:-1}

# Split into launches, keeping line numbers: each part keeps the other parts' lines as blanks.
parts=$(grep -c '^# --- relaunch ---' "$script")
status=0
for ((part = 0; part <= parts; part++)); do
  awk -v want="$part" 'BEGIN{p=0} /^# --- relaunch ---/{p++; print ""; next} {print (p==want ? $0 : "")}' "$script" \
    >"$work/$name.part$part.fms"
  ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} "$game" --headless --script "$work/$name.part$part.fms" \
    --data-dir "$work/data" --seed "$seed" >"$work/stdout" 2>"$work/stderr"
  status=$?
  sed "s|$work/$name.part$part.fms|$script|" "$work/stdout"
  sed "s|$work/$name.part$part.fms|$script|" "$work/stderr" | tee -a "$work/stderr.all" >&2
  if [ "$part" -lt "$parts" ] && [ "$status" -ne 0 ]; then
    echo "run-script: launch $((part + 1)) of $name exited $status" >&2
    exit 1
  fi
done

if [ "$status" -ne "$expected_exit" ]; then
  echo "run-script: $name exited $status, expected $expected_exit" >&2
  exit 1
fi
if [ -n "$expected_stderr" ] && ! grep -qF -- "$expected_stderr" "$work/stderr.all" 2>/dev/null; then
  echo "run-script: $name: standard error does not contain: $expected_stderr" >&2
  exit 1
fi
exit 0
