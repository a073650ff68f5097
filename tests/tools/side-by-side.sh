#!/usr/bin/env bash
# tools/side-by-side.py joins pictures left to right: an RGB and an RGBA picture whose rows use
# the PNG filters (none, sub, up, average, Paeth), and refuses pictures of different heights.
# Usage: side-by-side.sh TOOLS_DIR PNG_PIXEL
set -euo pipefail
tools=$1
pixel=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Pictures of a gradient (x and y change every channel) with rows in turn under each PNG filter,
# written here so that the reader meets every filter (the game's own screenshots use none).
python3 - "$work" <<'PY'
import struct, sys, zlib
def paeth(a, b, c):
    p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c
def png(path, width, height, colour, base):
    channels = 4 if colour == 6 else 3
    stride, raw, previous = width * channels, b"", bytes(width * channels)
    for y in range(height):
        line = b"".join(bytes(((base[0] + 13 * x + 7 * y) & 255, (base[1] + 3 * x) & 255, (base[2] + 5 * y) & 255,
                               255)[:channels]) for x in range(width))
        def left(i): return line[i - channels] if i >= channels else 0
        def upper_left(i): return previous[i - channels] if i >= channels else 0
        kind = y % 5
        predict = [lambda i: 0, left, lambda i: previous[i], lambda i: (left(i) + previous[i]) // 2,
                   lambda i: paeth(left(i), previous[i], upper_left(i))][kind]
        raw += bytes([kind]) + bytes((line[i] - predict(i)) & 255 for i in range(stride))
        previous = line
    def chunk(k, b): return struct.pack(">I", len(b)) + k + b + struct.pack(">I", zlib.crc32(k + b) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
d = sys.argv[1]
png(d + "/left.png", 7, 10, 2, (200, 10, 20))   # RGB
png(d + "/right.png", 5, 10, 6, (10, 30, 220))  # RGBA
png(d + "/short.png", 5, 4, 2, (0, 0, 0))
PY

python3 "$tools/side-by-side.py" "$work/both.png" "$work/left.png" "$work/right.png"
for y in 0 1 2 3 4 5 9; do
  for x in 0 3 6 7 9 11; do
    if [ "$x" -lt 7 ]; then u=$x r=200 g=10 b=20; else u=$((x - 7)) r=10 g=30 b=220; fi
    want="12 10 $(((r + 13 * u + 7 * y) % 256)) $(((g + 3 * u) % 256)) $(((b + 5 * y) % 256))"
    got=$("$pixel" "$work/both.png" "$x" "$y")
    [ "$got" = "$want" ] || { echo "pixel $x, $y of the joined picture: $got, want $want" >&2; exit 1; }
  done
done

if python3 "$tools/side-by-side.py" "$work/bad.png" "$work/left.png" "$work/short.png" 2>"$work/err"; then
  echo "pictures of different heights were joined" >&2
  exit 1
fi
grep -q "not all of one height" "$work/err" || { echo "unexpected message: $(cat "$work/err")" >&2; exit 1; }
[ ! -e "$work/bad.png" ] || { echo "a picture was written after all" >&2; exit 1; }
echo "side-by-side: ok"
