#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Fare Meter need, and only
# those that are missing. Uses sudo when not root; says what to run otherwise.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev libglm-dev nlohmann-json3-dev libcli11-dev
  libbullet-dev libtinygltf-dev
  libsdl2-dev libepoxy-dev libopenal-dev libstb-dev fonts-dejavu-core
  xvfb xauth python3
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "install-deps: these Debian packages are missing and I am not root and have no sudo:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  echo "run that as root, then try again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq || echo "install-deps: apt-get update failed; trying the install anyway" >&2
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
