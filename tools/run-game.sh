#!/usr/bin/env bash
# Starts the game in a window when there is a display, else the headless demo.
set -euo pipefail
game=$1; shift || true
# Without a sound device OpenAL Soft tries ALSA first and prints its errors: use its null driver.
if [ -z "${ALSOFT_DRIVERS:-}" ] && [ ! -e /dev/snd ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ] &&
  ! compgen -G "${XDG_RUNTIME_DIR:-/nonexistent}/pipewire-*" >/dev/null; then
  export ALSOFT_DRIVERS=null
  echo "run-game: no sound device found; playing silently (ALSOFT_DRIVERS=null)."
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$game" --has-window-backend >/dev/null 2>&1; then
  exec "$game" "$@"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run-game: no display found; running the headless demo instead (faremeter --headless --demo)."
else
  echo "run-game: this build has no window backend yet; running the headless demo instead."
fi
exec "$game" --headless --demo "$@"
