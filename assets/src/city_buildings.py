"""The city's buildings and street furniture, one top node each, origin on the ground at the
middle of the footprint, street front towards +z. The city merges them into its static scenery and
tints the material "facade" (white here) per building, so one model gives streets of many colours.

Nodes: "shophouse" (10 x 10 m, two storeys, shop front with awning and shutters), "flats" (14 x 12 m,
five storeys with balconies), "office" (16 x 16 m, ten storeys of glass bands), "streetlamp" (6 m
pole with its arm over the street, towards +z), "tree" (a street tree about 4.5 m tall).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import fmblend as fb

fb.reset()
facade = fb.material("facade", (1, 1, 1, 1), roughness=0.9)
window = fb.material("window", (0.16, 0.2, 0.27, 1), roughness=0.2, metallic=0.3)
frame = fb.material("frame", (0.9, 0.88, 0.82, 1), roughness=0.6)
roof = fb.material("roof", (0.32, 0.3, 0.29, 1), roughness=0.9)
awning = fb.material("awning", (0.78, 0.18, 0.12, 1), roughness=0.8)
shutter = fb.material("shutter", (0.55, 0.57, 0.6, 1), roughness=0.5, metallic=0.4)
door = fb.material("door", (0.36, 0.22, 0.12, 1), roughness=0.7)
metal = fb.material("metal", (0.22, 0.23, 0.25, 1), roughness=0.5, metallic=0.6)
lamp = fb.material("lamp", (1.0, 0.94, 0.75, 1), emissive=True)
bark = fb.material("bark", (0.36, 0.25, 0.16, 1), roughness=0.9)
leaves = fb.material("leaves", (0.25, 0.48, 0.2, 1), roughness=0.9)


def windows_on(parts, w, d, floors, storey, first, across, height=1.4, width=1.2):
    """Windows with sills on all four sides, `across` per side along x (fewer along z if deeper)."""
    for f in range(floors):
        y = first + f * storey + 1.5
        for k in range(across):
            x = -w / 2 + (k + 0.5) * w / across
            for z in (d / 2 + 0.03, -d / 2 - 0.03):
                parts.append(fb.box("win", window, (x, y, z), (width, height, 0.08)))
                parts.append(fb.box("sill", frame, (x, y - height / 2 - 0.06, z), (width + 0.2, 0.1, 0.16)))
        for k in range(max(1, int(across * d / w))):
            z = -d / 2 + (k + 0.5) * d / max(1, int(across * d / w))
            for x in (w / 2 + 0.03, -w / 2 - 0.03):
                parts.append(fb.box("win", window, (x, y, z), (0.08, height, width)))


# Shop-house: a shop on the ground floor with a rolled-up shutter and an awning, one floor over it.
w, d = 10.0, 10.0
parts = [fb.box("walls", facade, (0, 3.5, 0), (w, 7, d))]
parts.append(fb.box("parapet", facade, (0, 7.3, 0), (w + 0.3, 0.6, d + 0.3)))
parts.append(fb.box("roof", roof, (0, 7.05, 0), (w - 0.4, 0.1, d - 0.4)))
parts.append(fb.box("shopfront", window, (0, 1.6, d / 2 + 0.04), (w - 2, 2.6, 0.08)))
parts.append(fb.box("shutter", shutter, (0, 3.1, d / 2 + 0.1), (w - 2, 0.5, 0.2)))
parts.append(fb.box("awning", awning, (0, 3.45, d / 2 + 0.8), (w - 1, 0.12, 1.6), rot=(12, 0, 0)))
parts.append(fb.box("sign", frame, (0, 4.3, d / 2 + 0.06), (w - 3, 0.7, 0.1)))
windows_on(parts, w, d, 1, 3.5, 3.5, 3)
fb.join("shophouse", parts)

# Flats: five storeys with a balcony and a door to it at every window of the front.
w, d = 14.0, 12.0
parts = [fb.box("walls", facade, (0, 8, 0), (w, 16, d))]
parts.append(fb.box("roof", roof, (0, 16.1, 0), (w + 0.2, 0.3, d + 0.2)))
parts.append(fb.box("tank", metal, (3, 17.2, -2), (2, 1.8, 2)))
parts.append(fb.box("entrance", door, (0, 1.2, d / 2 + 0.05), (1.8, 2.4, 0.1)))
windows_on(parts, w, d, 5, 3.1, 0.4, 4)
for f in range(1, 5):
    y = f * 3.1 + 0.4
    for k in range(4):
        x = -w / 2 + (k + 0.5) * w / 4
        parts.append(fb.box("balcony", frame, (x, y + 0.05, d / 2 + 0.6), (2.4, 0.15, 1.2)))
        parts.append(fb.box("rail", metal, (x, y + 0.6, d / 2 + 1.15), (2.4, 0.9, 0.05)))
fb.join("flats", parts)

# Office: ten storeys of glass bands between white floor slabs, on a plinth.
w, d = 16.0, 16.0
parts = [fb.box("plinth", frame, (0, 2, 0), (w + 2, 4, d + 2))]
parts.append(fb.box("glass", window, (0, 19, 0), (w - 0.2, 30, d - 0.2)))
for f in range(11):
    parts.append(fb.box("slab", facade, (0, 4 + 3 * f, 0), (w, 0.45, d)))
for x in (-w / 2, w / 2):
    for z in (-d / 2, d / 2):
        parts.append(fb.box("column", facade, (x, 19, z), (0.8, 30, 0.8)))
parts.append(fb.box("crown", facade, (0, 34.5, 0), (w - 4, 1.5, d - 4)))
parts.append(fb.cylinder("mast", metal, (0, 39, 0), 0.3, 8))
fb.join("office", parts)

# Street lamp: pole, arm out over the street (+z), the lamp under its end.
parts = [fb.cylinder("pole", metal, (0, 3, 0), 0.16, 6, vertices=10)]
parts.append(fb.cylinder("base", metal, (0, 0.3, 0), 0.3, 0.6, vertices=10))
parts.append(fb.box("arm", metal, (0, 5.9, 0.7), (0.08, 0.08, 1.4)))
parts.append(fb.box("head", metal, (0, 5.85, 1.3), (0.36, 0.14, 0.62), bevel=0.04))
parts.append(fb.box("glow", lamp, (0, 5.76, 1.3), (0.3, 0.04, 0.5)))
fb.join("streetlamp", parts)

# Tree: a trunk and a crown of three overlapping blobs.
parts = [fb.cylinder("trunk", bark, (0, 1.1, 0), 0.32, 2.2, vertices=6)]
# Few faces: the city has a couple of hundred of them.
parts.append(fb.sphere("crown", leaves, (0, 3.2, 0), (3.0, 2.4, 3.0), segments=8, rings=5))
parts.append(fb.sphere("crown2", leaves, (0.6, 3.8, 0.3), (2.0, 1.8, 2.0), segments=6, rings=4))
parts.append(fb.sphere("crown3", leaves, (-0.5, 3.7, -0.4), (1.9, 1.7, 1.9), segments=6, rings=4))
fb.join("tree", parts)

fb.export(fb.output_path())
