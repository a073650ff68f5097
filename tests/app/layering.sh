#!/usr/bin/env bash
# The folders depend downward only: the engine layer (src/platform) on none of the game, and the
# game (state, missions, passengers, vehicle, minimap, menus, content) never on the application
# above it (src/app).
set -uo pipefail
src=$1
failed=0
if grep -rnE '#include "(app|content|menus|missions|passengers|vehicle|minimap|state)/' "$src/platform"; then
  echo "FAIL: the engine layer includes the game or the application"
  failed=1
fi
for folder in state missions passengers vehicle minimap menus content; do
  [ -d "$src/$folder" ] || continue
  if grep -rn '#include "app/' "$src/$folder"; then
    echo "FAIL: src/$folder includes the application (src/app)"
    failed=1
  fi
done
exit $failed
