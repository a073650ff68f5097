"""The four kinds of traffic car, one top node each, origin on the ground under the middle of the
car, facing +z: "car_hatchback" (3.8 m, red), "car_taxi" (4.4 m, black and yellow), "car_van"
(5.0 m, white) and "car_bus" (9.0 m, blue city bus). Each has four child nodes "wheel", centred on
their axles (along x), which the city spins. A car's flat colours are baked into one palette (its
body is one part and its glowing lamps the others), and its four wheels show one shared mesh, so a
kind of car draws its bodies together and its wheels together.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import bpy
from mathutils import Matrix

import fmblend as fb

fb.reset()
glass = fb.material("carglass", (0.12, 0.16, 0.2, 1), roughness=0.1, metallic=0.4)
tyre = fb.material("cartyre", (0.05, 0.05, 0.05, 1), roughness=0.9)
hub = fb.material("carhub", (0.6, 0.6, 0.62, 1), roughness=0.3, metallic=0.8)
light = fb.material("carlight", (1, 0.96, 0.8, 1), emissive=True)
tail = fb.material("cartail", (0.85, 0.08, 0.05, 1), emissive=True)
bumper = fb.material("carbumper", (0.15, 0.15, 0.16, 1), roughness=0.6)


def wheels(car, width, length, radius):
    """Four wheels under the body `car`, each a node of its own at its axle's middle, all showing
    one mesh. The hub stands out of the tyre on both sides, so the same wheel serves either side."""
    axles = [(x, radius, z) for x in (-width / 2 + 0.12, width / 2 - 0.12)
             for z in (length / 2 - radius - 0.35, -length / 2 + radius + 0.35)]
    t = fb.cylinder("tyre", tyre, axles[0], radius * 2, 0.24, axis="x", vertices=14)
    h = fb.cylinder("hub", hub, axles[0], radius * 1.1, 0.25, axis="x", vertices=10)
    first = fb.bake_colors(fb.join("wheel", [t, h], parent=car))
    for at in axles[1:]:
        other = bpy.data.objects.new("wheel", first.data)
        bpy.context.scene.collection.objects.link(other)
        other.parent = car
        other.matrix_world = car.matrix_world @ Matrix.Translation(fb.P(*at))


def lamps(parts, width, length, y):
    for x in (-width / 2 + 0.35, width / 2 - 0.35):
        parts.append(fb.box("headlamp", light, (x, y, length / 2 + 0.01), (0.4, 0.16, 0.05)))
        parts.append(fb.box("taillamp", tail, (x, y, -length / 2 - 0.01), (0.3, 0.14, 0.05)))
    parts.append(fb.box("bumper", bumper, (0, y - 0.3, length / 2), (width + 0.05, 0.2, 0.2)))
    parts.append(fb.box("rearbumper", bumper, (0, y - 0.3, -length / 2), (width + 0.05, 0.2, 0.2)))


def saloon(name, paint, width, length, roof_paint=None, sign=None):
    r = 0.32
    parts = [fb.box("body", paint, (0, 0.75, 0), (width, 0.75, length), bevel=0.12, segments=3)]
    cabin = length * 0.55
    parts.append(fb.box("cabin", glass, (0, 1.42, -0.15), (width - 0.16, 0.62, cabin), bevel=0.1, segments=2))
    parts.append(fb.box("roof", roof_paint or paint, (0, 1.76, -0.15), (width - 0.1, 0.08, cabin - 0.2), bevel=0.03))
    if sign is not None:
        parts.append(fb.box("sign", sign, (0, 1.9, -0.15), (0.7, 0.2, 0.3)))
    lamps(parts, width, length, 0.85)
    wheels(fb.bake_colors(fb.join(name, parts)), width, length, r)


saloon("car_hatchback", fb.material("hatchbackpaint", (0.75, 0.12, 0.1, 1), roughness=0.3), 1.7, 3.8)
saloon("car_taxi", fb.material("taxipaint", (0.95, 0.78, 0.08, 1), roughness=0.3), 1.75, 4.4,
       roof_paint=fb.material("taxiroof", (0.06, 0.06, 0.06, 1), roughness=0.4), sign=light)

# Van: a tall box with the windscreen raked over a short nose.
paint = fb.material("vanpaint", (0.88, 0.9, 0.92, 1), roughness=0.35)
w, l = 1.9, 5.0
parts = [fb.box("body", paint, (0, 1.25, -0.3), (w, 1.85, l - 0.6), bevel=0.12, segments=3)]
parts.append(fb.box("nose", paint, (0, 0.85, l / 2 - 0.4), (w, 1.0, 0.9), bevel=0.15, segments=3))
parts.append(fb.box("windscreen", glass, (0, 1.65, l / 2 - 0.85), (w - 0.2, 0.8, 0.06), rot=(-25, 0, 0)))
for x in (-w / 2 - 0.02, w / 2 + 0.02):
    parts.append(fb.box("sidewindow", glass, (x, 1.7, 1.4), (0.04, 0.6, 0.9)))
parts.append(fb.box("stripe", fb.material("vanstripe", (0.1, 0.45, 0.8, 1)), (0, 1.0, -0.3), (w + 0.04, 0.18, l - 0.7)))
lamps(parts, w, l, 0.8)
wheels(fb.bake_colors(fb.join("car_van", parts)), w, l, 0.34)

# Bus: long and tall with a band of windows and a destination board.
paint = fb.material("buspaint", (0.16, 0.42, 0.74, 1), roughness=0.4)
w, l = 2.5, 9.0
parts = [fb.box("body", paint, (0, 1.7, 0), (w, 2.6, l), bevel=0.15, segments=3)]
parts.append(fb.box("windows", glass, (0, 2.2, -0.2), (w + 0.04, 1.0, l - 1.6)))
parts.append(fb.box("windscreen", glass, (0, 1.95, l / 2 + 0.02), (w - 0.3, 1.5, 0.05)))
parts.append(fb.box("board", light, (0, 2.85, l / 2 + 0.03), (w - 0.6, 0.3, 0.04)))
parts.append(fb.box("band", fb.material("busband", (0.95, 0.95, 0.92, 1)), (0, 1.1, 0), (w + 0.04, 0.3, l - 0.1)))
lamps(parts, w, l, 0.9)
wheels(fb.bake_colors(fb.join("car_bus", parts)), w, l, 0.5)

fb.export(fb.output_path())
