"""Parts both rickshaws share: the driver, the materials whose colours the game sets per variant,
and the wheel set. Positions in the game's axes (x right, y up, z forward), metres, origin on the
ground under the vehicle's centre.

Materials the game recolours by name: "paint" gets the variant's body texture (its band and panel
lines follow side_uv), "trim" the variant's trim colour. Node names the game looks for:
"wheel_front", "wheel_rear_left", "wheel_rear_right" (axle along x, centred), "handlebar" (turns
about its own z, pointed up the steering column), "hand_left", "hand_right", "seat1", "seat2"
(where a passenger's feet rest when seated), "driver".

The game draws the vehicle on the main thread of a software rasteriser, twice a frame (the view and
the shadow map), so every part here spends its triangles where the chase camera, a few metres behind
and above, can see them: rounded edges on what reads at that distance, few segments elsewhere.
"""
import math

import bmesh
import bpy
from mathutils import Vector

import fmblend as fb


def materials():
    return {
        "paint": fb.material("paint", (1, 1, 1, 1), roughness=0.35),
        "trim": fb.material("trim", (1, 1, 1, 1), roughness=0.4),
        "frame": fb.material("frame", (0.09, 0.09, 0.1, 1), roughness=0.5, metallic=0.4),
        "chrome": fb.material("chrome", (0.72, 0.73, 0.75, 1), roughness=0.2, metallic=0.9),
        "steel": fb.material("steel", (0.32, 0.33, 0.35, 1), roughness=0.4, metallic=0.8),
        "rubber": fb.material("rubber", (0.05, 0.05, 0.05, 1), roughness=0.9),
        "seat": fb.material("seat", (0.28, 0.11, 0.07, 1), roughness=0.6),
        "canopy": fb.material("canopy", (0.07, 0.08, 0.07, 1), roughness=0.9),
        "lamp": fb.material("lamp", (1.0, 0.95, 0.75, 1), emissive=True),
        "taillamp": fb.material("taillamp", (0.9, 0.08, 0.05, 1), emissive=True),
        "skin": fb.material("skin", (0.55, 0.36, 0.24, 1), roughness=0.6),
        "hair": fb.material("hair", (0.04, 0.03, 0.03, 1), roughness=0.8),
        "shirt": fb.material("shirt", (0.85, 0.85, 0.8, 1), roughness=0.8),
        "trousers": fb.material("trousers", (0.15, 0.17, 0.22, 1), roughness=0.8),
        "glass": fb.material("glass", (0.6, 0.75, 0.85, 0.35), roughness=0.1),
        "window": fb.material("window", (0.08, 0.1, 0.12, 1), roughness=0.2),
        "plate": fb.material("plate", (0.92, 0.92, 0.88, 1), roughness=0.5),
        "plateprint": fb.material("plateprint", (0.05, 0.05, 0.06, 1), roughness=0.5),
    }


def round_box(name, mats, at, size, bevel, segments=3, parent=None, rot=(0, 0, 0)):
    """A box with rounded top and upright edges and square bottom edges, for a box whose underside
    no one sees (from above and behind, or sunk in another part): rounding it would cost about a
    third of the box's triangles."""
    obj = fb.box(name, mats, at, size, parent=parent, bevel=bevel, segments=segments, rot=rot)
    obj.modifiers["bevel"].limit_method = "WEIGHT"
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    weight = bm.edges.layers.bevel_weight.verify()
    for e in bm.edges:
        # The box is built about its own centre, Blender's z up: the bottom edges lie below it.
        e[weight] = 0.0 if all(v.co.z < 0 for v in e.verts) else 1.0
    bm.to_mesh(obj.data)
    bm.free()
    return obj


def tyre(name, rubber, hub, radius, width, parent, at, around=12):
    """A wheel node, its axle along the game's x: a tyre of `around` sides round the axle, its section
    five flat bands on the circle a round tyre's would follow, closed on each side by a steel hub
    disc. The tyre has no inner wall: the hubs hide where it would be. `around` is a multiple of 4,
    so that vertices come at the top, bottom, front and back and the wheel keeps its full size."""
    if around % 4:
        raise SystemExit(f"tyre {name}: around must be a multiple of 4, not {around}")
    node = fb.empty(name, at, parent)
    half = width / 2
    middle = radius - half  # the centre of the tyre's round section
    hub_r, hub_x = radius * 0.575, width * 0.4
    # The section from the left hub to the right one, (distance from the axle, x): its ends tuck just
    # behind the hub discs and inside their rim, so no gap shows between rubber and steel.
    section = [(hub_r * 0.9, -hub_x * 0.97)]
    section += [(middle + half * math.cos(math.radians(a)), half * math.sin(math.radians(a)))
                for a in (-75, -25, 25, 75)]
    section += [(hub_r * 0.9, hub_x * 0.97)]
    turns = [2 * math.pi * i / around for i in range(around)]

    def point(r, x, a):
        return fb.P(x, r * math.cos(a), r * math.sin(a))

    bm = bmesh.new()
    rings = [[bm.verts.new(point(r, x, a)) for a in turns] for r, x in section]
    for ring, nxt in zip(rings, rings[1:]):
        for i in range(around):
            j = (i + 1) % around
            f = bm.faces.new((ring[i], ring[j], nxt[j], nxt[i]))
            f.material_index = 0
            f.smooth = True
    for x in (-hub_x, hub_x):
        f = bm.faces.new([bm.verts.new(point(hub_r, x, a)) for a in turns])
        f.material_index = 1
    # Every face outward: the tyre's away from the middle of its section, each disc away from the
    # other. (Blender's x is the axle; its z the game's up, its -y the game's forward.)
    bm.normal_update()
    wrong = []
    for f in bm.faces:
        c = f.calc_center_median()
        if f.material_index == 0:
            a = math.atan2(-c.y, c.z)
            out = c - point(middle, 0, a)
        else:
            out = c.copy()
            out.y = out.z = 0
        if f.normal.dot(out) < 0:
            wrong.append(f)
    bmesh.ops.reverse_faces(bm, faces=wrong)
    # The discs shade as domes, brighter toward the light, as a hub's cylinder smoothed all round
    # would: each rim vertex's normal leans out from the axle as much as along it.
    bm.normal_update()
    normals = []
    for v in bm.verts:
        if v.link_faces[0].material_index == 0:
            normals.append(v.normal.copy())
        else:
            radial = v.co.copy()
            radial.x = 0
            radial.normalize()
            normals.append((radial * 1.2 + Vector((1 if v.co.x > 0 else -1, 0, 0))).normalized())
    for f in bm.faces:
        f.smooth = True
    mesh = bpy.data.meshes.new(name + "_mesh")
    bm.to_mesh(mesh)
    bm.free()
    mesh.use_auto_smooth = True  # (custom normals need it)
    mesh.auto_smooth_angle = math.pi
    mesh.normals_split_custom_set_from_vertices(normals)
    mesh.materials.append(rubber)
    mesh.materials.append(hub)
    wheel = bpy.data.objects.new(name + "_mesh", mesh)
    bpy.context.scene.collection.objects.link(wheel)
    fb.bake_colors(wheel)
    wheel.parent = node
    return node


def wheels(parent, m, radius, front_z, rear_z, track, width=0.16):
    front = tyre("wheel_front", m["rubber"], m["steel"], radius, width, parent, (0, radius, front_z))
    fb.share_mesh("wheel_rear_left", front, (-track / 2, radius, rear_z), parent)
    fb.share_mesh("wheel_rear_right", front, (track / 2, radius, rear_z), parent)


def handlebar(parent, m, at, width, rake_deg):
    """The handlebar node at the top of the steering column, its z axis up the column (raked back by
    `rake_deg`), with the bar, grips and mirrors modelled in those axes."""
    node = fb.empty("handlebar", at, parent)
    # Local z up the column: pitch -90 turns forward to up, the rake leans it back.
    node.rotation_euler = fb.game_euler(-90 + rake_deg, 0, 0)
    # In the node's axes: x right, z up the column, y toward the rider (back).
    half = width / 2
    parts = [fb.tube("bar", m["chrome"], [(-half, 0.06, 0.04), (-half * 0.55, 0.02, 0.0), (half * 0.55, 0.02, 0.0),
                                          (half, 0.06, 0.04)], 0.016, parent=node)]
    for side, x in (("left", -half), ("right", half)):
        parts.append(fb.cylinder("grip_" + side, m["rubber"], (x * 0.93, 0.06, 0.04), 0.04, 0.12, axis="x",
                                 parent=node, vertices=6))
        parts.append(fb.box("mirror_" + side, m["chrome"], (x * 0.8, 0.0, 0.28), (0.1, 0.02, 0.07), parent=node))
        parts.append(fb.tube("mirrorstem_" + side, m["frame"], [(x * 0.7, 0.03, 0.02), (x * 0.8, 0.0, 0.25)], 0.008,
                             parent=node, sides=4))
    parts.append(fb.tube("stem", m["chrome"], [(0, 0, -0.12), (0, 0, 0.0)], 0.022, parent=node, sides=4))
    fb.bake_colors(fb.join("handlebar_mesh", parts))
    return node


def number_plate(at, m, width=0.3):
    """A white plate with a dark band of characters, facing back."""
    x, y, z = at
    return [fb.box("plate", m["plate"], at, (width, 0.12, 0.015)),
            fb.box("plateprint", m["plateprint"], (x, y, z - 0.009), (width * 0.8, 0.05, 0.004))]


def driver(parent, m, hip, grip_left, grip_right, foot_z, foot_y):
    """A seated driver with hands on the grips. `hip` is the middle of the hips on the saddle."""
    hx, hy, hz = hip
    node = fb.empty("driver", hip, parent)
    rel = lambda p: (p[0] - hx, p[1] - hy, p[2] - hz)
    parts = []
    # Torso: leaning a little forward toward the bar.
    # The back and head are what the chase camera sees of him (the torso's lower edges are in the
    # hips); the hips and shoes hide behind the backrest and the bodywork, so they make do with a
    # chamfer or none.
    parts += [round_box("torso", m["shirt"], (0, 0.28, 0.04), (0.36, 0.5, 0.22), 0.08, parent=node, rot=(8, 0, 0)),
              fb.box("hips", m["trousers"], (0, 0.02, 0), (0.34, 0.16, 0.26), parent=node, bevel=0.06, segments=1),
              fb.cylinder("neck", m["skin"], (0, 0.57, 0.08), 0.1, 0.1, parent=node, vertices=6),
              fb.sphere("head", m["skin"], (0, 0.7, 0.1), (0.2, 0.24, 0.22), parent=node, segments=10, rings=6),
              fb.sphere("hair", m["hair"], (0, 0.76, 0.08), (0.215, 0.15, 0.225), parent=node, segments=10, rings=5),
              fb.box("nose", m["skin"], (0, 0.69, 0.21), (0.035, 0.05, 0.04), parent=node)]
    for side, sx, grip in (("left", -1, grip_left), ("right", 1, grip_right)):
        shoulder = (sx * 0.2, 0.48, 0.08)
        g = rel(grip)
        elbow = ((shoulder[0] + g[0]) / 2 + sx * 0.06, (shoulder[1] + g[1]) / 2 - 0.08, (shoulder[2] + g[2]) / 2)
        parts.append(fb.tube("arm_" + side, m["shirt"], [shoulder, elbow], 0.05, parent=node))
        parts.append(fb.tube("forearm_" + side, m["skin"], [elbow, g], 0.04, parent=node))
        hand = fb.empty("hand_" + side, g, node)
        fb.bake_colors(fb.sphere("fist_" + side, m["skin"], (0, 0, 0), (0.08, 0.07, 0.1), parent=hand, segments=6,
                                 rings=4))
        knee = (sx * 0.17, 0.12, 0.42)
        foot = (sx * 0.2, foot_y - hy, foot_z - hz)
        parts.append(fb.tube("thigh_" + side, m["trousers"], [(sx * 0.1, 0.02, 0.0), knee], 0.075, parent=node))
        parts.append(fb.tube("shin_" + side, m["trousers"], [knee, (foot[0], foot[1] + 0.06, foot[2])], 0.06,
                             parent=node))
        parts.append(fb.box("shoe_" + side, m["frame"], (foot[0], foot[1] + 0.03, foot[2] + 0.05), (0.1, 0.07, 0.24),
                            parent=node))
    fb.bake_colors(fb.join("driver_mesh", parts))
    return node
