#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Fare Meter need, and only
# those that are missing. Uses sudo when not root; says what to run otherwise. One line per step:
# the package manager's own output is shown only when a step fails.
#   tools/install-deps.sh         what the desktop game and its tests need
#   tools/install-deps.sh --web   and the browser build's: emscripten, the sources of the libraries it
#                                 builds for the browser, Chromium and the tests' npm package
set -euo pipefail
web=false
[ "${1:-}" = "--web" ] && web=true
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev libglm-dev nlohmann-json3-dev libcli11-dev
  libbullet-dev libtinygltf-dev
  libsdl2-dev libepoxy-dev libopenal-dev libstb-dev fonts-dejavu-core
  xvfb xauth python3
  clang libclang-rt-14-dev
)
if $web; then
  # emscripten and the libraries' sources (dpkg-dev unpacks them), fonttools to cut the fonts down,
  # Chromium and node for the browser tests.
  packages+=(emscripten dpkg-dev fonttools chromium openssl)
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

# The browser build compiles SDL2, Bullet and SQLite from Debian's own sources: apt-get source needs
# a deb-src line for the machine's suites.
src_list=/etc/apt/sources.list.d/faremeter-deb-src.sources
need_src=false
if $web && ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=true
fi

# The browser tests' one npm package, at the version package-lock.json holds.
install_npm() {
  $web || return 0
  [ -d "$here/web/tests/node_modules/playwright-core" ] && return 0
  echo "install-deps: installing the browser tests' npm package (playwright-core)"
  (cd "$here/web/tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) || {
    echo "install-deps: npm ci in web/tests failed" >&2
    exit 1
  }
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && ! $need_src; then
  install_npm
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "install-deps: missing Debian packages, and I am neither root nor have sudo. Run as root:" >&2
  $need_src && echo "  a deb-src line for the machine's suites, in $src_list (see tools/install-deps.sh)" >&2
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
if $need_src; then
  # The same mirrors and suites as the machine's own package lines, for sources.
  echo "install-deps: adding source lines for the machine's own package lines"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${run[@]}" tee "$src_list" >/dev/null
  else
    grep -hE '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' |
      "${run[@]}" tee "${src_list%.sources}.list" >/dev/null
  fi
fi
step "updating the package lists" "${run[@]}" apt-get update -q ||
  echo "install-deps: apt-get update failed (above); trying the install anyway" >&2
step "installing ${missing[*]}" "${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" || {
  echo "install-deps: apt-get install failed (above)" >&2
  exit 1
}
install_npm
