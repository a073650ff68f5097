#!/usr/bin/env bash
# After a browser build: gives the offline copy (sw.js) the build's stamp, so that a new build
# replaces the copy a phone holds, and draws the home-screen icons.
set -euo pipefail
out=$1
stamp=$(cat "$out/faremeter.js" "$out/faremeter.wasm" "$out/faremeter.data" | sha256sum | cut -c1-16)
sed -i "s/^const STAMP = .*/const STAMP = '$stamp';/" "$out/sw.js"
python3 "$(dirname "$0")/make-icon.py" "$out"
