#!/usr/bin/env bash
# Fails when an asset is out of date: a script under assets/src/ (a model's, or under
# assets/src/audio/ a sound's) whose sources (it and the helpers in assets/src/lib/ it imports,
# tools/asset-sources.py) hash differently from what assets/manifest.json recorded when its .glb or
# .ogg was built, a script without its file or manifest entry, or an entry whose script is gone.
# `make assets` fixes each of them. Needs neither Blender nor the audio tools.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"
export LC_ALL=C
manifest=assets/manifest.json
[ -f "$manifest" ] || { echo "check-assets: $manifest missing: run make assets"; exit 1; }
# One Python for every script: the same hash as build-assets.sh's (sha256 of the sources joined).
python3 - "$manifest" <<'PY'
import hashlib, json, os, subprocess, sys
m = json.load(open(sys.argv[1]))
scripts = sorted(os.path.join(d, f) for d, _, fs in os.walk("assets/src") for f in fs
                 if f.endswith(".py") and not d.startswith(os.path.join("assets", "src", "lib")))
status = 0
for script in scripts:
    name = script[len("assets/src/"):-len(".py")]
    section, out = ("audio", f"assets/{name}.ogg") if script.startswith("assets/src/audio/") else ("models", f"assets/{name}.glb")
    sources = subprocess.run([sys.executable, "tools/asset-sources.py", script], check=True,
                             capture_output=True, text=True).stdout.split()
    digest = hashlib.sha256(b"".join(open(s, "rb").read() for s in sources)).hexdigest()
    recorded = m.get(section, {}).get(name, {}).get("sha256", "")
    if not os.path.isfile(out):
        print(f"check-assets: {out} missing: run make assets"); status = 1
    elif not recorded:
        print(f"check-assets: {script} is not in {sys.argv[1]}: run make assets"); status = 1
    elif recorded != digest:
        print(f"check-assets: {script} (or a helper in assets/src/lib/ it imports) changed since {out} was built: run make assets"); status = 1
for section in ("models", "audio"):
    for n, e in m.get(section, {}).items():
        if not os.path.exists(e["script"]):
            print(f"check-assets: {n} is in the manifest but its script is gone: run make assets"); status = 1
if status == 0:
    print("check-assets: every asset is up to date")
sys.exit(status)
PY
