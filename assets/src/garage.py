"""The garage both garage sets share: a workshop 24 x 14 m, 6 m high, its back wall at z = -4 and
the side walls at x = -12 and 12, origin on the floor in the middle of the back wall's run.

Nodes: "room" (tiled concrete floor, brick walls over a painted dado, roof beams), "workshop"
(shelves of boxes, paint tins and tyres, a pegboard of tools over a workbench, an oil drum and a
stack of tyres, every flat colour baked into one palette texture), "lamps" (hanging lamps with
glowing shades) and "turntable" (a 3.4 m round platform with a rim and a ring of studs, top at
0.1 m, placed under each vehicle by the game).
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import fmblend as fb


def noise(u, v, seed):
    return random.Random(int(u * 1e6) * 31 + int(v * 1e6) * 17 + seed).random()


def brick(u, v):
    # 4 courses of 2 bricks a tile, every other course shifted by half a brick.
    row = int(v * 8)
    x = u * 4 + (0.5 if row % 2 else 0.0)
    fu, fv = x - math.floor(x), v * 8 - row
    if fu < 0.06 or fv < 0.1:
        return (0.72, 0.70, 0.66, 1)
    n = 0.85 + 0.3 * random.Random(row * 97 + int(x) * 13).random()
    return (0.62 * n, 0.30 * n, 0.22 * n, 1)


def concrete(u, v):
    # Two slabs a tile with dark joints; a faint mottle over them.
    fu, fv = (u * 2) % 1, (v * 2) % 1
    if fu < 0.02 or fv < 0.02:
        return (0.28, 0.28, 0.29, 1)
    g = 0.5 + 0.06 * noise(round(u * 32) / 32, round(v * 32) / 32, 3)
    return (g, g * 0.99, g * 0.96, 1)


def pegboard(u, v):
    fu, fv = (u * 12) % 1, (v * 12) % 1
    if (fu - 0.5) ** 2 + (fv - 0.5) ** 2 < 0.04:
        return (0.25, 0.18, 0.12, 1)
    return (0.78, 0.62, 0.42, 1)


fb.reset()
walls = fb.material("brick", (1, 1, 1, 1), roughness=0.9, image=fb.image("brick", 64, 64, brick))
floor = fb.material("concrete", (1, 1, 1, 1), roughness=0.8, image=fb.image("concrete", 64, 64, concrete))
board = fb.material("pegboard", (1, 1, 1, 1), roughness=0.9, image=fb.image("pegboard", 48, 48, pegboard))
dado = fb.material("dado", (0.20, 0.36, 0.42, 1), roughness=0.7)
beam = fb.material("beam", (0.30, 0.31, 0.33, 1), roughness=0.6, metallic=0.5)
steel = fb.material("steel", (0.42, 0.44, 0.47, 1), roughness=0.5, metallic=0.6)
wood = fb.material("wood", (0.55, 0.38, 0.22, 1), roughness=0.8)
rubber = fb.material("rubber", (0.07, 0.07, 0.08, 1), roughness=0.9)
red = fb.material("red", (0.78, 0.16, 0.12, 1), roughness=0.6)
yellow = fb.material("yellow", (0.96, 0.72, 0.14, 1), roughness=0.6)
blue = fb.material("blue", (0.18, 0.36, 0.70, 1), roughness=0.6)
green = fb.material("green", (0.22, 0.52, 0.30, 1), roughness=0.6)
cardboard = fb.material("cardboard", (0.70, 0.54, 0.34, 1), roughness=0.9)
glow = fb.material("lampglow", (1.0, 0.93, 0.74, 1), emissive=True)


def planar_uv(obj, per_metre):
    """Box-projected coordinates in world metres, so bricks and slabs keep their size on every face."""
    mesh = obj.data
    while len(mesh.uv_layers) > 1:
        mesh.uv_layers.remove(mesh.uv_layers[-1])
    if not mesh.uv_layers:
        mesh.uv_layers.new(name="uv")
    uv = mesh.uv_layers[0].data
    world = obj.matrix_world
    for poly in mesh.polygons:
        n = world.to_3x3() @ poly.normal
        for li in poly.loop_indices:
            w = world @ mesh.vertices[mesh.loops[li].vertex_index].co
            gx, gy, gz = -w.x, w.z, -w.y
            if abs(n.z) > max(abs(n.x), abs(n.y)):  # floor or ceiling (Blender z is up)
                uv[li].uv = (gx * per_metre, gz * per_metre)
            elif abs(n.x) > abs(n.y):  # facing along the game's x
                uv[li].uv = (gz * per_metre, gy * per_metre)
            else:
                uv[li].uv = (gx * per_metre, gy * per_metre)


# ---- room ------------------------------------------------------------------------------------
floor_part = fb.box("floor", floor, (0, -0.05, 2), (24, 0.1, 14))
planar_uv(floor_part, 0.5)
brick_parts = [fb.box("back", walls, (0, 3.6, -4), (24, 4.8, 0.2))]
for x in (-12, 12):
    brick_parts.append(fb.box("side", walls, (x, 3.6, 2), (0.2, 4.8, 14)))
for p in brick_parts:
    planar_uv(p, 1.0)
room = [floor_part] + brick_parts
room.append(fb.box("dado", dado, (0, 0.6, -3.88), (24, 1.2, 0.08)))
for x in (-11.88, 11.88):
    room.append(fb.box("dado", dado, (x, 0.6, 2), (0.08, 1.2, 14)))
for x in (-7.5, -2.5, 2.5, 7.5):  # roof trusses over the bays
    room.append(fb.box("beam", beam, (x, 5.8, 2), (0.3, 0.4, 14)))
room.append(fb.box("purlin", beam, (0, 5.5, -3.6), (24, 0.3, 0.3)))
fb.join("room", room)

# ---- workshop --------------------------------------------------------------------------------
rng = random.Random(19)
parts = []


def shelf(x0, z, width, levels=4):
    for side in (-1, 1):
        parts.append(fb.box("upright", steel, (x0 + side * width / 2, 1.3, z), (0.08, 2.6, 0.6)))
    for k in range(levels):
        y = 0.25 + k * 0.7
        parts.append(fb.box("board", wood, (x0, y, z), (width, 0.05, 0.62)))
        # Boxes, tins and tyres on each board, never two alike in a row.
        x = x0 - width / 2 + 0.1
        while True:
            kind = rng.randrange(3)
            size = 0.25 + 0.25 * rng.random()
            if x + size > x0 + width / 2 - 0.05:
                break
            if kind == 0:
                parts.append(fb.box("carton", cardboard, (x + size / 2, y + 0.03 + size * 0.4, z),
                                    (size, size * 0.8, 0.45)))
            elif kind == 1:
                tin = (red, blue, green, yellow)[rng.randrange(4)]
                parts.append(fb.cylinder("tin", tin, (x + size / 2, y + 0.18, z), min(size, 0.3), 0.3,
                                         axis="y", vertices=8))
            else:
                parts.append(fb.cylinder("spare", rubber, (x + size / 2, y + 0.25, z), 0.45, 0.16,
                                         axis="z", vertices=10))
                size = 0.5
            x += size + 0.06


shelf(-9.6, -3.5, 2.8)
shelf(9.6, -3.5, 2.8)
shelf(-11.5, 3.5, 2.0)  # along the left wall, turned by leaving it thin: a second rack seen side on

# Pegboard with tools over a workbench, between the middle bay and the right one.
parts.append(fb.box("pegboard", board, (5.0 - 2.5, 2.1, -3.86), (2.4, 1.2, 0.04)))
planar_uv(parts[-1], 1.0)
for k in range(6):
    x = 1.5 + k * 0.38
    if k % 3 == 0:  # a spanner
        parts.append(fb.box("spanner", steel, (x, 2.1, -3.82), (0.05, 0.55, 0.02), rot=(0, 0, 12)))
    elif k % 3 == 1:  # a hammer
        parts.append(fb.box("handle", wood, (x, 2.0, -3.82), (0.05, 0.5, 0.03)))
        parts.append(fb.box("head", steel, (x, 2.27, -3.82), (0.2, 0.07, 0.05)))
    else:  # a screwdriver
        parts.append(fb.box("grip", red, (x, 2.25, -3.82), (0.06, 0.18, 0.05)))
        parts.append(fb.box("shaft", steel, (x, 2.02, -3.82), (0.02, 0.3, 0.02)))
parts.append(fb.box("bench", wood, (2.5, 0.9, -3.45), (2.6, 0.08, 0.8)))
for x in (1.35, 3.65):
    parts.append(fb.box("leg", steel, (x, 0.45, -3.45), (0.08, 0.9, 0.7)))
parts.append(fb.box("vice", blue, (3.3, 1.04, -3.3), (0.25, 0.2, 0.18)))
parts.append(fb.box("toolbox", red, (1.9, 1.06, -3.45), (0.6, 0.24, 0.3)))
# The same again on the left: a board of tools between the left and middle bays.
parts.append(fb.box("pegboard", board, (-2.5, 2.1, -3.86), (2.4, 1.2, 0.04)))
planar_uv(parts[-1], 1.0)
for k in range(5):
    parts.append(fb.box("spanner", steel, (-3.3 + k * 0.4, 2.1, -3.82), (0.05, 0.4 + 0.06 * k, 0.02)))
parts.append(fb.box("cabinet", red, (-2.5, 0.55, -3.5), (1.6, 1.1, 0.7)))
for k in range(3):
    parts.append(fb.box("drawer", steel, (-2.5, 0.3 + k * 0.33, -3.14), (1.4, 0.03, 0.02)))

# An oil drum and a stack of tyres on the floor by the side walls.
parts.append(fb.cylinder("drum", blue, (-10.6, 0.45, -1.6), 0.6, 0.9, axis="y", vertices=12))
parts.append(fb.cylinder("drumlid", steel, (-10.6, 0.91, -1.6), 0.56, 0.03, axis="y", vertices=12))
for k in range(4):
    parts.append(fb.cylinder("stack", rubber, (10.7, 0.11 + k * 0.22, -1.4), 0.9, 0.22, axis="y", vertices=12))
parts.append(fb.box("jerrycan", green, (10.6, 0.25, 0.2), (0.2, 0.5, 0.4), bevel=0.03))

joined = fb.join("workshop", parts)
fb.bake_colors(joined)

# ---- lamps -----------------------------------------------------------------------------------
lamps = []
for x in (-5, 0, 5):
    lamps.append(fb.cylinder("cord", beam, (x, 5.0, 0.5), 0.03, 1.2, axis="y", vertices=4))
    lamps.append(fb.cylinder("shade", green, (x, 4.3, 0.5), 0.8, 0.25, axis="y", vertices=12))
    lamps.append(fb.cylinder("bulb", glow, (x, 4.16, 0.5), 0.6, 0.04, axis="y", vertices=12))
fb.join("lamps", lamps)

# ---- turntable -------------------------------------------------------------------------------
table = [fb.cylinder("base", steel, (0, 0.03, 0), 3.5, 0.06, axis="y", vertices=24)]
table.append(fb.cylinder("deck", beam, (0, 0.08, 0), 3.3, 0.06, axis="y", vertices=24))
for k in range(12):
    a = 2 * math.pi * k / 12
    table.append(fb.box("stud", yellow, (1.5 * math.cos(a), 0.115, 1.5 * math.sin(a)), (0.12, 0.02, 0.12)))
fb.bake_colors(fb.join("turntable", table))

fb.export(fb.output_path())
