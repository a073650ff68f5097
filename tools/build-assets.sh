#!/usr/bin/env bash
# Builds every model: each Blender script assets/src/[DIR/]NAME.py exports assets/[DIR/]NAME.glb,
# and assets/manifest.json records the hash of the sources that built each file (the script and
# the helpers under assets/src/lib/ it imports, tools/asset-sources.py), which a test compares
# with the scripts in the tree.
# Installs Blender (and the numpy its glTF exporter needs) when missing; only this needs Blender.
#
#   tools/build-assets.sh            rebuild the models whose sources changed
#   tools/build-assets.sh --all      rebuild every model
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

need=()
command -v blender >/dev/null 2>&1 || need+=(blender)
dpkg-query -W -f='${Status}' python3-numpy 2>/dev/null | grep -q "install ok installed" || need+=(python3-numpy)
if [ ${#need[@]} -gt 0 ]; then
  echo "build-assets: installing ${need[*]}"
  if [ "$(id -u)" -eq 0 ]; then run=(); elif command -v sudo >/dev/null 2>&1; then run=(sudo); else
    echo "build-assets: run as root: apt-get install ${need[*]}" >&2; exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${run[@]}" apt-get update -qq || true
  "${run[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

all=0
[ "${1:-}" = "--all" ] && all=1
manifest=assets/manifest.json
[ -f "$manifest" ] || echo '{"models": {}}' > "$manifest"

source_hash() {  # the script, then the helpers it imports, in a fixed order
  cat $(python3 tools/asset-sources.py "$1") | sha256sum | cut -d' ' -f1
}
recorded_hash() {
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["models"].get(sys.argv[2], {}).get("sha256", ""))' \
    "$manifest" "$1"
}

built=0
failed=0
for script in $(find assets/src -name '*.py' -not -path 'assets/src/lib/*' | sort); do
  name=${script#assets/src/}
  name=${name%.py}
  out=assets/$name.glb
  hash=$(source_hash "$script")
  if [ $all -eq 0 ] && [ -f "$out" ] && [ "$(recorded_hash "$name")" = "$hash" ]; then continue; fi
  mkdir -p "$(dirname "$out")"
  tmp=${out%.glb}.part.glb  # the exporter insists on the extension
  log=$(mktemp)
  if blender -b --factory-startup --python-exit-code 1 --python "$script" -- "$tmp" >"$log" 2>&1 &&
     [ -s "$tmp" ]; then
    mv "$tmp" "$out"
    python3 - "$manifest" "$name" "$script" "$hash" "$out" <<'PY'
import json, os, sys
path, name, script, digest, out = sys.argv[1:]
m = json.load(open(path))
m.setdefault("models", {})[name] = {"script": script, "file": out, "sha256": digest,
                                    "bytes": os.path.getsize(out)}
m["models"] = dict(sorted(m["models"].items()))
with open(path, "w") as f:
    json.dump(m, f, indent=2)
    f.write("\n")
PY
    echo "build-assets: $out ($(stat -c %s "$out") bytes)"
    built=$((built + 1))
  else
    rm -f "$tmp"
    echo "build-assets: $script failed:" >&2
    grep -v -E "Draco|^$" "$log" | tail -20 >&2
    failed=$((failed + 1))
  fi
  rm -f "$log"
done
# Entries whose script is gone.
python3 - "$manifest" <<'PY'
import json, os, sys
m = json.load(open(sys.argv[1]))
gone = [n for n, e in m["models"].items() if not os.path.exists(e["script"])]
for n in gone:
    print(f"build-assets: {n}: script gone, dropped from the manifest (delete {m['models'][n]['file']})")
    del m["models"][n]
with open(sys.argv[1], "w") as f:
    json.dump(m, f, indent=2)
    f.write("\n")
PY
echo "build-assets: $built built, $failed failed" >&2
[ $failed -eq 0 ]
