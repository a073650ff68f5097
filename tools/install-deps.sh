#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Fare Meter need, and only
# those that are missing. Uses sudo when not root; says what to run otherwise. One line per step:
# the package manager's own output is shown only when a step fails.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev libglm-dev nlohmann-json3-dev libcli11-dev
  libbullet-dev libtinygltf-dev
  libsdl2-dev libepoxy-dev libopenal-dev libstb-dev fonts-dejavu-core
  xvfb xauth python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "install-deps: missing Debian packages, and I am neither root nor have sudo. Run as root:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  echo "then try again." >&2
  exit 1
fi

output=$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX")
trap 'rm -f "$output"' EXIT
# step TEXT COMMAND...: one line saying what it does; the command's output only if it fails.
step() {
  local text=$1
  shift
  echo "install-deps: $text"
  if ! "$@" >"$output" 2>&1; then
    cat "$output" >&2
    return 1
  fi
}
export DEBIAN_FRONTEND=noninteractive
step "updating the package lists" "${run[@]}" apt-get update -q ||
  echo "install-deps: apt-get update failed (above); trying the install anyway" >&2
step "installing ${missing[*]}" "${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" || {
  echo "install-deps: apt-get install failed (above)" >&2
  exit 1
}
