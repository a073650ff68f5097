#!/usr/bin/env bash
# The DejaVu fonts cut down to the glyphs the game's font atlas rasterises (printable ASCII,
# Latin-1, the bullet, the arrows and the rupee sign): 1.47 MB of the page's data otherwise.
set -euo pipefail
out=$1
mkdir -p "$out"
for face in DejaVuSans DejaVuSans-Bold; do
  pyftsubset "/usr/share/fonts/truetype/dejavu/$face.ttf" --output-file="$out/$face.ttf" \
    --unicodes="U+0020-007E,U+00A0-00FF,U+2022,U+2190-2193,U+20B9" --no-hinting --desubroutinize \
    --layout-features='kern' --name-IDs='*' --name-legacy --notdef-outline
done
