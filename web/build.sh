#!/usr/bin/env bash
# make web: the browser build into build-web/ (faremeter.html's page: index.html, faremeter.js,
# faremeter.wasm, faremeter.data, the offline copy and the manifest) and the headless game for node
# (faremeter-node.js), with Debian's emscripten. The libraries come from web/build-deps.sh's cache.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${BUILD_WEB:-build-web}
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
deps=$(web/build-deps.sh | tail -n 1)
if [ ! -f "$out/build.ninja" ]; then
  emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFM_WEB_DEPS="$deps" ${WEB_CMAKE_FLAGS:-} >"$out.configure.log" 2>&1 \
    || { cat "$out.configure.log" >&2; exit 1; }
  rm -f "$out.configure.log"
fi
cmake --build "$out" -j "${JOBS:-$(nproc)}"
echo "web: built into $out/ (make serve to play it)"
