#!/usr/bin/env bash
# The asset check catches each way a model or a sound can be out of date: on a copy of the assets, a changed
# script, a changed shared helper, a script without its model, and a manifest entry without its
# script must each fail the check; the untouched copy must pass. A helper change flags only the
# models whose scripts import it.
set -uo pipefail
src=${1:?usage: check-assets-test.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fresh() {
  rm -rf "$work/t" && mkdir -p "$work/t/tools" && cp -r "$src/assets" "$work/t/" &&
    cp "$src/tools/check-assets.sh" "$src/tools/asset-sources.py" "$work/t/tools/"
}
status=0
fresh
"$work/t/tools/check-assets.sh" "$work/t" >/dev/null || { echo "FAIL: the untouched copy does not pass"; status=1; }
script=$(find "$work/t/assets/src" -name '*.py' -not -path '*/lib/*' -not -path '*/audio/*' | sort | head -1)
rel=${script#"$work/t/assets/src/"}
glb=assets/${rel%.py}.glb
sound=$(find "$work/t/assets/src/audio" -name '*.py' | sort | head -1)
rel=${sound#"$work/t/assets/src/"}
ogg=assets/${rel%.py}.ogg
cases=(
  "changed script|echo '# edited' >> '$script'"
  "changed helper|echo '# edited' >> '$work/t/assets/src/lib/fmblend.py'"
  "model missing|rm '$work/t/$glb'"
  "script gone|rm '$script'"
  "changed audio script|echo '# edited' >> '$sound'"
  "changed audio helper|echo '# edited' >> '$work/t/assets/src/lib/fmaudio.py'"
  "sound missing|rm '$work/t/$ogg'"
  "audio script gone|rm '$sound'"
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
# The people's helper is imported by the person scripts only: the fixtures stay up to date.
if [ -f "$src/assets/src/lib/person.py" ]; then
  fresh
  echo '# edited' >> "$work/t/assets/src/lib/person.py"
  out=$("$work/t/tools/check-assets.sh" "$work/t" 2>&1)
  if ! echo "$out" | grep -q "person_slim.py"; then echo "FAIL: a person helper change does not flag person_slim"; status=1; fi
  if echo "$out" | grep -q "fixtures/"; then echo "FAIL: a person helper change flags the fixtures"; status=1; fi
  echo "ok: helper change flags its users only"
fi
# The audio helper is imported by the audio scripts only: no model is flagged.
fresh
echo '# edited' >> "$work/t/assets/src/lib/fmaudio.py"
out=$("$work/t/tools/check-assets.sh" "$work/t" 2>&1)
if ! echo "$out" | grep -q "audio/menumusic.py"; then echo "FAIL: an audio helper change does not flag menumusic"; status=1; fi
if echo "$out" | grep -q "\.glb"; then echo "FAIL: an audio helper change flags a model"; status=1; fi
echo "ok: audio helper change flags the sounds only"
exit $status
