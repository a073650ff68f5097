#!/usr/bin/env bash
# Fails when an asset is out of date: a script under assets/src/ (a model's, or under
# assets/src/audio/ a sound's) whose sources (it and the helpers in assets/src/lib/ it imports) hash
# differently from what assets/manifest.json recorded when its .glb or .ogg was built, a script
# without its file or manifest entry, or an entry whose script is gone. `make assets` fixes each of
# them. Needs neither Blender nor the audio tools.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"
export LC_ALL=C
manifest=assets/manifest.json
[ -f "$manifest" ] || { echo "check-assets: $manifest missing: run make assets"; exit 1; }
status=0
for script in $(find assets/src -name '*.py' -not -path 'assets/src/lib/*' | sort); do
  name=${script#assets/src/}
  name=${name%.py}
  case "$script" in
    assets/src/audio/*) section=audio out=assets/$name.ogg ;;
    *) section=models out=assets/$name.glb ;;
  esac
  hash=$(cat $(python3 tools/asset-sources.py "$script") | sha256sum | cut -d' ' -f1)
  recorded=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get(sys.argv[2], {}).get(sys.argv[3], {}).get("sha256", ""))' \
    "$manifest" "$section" "$name")
  if [ ! -f "$out" ]; then
    echo "check-assets: $out missing: run make assets"; status=1
  elif [ -z "$recorded" ]; then
    echo "check-assets: $script is not in $manifest: run make assets"; status=1
  elif [ "$recorded" != "$hash" ]; then
    echo "check-assets: $script (or a helper in assets/src/lib/ it imports) changed since $out was built: run make assets"; status=1
  fi
done
python3 - "$manifest" <<'PY' || status=1
import json, os, sys
m = json.load(open(sys.argv[1]))
bad = [n for section in ("models", "audio") for n, e in m.get(section, {}).items() if not os.path.exists(e["script"])]
for n in bad:
    print(f"check-assets: {n} is in the manifest but its script is gone: run make assets")
sys.exit(1 if bad else 0)
PY
[ $status -eq 0 ] && echo "check-assets: every asset is up to date"
exit $status
