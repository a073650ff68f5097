#!/usr/bin/env bash
# Builds the browser build's libraries (SDL2, Bullet, SQLite) with emscripten from Debian's own
# sources, once: they go into a cache outside the build tree, keyed by the emscripten and source
# versions, so that a second `make web` (and a fresh clone on the same machine) only builds the game.
# Prints the cache's prefix on its last line.
set -euo pipefail

cache_root="${FM_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/faremeter-web-deps}"
emcc_version="$(emcc -dumpversion 2>/dev/null || echo unknown)"
key="emcc-${emcc_version}-sdl2-$(dpkg-query -W -f='${Version}' libsdl2-dev)-bullet-$(dpkg-query -W -f='${Version}' libbullet-dev)-sqlite-$(dpkg-query -W -f='${Version}' libsqlite3-dev)"
key="${key//[^A-Za-z0-9.+-]/_}"
prefix="$cache_root/$key"
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi

# Node from outside Debian does not look in Debian's module folder, where emcc's acorn lives.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
work="$cache_root/src-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/lib" "$prefix/include"
log="$work/build.log"
step() { echo "web deps: $*" >&2; }
fail() { echo "web deps: failed; the last lines of $log:" >&2; tail -30 "$log" >&2; exit 1; }

step "fetching the Debian sources of SDL2, Bullet and SQLite"
(cd "$work" && apt-get source -qq libsdl2 bullet sqlite3) >>"$log" 2>&1 || {
  echo "web deps: apt-get source failed: is a deb-src line configured? (tools/install-deps.sh --web adds one)" >&2
  fail
}
sdl_src="$(ls -d "$work"/libsdl2-*/ | head -1)"
bullet_src="$(ls -d "$work"/bullet-*/ | head -1)"
sqlite_src="$(ls -d "$work"/sqlite3-*/ | head -1)"

step "building SQLite (the amalgamation, single-threaded)"
(cd "$sqlite_src" && ./configure --disable-tcl >/dev/null && make -j"$(nproc)" sqlite3.c sqlite3.h) >>"$log" 2>&1 || fail
emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_SYNCHRONOUS=2 \
  -c "$sqlite_src/sqlite3.c" -o "$work/sqlite3.o" >>"$log" 2>&1 || fail
emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o" >>"$log" 2>&1 || fail
cp "$sqlite_src/sqlite3.h" "$prefix/include/"

step "building Bullet"
emcmake cmake -S "$bullet_src" -B "$work/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DINSTALL_LIBS=ON -DBUILD_SHARED_LIBS=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >>"$log" 2>&1 || fail
cmake --build "$work/bullet-build" -j"$(nproc)" >>"$log" 2>&1 || fail
cmake --install "$work/bullet-build" >>"$log" 2>&1 || fail

step "building SDL2 (its configure takes a few minutes)"
emcmake cmake -S "$sdl_src" -B "$work/sdl-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  >>"$log" 2>&1 || fail
cmake --build "$work/sdl-build" -j"$(nproc)" >>"$log" 2>&1 || fail
cmake --install "$work/sdl-build" >>"$log" 2>&1 || fail

rm -rf "$work"
touch "$prefix/.done"
step "cached in $prefix"
echo "$prefix"
