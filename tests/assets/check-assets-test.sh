#!/usr/bin/env bash
# The model check catches each way a model can be out of date: on a copy of the assets, a changed
# script, a changed shared helper, a script without its model, and a manifest entry without its
# script must each fail the check; the untouched copy must pass.
set -uo pipefail
src=${1:?usage: check-assets-test.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fresh() {
  rm -rf "$work/t" && mkdir -p "$work/t/tools" && cp -r "$src/assets" "$work/t/" &&
    cp "$src/tools/check-assets.sh" "$work/t/tools/"
}
status=0
fresh
"$work/t/tools/check-assets.sh" "$work/t" >/dev/null || { echo "FAIL: the untouched copy does not pass"; status=1; }
script=$(find "$work/t/assets/src" -name '*.py' -not -path '*/lib/*' | sort | head -1)
rel=${script#"$work/t/assets/src/"}
glb=assets/${rel%.py}.glb
cases=(
  "changed script|echo '# edited' >> '$script'"
  "changed helper|echo '# edited' >> '$work/t/assets/src/lib/fmblend.py'"
  "model missing|rm '$work/t/$glb'"
  "script gone|rm '$script'"
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  fresh
  bash -c "${c#*|}"
  if out=$("$work/t/tools/check-assets.sh" "$work/t" 2>&1); then
    echo "FAIL: $name passes the check"; status=1
  else
    echo "ok: $name: $(echo "$out" | head -1)"
  fi
done
exit $status
