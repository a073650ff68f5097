#!/usr/bin/env bash
# The set-up script against a stand-in package manager: a line per step when all goes well, the
# package manager's output when it fails, and without root or sudo the command to run, first.
set -uo pipefail
script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/install-deps-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
bin=$work/bin
mkdir -p "$bin"
# Only the tools the script needs, so that "no sudo" can be arranged.
for tool in grep mktemp cat rm; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"  # nothing installed
# apt-get: a thousand lines of progress; "install" fails when APT_FAILS is set.
cat >"$bin/apt-get" <<'STUB'
#!/bin/bash
for i in $(seq 1 1000); do echo "Get:$i http://deb.debian.org/debian bookworm/main progress line $i"; done
if [ "$1" = install ] && [ -n "${APT_FAILS:-}" ]; then echo "E: Unable to locate package libbullet-dev"; exit 100; fi
exit 0
STUB
ln -s "$(command -v seq)" "$bin/seq"
chmod +x "$bin"/*
run() { PATH="$bin" /bin/bash "$script" 2>&1; }

printf '#!/bin/sh\necho 0\n' >"$bin/id" && chmod +x "$bin/id"
out=$(run)
status=$?
if [ "$status" -ne 0 ] || [ "$(wc -l <<<"$out")" -gt 3 ] || ! grep -q "install-deps: installing" <<<"$out"; then
  echo "FAIL: as root the set-up exited $status with $(wc -l <<<"$out") lines:"
  head -5 <<<"$out"
  failed=1
fi

out=$(APT_FAILS=1 run)
status=$?
if [ "$status" -eq 0 ] || ! grep -q "E: Unable to locate package libbullet-dev" <<<"$out"; then
  echo "FAIL: a failed install exited $status without apt-get's error:"
  tail -3 <<<"$out"
  failed=1
fi

printf '#!/bin/sh\necho 1000\n' >"$bin/id"
out=$(run)
status=$?
first=$(grep -n "apt-get install" <<<"$out" | head -1 | cut -d: -f1)
if [ "$status" -eq 0 ] || [ -z "$first" ] || grep -q "installing" <<<"$out"; then
  echo "FAIL: without root or sudo (exit $status) the set-up does not start with the command to run:"
  echo "$out"
  failed=1
fi
exit $failed
