#!/usr/bin/env bash
# Starts the game in a window when there is a display, else the headless demo.
set -euo pipefail
game=$1; shift || true
# (Without a sound device the game picks OpenAL's silent output itself and says so.)
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$game" --has-window-backend >/dev/null 2>&1; then
  exec "$game" "$@"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run-game: no display found; running the headless demo instead (faremeter --headless --demo)."
else
  echo "run-game: this build has no window backend yet; running the headless demo instead."
fi
exec "$game" --headless --demo "$@"
