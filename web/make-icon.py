"""The home-screen icons, icon-192.png and icon-512.png: a yellow fare meter's wheel on the game's
dark ground, drawn here (plain Python, no image library) so that the build needs nothing more."""
import math
import struct
import sys
import zlib
from pathlib import Path


def pixel(x, y, size):
    c = (size - 1) / 2
    r = math.hypot(x - c, y - c) / (size / 2)
    a = math.atan2(y - c, x - c)
    dark, yellow, grey = (29, 31, 36), (244, 208, 63), (58, 61, 69)
    if r > 0.86:
        return dark
    if r > 0.72:
        return yellow  # the tyre
    if r < 0.16:
        return yellow  # the hub
    # Six spokes.
    if r < 0.72 and abs(math.sin(3 * a)) < 0.12 / max(r, 0.2):
        return yellow
    return grey


def png(size):
    rows = b"".join(b"\0" + bytes(v for x in range(size) for v in pixel(x, y, size)) for y in range(size))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


out = Path(sys.argv[1])
for size in (192, 512):
    target = out / f"icon-{size}.png"
    if not target.exists():
        target.write_bytes(png(size))
