"""A person for the game: one skinned mesh on a skeleton of 17 joints, with clips the game's
animator plays by pose name: "idle", "walk" (one step cycle, 1.6 a second), "sit" (on a bench
0.5 m above the feet), "wave" (the right arm raised) and "fall" (arms thrown out; the game lays
the body down). Life size, feet on the ground at the origin, facing +z.

The mesh's first material is "clothes": the shirt or tunic and its sleeves, which the game dresses
in one of its cloth patterns (coordinates wrap round the body). Skin, hair, trousers and shoes are
flat colours in the shared palette.

Builds differ by `Build`: height, shoulder and waist width, a long tunic or a shirt, hair tied in a
bun or short.
"""
import math
from dataclasses import dataclass

import bmesh
import bpy
from mathutils.bvhtree import BVHTree

import fmblend as fb


@dataclass
class Build:
    height: float = 1.0     # 1 = 1.75 m
    shoulders: float = 0.2  # half the shoulder width
    waist: float = 0.17     # half the waist width
    depth: float = 0.11     # half the chest's depth
    tunic: bool = False     # a long tunic over the trousers
    bun: bool = False
    skin: tuple = (0.55, 0.38, 0.26, 1)
    hair: tuple = (0.05, 0.04, 0.03, 1)
    trousers: tuple = (0.18, 0.2, 0.26, 1)
    shoes: tuple = (0.14, 0.09, 0.06, 1)


def skeleton(b, root):
    h = b.height
    s, hx = b.shoulders, 0.1
    bones = [
        ("hips", None, (0, 0.95 * h, 0), (0, 1.05 * h, 0)),
        ("spine", "hips", (0, 1.05 * h, 0), (0, 1.28 * h, 0)),
        ("chest", "spine", (0, 1.28 * h, 0), (0, 1.46 * h, 0)),
        ("neck", "chest", (0, 1.46 * h, 0), (0, 1.56 * h, 0)),
        ("head", "neck", (0, 1.56 * h, 0), (0, 1.78 * h, 0)),
    ]
    for side, sx in (("l", -1), ("r", 1)):
        bones += [
            ("upperarm_" + side, "chest", (sx * s, 1.42 * h, 0), (sx * (s + 0.02), 1.14 * h, 0)),
            ("forearm_" + side, "upperarm_" + side, (sx * (s + 0.02), 1.14 * h, 0), (sx * (s + 0.03), 0.9 * h, 0.02)),
            ("hand_" + side, "forearm_" + side, (sx * (s + 0.03), 0.9 * h, 0.02), (sx * (s + 0.03), 0.8 * h, 0.03)),
            ("thigh_" + side, "hips", (sx * hx, 0.92 * h, 0), (sx * hx, 0.5 * h, 0.01)),
            ("shin_" + side, "thigh_" + side, (sx * hx, 0.5 * h, 0.01), (sx * hx, 0.09 * h, -0.01)),
            ("foot_" + side, "shin_" + side, (sx * hx, 0.09 * h, -0.01), (sx * hx, 0.03, 0.14)),
        ]
    return fb.armature("skeleton", bones, parent=root)


def body(b, clothes_image):
    h = b.height
    clothes = fb.material("clothes", (1, 1, 1, 1), image=clothes_image)
    skin = fb.material("skin", b.skin, roughness=0.6)
    hair = fb.material("hair", b.hair, roughness=0.8)
    trousers = fb.material("trousers", b.trousers, roughness=0.8)
    shoes = fb.material("shoes", b.shoes, roughness=0.7)
    parts = []
    hidden = []  # (part, [parts whose insides hide some of its faces])

    def part(obj, name):
        parts.append(fb.mark_part(obj, name))
        return obj

    # A software rasteriser pays for every triangle, in the view and again in the shadow map, and
    # a street holds many people: the rounding is only as fine as the silhouette needs.
    top = 0.62 * h if b.tunic else 0.9 * h
    torso = fb.box("torso", clothes, (0, (top + 1.47 * h) / 2, 0), (b.waist * 2 + 0.02, 1.47 * h - top, b.depth * 2),
                   bevel=min(b.depth, 0.09), segments=2)
    # Shoulders broader than the waist: widen the top of the torso.
    for v in torso.data.vertices:
        gy = v.co.z + torso.location.z
        t = max(0.0, min(1.0, (gy - 1.1 * h) / (0.35 * h)))
        v.co.x *= 1 + t * (b.shoulders / b.waist - 1) * 0.85
    fb.wrap_uv(torso)
    part(torso, "p_torso")
    pelvis = None
    if not b.tunic:  # (a tunic covers the hips whole)
        pelvis = part(fb.box("pelvis", trousers, (0, 0.93 * h, 0), (b.waist * 2, 0.16 * h, b.depth * 1.8), bevel=0.05,
                             segments=1), "p_torso")
        hidden += [(pelvis, [torso]), (torso, [pelvis])]
    for side, sx in (("l", -1), ("r", 1)):
        s = b.shoulders
        shoulder = (sx * s, 1.42 * h, 0)
        elbow = (sx * (s + 0.02), 1.14 * h, 0)
        wrist = (sx * (s + 0.03), 0.91 * h, 0.02)
        sleeve = fb.tube("sleeve_" + side, clothes, [shoulder, elbow, (sx * (s + 0.022), 1.1 * h, 0.003)], 0.058)
        fb.wrap_uv(sleeve, around=1.0)
        part(sleeve, "p_upperarm_" + side)
        forearm = part(fb.tube("forearm_" + side, skin, [(sx * (s + 0.021), 1.12 * h, 0), wrist], 0.045),
                       "p_forearm_" + side)
        hidden.append((forearm, [sleeve]))
        part(fb.sphere("hand_" + side, skin, (sx * (s + 0.03), 0.86 * h, 0.025), (0.08, 0.11, 0.09), segments=8, rings=4),
             "p_hand_" + side)
        hip, knee, ankle = (sx * 0.1, 0.94 * h, 0), (sx * 0.1, 0.5 * h, 0.01), (sx * 0.1, 0.1 * h, -0.01)
        leg = part(fb.tube("leg_" + side, trousers, [hip, knee, ankle], 0.075 if not b.tunic else 0.07), "p_leg_" + side)
        hidden.append((leg, [torso] + ([pelvis] if pelvis else [])))
        part(fb.box("shoe_" + side, shoes, (sx * 0.1, 0.045, 0.05), (0.1, 0.09, 0.26), bevel=0.03, segments=1),
             "p_foot_" + side)
    neck = part(fb.cylinder("neck", skin, (0, 1.51 * h, 0), 0.1, 0.12 * h, vertices=8), "p_neck")
    head = part(fb.sphere("head", skin, (0, 1.66 * h, 0.01), (0.2, 0.25, 0.22), segments=8, rings=6), "p_head")
    nose = part(fb.box("nose", skin, (0, 1.65 * h, 0.12), (0.035, 0.05, 0.04)), "p_head")
    cap = part(fb.sphere("hair", hair, (0, 1.72 * h, -0.005), (0.215, 0.16, 0.235), segments=8, rings=6), "p_head")
    hidden += [(neck, [head, torso]), (nose, [head]), (head, [cap]), (cap, [head])]
    if b.bun:
        bun = part(fb.sphere("bun", hair, (0, 1.69 * h, -0.12), (0.11, 0.11, 0.1), segments=8, rings=4), "p_head")
        hidden.append((bun, [cap, head]))
    drop_hidden_faces(hidden)
    mesh = fb.join("figure", parts)
    # Two-step bevels and four-ring spheres turn 45 degrees from face to face: shaded smooth they
    # still read round. The limbs' six sides (60 degrees) keep their facets.
    mesh.data.auto_smooth_angle = math.radians(50)
    fb.bake_colors(mesh, first=clothes)
    return mesh


def drop_hidden_faces(hidden, margin=0.004):
    """Deletes each part's faces that lie wholly inside one of its covers (closed, convex parts
    that move with it), more than `margin` metres under the cover's surface: a hair cap's
    underside in the head, the ends of the neck in the head and the chest. Every cover is measured
    whole, before any part loses a face, so two parts that hide each other's faces keep the
    surface of the two together."""
    objs = list(dict.fromkeys([o for o, _ in hidden] + [c for _, covers in hidden for c in covers]))
    for o in objs:  # bevels made real, so that the faces judged are the faces drawn
        for other in bpy.context.selected_objects:
            other.select_set(False)
        bpy.context.view_layer.objects.active = o
        for mod in list(o.modifiers):
            bpy.ops.object.modifier_apply(modifier=mod.name)

    def world_points(o):
        return [o.matrix_world @ v.co for v in o.data.vertices]

    trees = {}
    for o in objs:
        trees[o.name] = BVHTree.FromPolygons(world_points(o), [tuple(p.vertices) for p in o.data.polygons])

    def inside(tree, p):
        loc, normal, _, dist = tree.find_nearest(p)
        return loc is not None and dist > margin and (p - loc).dot(normal) < 0

    doomed = {}
    for o, covers in hidden:
        points = world_points(o)
        held = [{i for i, p in enumerate(points) if inside(trees[c.name], p)} for c in covers]
        doomed[o.name] = [f.index for f in o.data.polygons if any(all(i in h for i in f.vertices) for h in held)]
    for o, _ in hidden:
        bm = bmesh.new()
        bm.from_mesh(o.data)
        bm.faces.ensure_lookup_table()
        bmesh.ops.delete(bm, geom=[bm.faces[i] for i in doomed[o.name]], context="FACES")
        bm.to_mesh(o.data)
        bm.free()


PART_BONES = {
    "p_torso": ["hips", "spine", "chest"],
    "p_neck": ["neck", "head", "chest"],
    "p_head": ["head"],
}
for _s in ("l", "r"):
    PART_BONES["p_upperarm_" + _s] = ["upperarm_" + _s, "forearm_" + _s, "chest"]
    PART_BONES["p_forearm_" + _s] = ["forearm_" + _s, "upperarm_" + _s]
    PART_BONES["p_hand_" + _s] = ["hand_" + _s]
    PART_BONES["p_leg_" + _s] = ["thigh_" + _s, "shin_" + _s]
    PART_BONES["p_foot_" + _s] = ["foot_" + _s]


def clips(arm):
    # Degrees in the game's axes: pitch + swings a limb's lower end backward; roll + swings a
    # right arm out to the side (a left arm: roll -).
    fb.clip(arm, "idle", 60, {
        "chest": [(0, (0, 0, 0)), (30, (2, 0, 0)), (60, (0, 0, 0))],
        "upperarm_l": [(0, (0, 0, -4)), (30, (1, 0, -6)), (60, (0, 0, -4))],
        "upperarm_r": [(0, (0, 0, 4)), (30, (1, 0, 6)), (60, (0, 0, 4))],
        "forearm_l": [(0, (-8, 0, 0)), (60, (-8, 0, 0))],
        "forearm_r": [(0, (-8, 0, 0)), (60, (-8, 0, 0))],
        "head": [(0, (0, 0, 0)), (30, (0, 6, 0)), (60, (0, 0, 0))],
    })
    # One step cycle (left foot forward at 0, right at half), 19 frames: 1.6 cycles a second.
    n = 19
    def swing(a, phase):
        return [(f, a(math.sin(2 * math.pi * (f / n) + phase))) for f in range(0, n + 1, 2)] + \
               ([(n, a(math.sin(2 * math.pi + phase)))] if n % 2 else [])
    fb.clip(arm, "walk", n, {
        "thigh_l": swing(lambda s: (-16 * s, 0, 0), 0),
        "thigh_r": swing(lambda s: (16 * s, 0, 0), 0),
        "shin_l": swing(lambda s: (5 + 30 * max(0.0, -s), 0, 0), 0.9),
        "shin_r": swing(lambda s: (5 + 30 * max(0.0, s), 0, 0), 0.9),
        "foot_l": swing(lambda s: (-6 * s, 0, 0), 0.4),
        "foot_r": swing(lambda s: (6 * s, 0, 0), 0.4),
        "upperarm_l": swing(lambda s: (14 * s, 0, -5), 0),
        "upperarm_r": swing(lambda s: (-14 * s, 0, 5), 0),
        "forearm_l": swing(lambda s: (-15 + 8 * s, 0, 0), 0),
        "forearm_r": swing(lambda s: (-15 - 8 * s, 0, 0), 0),
        "spine": swing(lambda s: (3, 3 * s, 0), 0),
    })
    # Seated: thighs forward, shins down, hands resting on the thighs, back upright.
    sit = {
        "thigh_l": (-88, 0, -4), "thigh_r": (-88, 0, 4), "shin_l": (88, 0, 0), "shin_r": (88, 0, 0),
        "foot_l": (0, 0, 0), "foot_r": (0, 0, 0),
        "upperarm_l": (-28, 0, -6), "upperarm_r": (-28, 0, 6), "forearm_l": (-45, 0, 0), "forearm_r": (-45, 0, 0),
        "spine": (-3, 0, 0),
    }
    fb.clip(arm, "sit", 10, {b: [(0, e), (10, e)] for b, e in sit.items()})
    fb.clip(arm, "wave", 30, {
        "upperarm_r": [(0, (0, 0, 150)), (15, (0, 0, 165)), (30, (0, 0, 150))],
        "forearm_r": [(0, (0, 0, 20)), (8, (0, 0, -10)), (15, (0, 0, 20)), (23, (0, 0, -10)), (30, (0, 0, 20))],
        "upperarm_l": [(0, (0, 0, -4)), (30, (0, 0, -4))],
    })
    fb.clip(arm, "fall", 12, {
        "upperarm_l": [(0, (0, 0, -20)), (12, (0, 0, -75))],
        "upperarm_r": [(0, (0, 0, 20)), (12, (0, 0, 75))],
        "thigh_l": [(0, (0, 0, 0)), (12, (-20, 0, -8))],
        "thigh_r": [(0, (0, 0, 0)), (12, (-10, 0, 8))],
        "shin_l": [(0, (0, 0, 0)), (12, (30, 0, 0))],
        "shin_r": [(0, (0, 0, 0)), (12, (15, 0, 0))],
        "head": [(0, (0, 0, 0)), (12, (-15, 0, 0))],
    })


def build(b, pattern):
    """The whole person; `pattern(u, v)` draws the clothes' placeholder texture in the file."""
    fb.reset()
    root = fb.empty("person", (0, 0, 0))
    arm = skeleton(b, root)
    image = fb.image("clothes", 16, 16, pattern)
    mesh = body(b, image)
    fb.skin_parts(mesh, arm, PART_BONES)
    clips(arm)
    return root
