"""Parts both rickshaws share: the driver, the materials whose colours the game sets per variant,
and the wheel set. Positions in the game's axes (x right, y up, z forward), metres, origin on the
ground under the vehicle's centre.

Materials the game recolours by name: "paint" gets the variant's body texture (its band and panel
lines follow side_uv), "trim" the variant's trim colour. Node names the game looks for:
"wheel_front", "wheel_rear_left", "wheel_rear_right" (axle along x, centred), "handlebar" (turns
about its own z, pointed up the steering column), "hand_left", "hand_right", "seat1", "seat2"
(where a passenger's feet rest when seated), "driver".
"""
import math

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


def wheels(parent, m, radius, front_z, rear_z, track, width=0.16):
    front = fb.tyre("wheel_front", m["rubber"], m["steel"], radius, width, parent, (0, radius, front_z))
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
                                 parent=node, vertices=8))
        parts.append(fb.box("mirror_" + side, m["chrome"], (x * 0.8, 0.0, 0.28), (0.1, 0.02, 0.07), parent=node))
        parts.append(fb.tube("mirrorstem_" + side, m["frame"], [(x * 0.7, 0.03, 0.02), (x * 0.8, 0.0, 0.25)], 0.008,
                             parent=node))
    parts.append(fb.tube("stem", m["chrome"], [(0, 0, -0.12), (0, 0, 0.0)], 0.022, parent=node))
    fb.bake_colors(fb.join("handlebar_mesh", parts))
    return node


def number_plate(at, m, width=0.3):
    """A white plate with a dark band of characters, facing back."""
    x, y, z = at
    return [fb.box("plate", m["plate"], at, (width, 0.12, 0.015), bevel=0.005),
            fb.box("plateprint", m["plateprint"], (x, y, z - 0.009), (width * 0.8, 0.05, 0.004))]


def driver(parent, m, hip, grip_left, grip_right, foot_z, foot_y):
    """A seated driver with hands on the grips. `hip` is the middle of the hips on the saddle."""
    hx, hy, hz = hip
    node = fb.empty("driver", hip, parent)
    rel = lambda p: (p[0] - hx, p[1] - hy, p[2] - hz)
    parts = []
    # Torso: leaning a little forward toward the bar.
    parts += [fb.box("torso", m["shirt"], (0, 0.28, 0.04), (0.36, 0.5, 0.22), parent=node, bevel=0.08,
                   segments=3, rot=(8, 0, 0)),
              fb.box("hips", m["trousers"], (0, 0.02, 0), (0.34, 0.16, 0.26), parent=node, bevel=0.06, segments=2),
              fb.cylinder("neck", m["skin"], (0, 0.57, 0.08), 0.1, 0.1, parent=node, vertices=8),
              fb.sphere("head", m["skin"], (0, 0.7, 0.1), (0.2, 0.24, 0.22), parent=node),
              fb.sphere("hair", m["hair"], (0, 0.76, 0.08), (0.215, 0.15, 0.225), parent=node),
              fb.box("nose", m["skin"], (0, 0.69, 0.21), (0.035, 0.05, 0.04), parent=node)]
    for side, sx, grip in (("left", -1, grip_left), ("right", 1, grip_right)):
        shoulder = (sx * 0.2, 0.48, 0.08)
        g = rel(grip)
        elbow = ((shoulder[0] + g[0]) / 2 + sx * 0.06, (shoulder[1] + g[1]) / 2 - 0.08, (shoulder[2] + g[2]) / 2)
        parts.append(fb.tube("arm_" + side, m["shirt"], [shoulder, elbow], 0.05, parent=node))
        parts.append(fb.tube("forearm_" + side, m["skin"], [elbow, g], 0.04, parent=node))
        hand = fb.empty("hand_" + side, g, node)
        fb.bake_colors(fb.sphere("fist_" + side, m["skin"], (0, 0, 0), (0.08, 0.07, 0.1), parent=hand))
        knee = (sx * 0.17, 0.12, 0.42)
        foot = (sx * 0.2, foot_y - hy, foot_z - hz)
        parts.append(fb.tube("thigh_" + side, m["trousers"], [(sx * 0.1, 0.02, 0.0), knee], 0.075, parent=node))
        parts.append(fb.tube("shin_" + side, m["trousers"], [knee, (foot[0], foot[1] + 0.06, foot[2])], 0.06,
                             parent=node))
        parts.append(fb.box("shoe_" + side, m["frame"], (foot[0], foot[1] + 0.03, foot[2] + 0.05), (0.1, 0.07, 0.24),
                            parent=node, bevel=0.02))
    fb.bake_colors(fb.join("driver_mesh", parts))
    return node
