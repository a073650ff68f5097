#!/usr/bin/env bash
# Builds every asset from its script:
#   models: each Blender script assets/src/[DIR/]NAME.py exports assets/[DIR/]NAME.glb;
#   audio:  each script assets/src/audio/NAME.py (MIDI through FluidSynth, or sox) writes
#           assets/audio/NAME.ogg.
# assets/manifest.json records the hash of the sources that built each file (the script and the
# helpers under assets/src/lib/ it imports, tools/asset-sources.py), which a test compares with the
# scripts in the tree. Installs what the stale assets need when missing: Blender (and the numpy its
# glTF exporter needs) for models; FluidSynth, the General MIDI soundfont, sox, oggenc, mido and
# numpy for audio. Only this script needs them.
#
#   tools/build-assets.sh            rebuild the assets whose sources changed
#   tools/build-assets.sh --all      rebuild every asset
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

all=0
[ "${1:-}" = "--all" ] && all=1
manifest=assets/manifest.json
[ -f "$manifest" ] || echo '{"models": {}}' > "$manifest"

# "audio" for the audio scripts, "models" for the rest.
section_of() { case "$1" in assets/src/audio/*) echo audio ;; *) echo models ;; esac; }
output_of() {
  local name=${1#assets/src/}
  name=${name%.py}
  if [ "$(section_of "$1")" = audio ]; then echo "assets/$name.ogg"; else echo "assets/$name.glb"; fi
}
source_hash() {  # the script, then the helpers it imports, in a fixed order
  cat $(python3 tools/asset-sources.py "$1") | sha256sum | cut -d' ' -f1
}
recorded_hash() {
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get(sys.argv[2], {}).get(sys.argv[3], {}).get("sha256", ""))' \
    "$manifest" "$1" "$2"
}

stale=()
for script in $(find assets/src -name '*.py' -not -path 'assets/src/lib/*' | sort); do
  name=${script#assets/src/}
  name=${name%.py}
  out=$(output_of "$script")
  if [ $all -eq 0 ] && [ -f "$out" ] && [ "$(recorded_hash "$(section_of "$script")" "$name")" = "$(source_hash "$script")" ]; then
    continue
  fi
  stale+=("$script")
done

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
need=()
for script in "${stale[@]}"; do
  if [ "$(section_of "$script")" = audio ]; then
    for p in fluidsynth fluid-soundfont-gm sox vorbis-tools python3-mido python3-numpy; do
      installed "$p" || need+=("$p")
    done
  else
    command -v blender >/dev/null 2>&1 || need+=(blender)
    installed python3-numpy || need+=(python3-numpy)
  fi
done
if [ ${#need[@]} -gt 0 ]; then
  mapfile -t need < <(printf '%s\n' "${need[@]}" | sort -u)
  echo "build-assets: installing ${need[*]}"
  if [ "$(id -u)" -eq 0 ]; then run=(); elif command -v sudo >/dev/null 2>&1; then run=(sudo); else
    echo "build-assets: run as root: apt-get install ${need[*]}" >&2; exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${run[@]}" apt-get update -qq || true
  "${run[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
# The audio scripts import mido and numpy from Debian's packages: Debian's own Python, where a
# python3 of another installation comes first on the path.
audio_python=python3
[ -x /usr/bin/python3 ] && audio_python=/usr/bin/python3

built=0
failed=0
for script in "${stale[@]}"; do
  name=${script#assets/src/}
  name=${name%.py}
  section=$(section_of "$script")
  out=$(output_of "$script")
  hash=$(source_hash "$script")
  mkdir -p "$(dirname "$out")"
  log=$(mktemp)
  if [ "$section" = audio ]; then
    tmp=${out%.ogg}.part.ogg
    build=("$audio_python" "$script" "$tmp")
  else
    tmp=${out%.glb}.part.glb  # the exporter insists on the extension
    build=(blender -b --factory-startup --python-exit-code 1 --python "$script" -- "$tmp")
  fi
  if "${build[@]}" >"$log" 2>&1 && [ -s "$tmp" ]; then
    mv "$tmp" "$out"
    python3 - "$manifest" "$section" "$name" "$script" "$hash" "$out" <<'PY'
import json, os, sys
path, section, name, script, digest, out = sys.argv[1:]
m = json.load(open(path))
m.setdefault(section, {})[name] = {"script": script, "file": out, "sha256": digest,
                                   "bytes": os.path.getsize(out)}
m[section] = dict(sorted(m[section].items()))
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
for section in ("models", "audio"):
    entries = m.get(section, {})
    for n in [n for n, e in entries.items() if not os.path.exists(e["script"])]:
        print(f"build-assets: {n}: script gone, dropped from the manifest (delete {entries[n]['file']})")
        del entries[n]
with open(sys.argv[1], "w") as f:
    json.dump(m, f, indent=2)
    f.write("\n")
PY
echo "build-assets: $built built, $failed failed" >&2
[ $failed -eq 0 ]
