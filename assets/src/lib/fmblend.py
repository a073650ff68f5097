"""Shared helpers for the model scripts: an empty scene, engine axes, bevelled parts, materials,
generated textures, armatures, clips and the glTF export.

The game's axes are x right, y up, z forward; Blender's are x, y, z up with the model's front
towards -y. Scripts give every position in the game's axes through `P` and never think about
Blender's, so a number in a script is the number the game's code sees on the node.

Run by tools/build-assets.sh as: blender -b --factory-startup --python SCRIPT -- OUT.glb
"""
import math
import sys

import bpy
import bmesh
from mathutils import Euler, Matrix, Quaternion, Vector


def P(x, y, z):
    """A point in the game's axes, as a Blender vector."""
    return Vector((-x, -z, y))


def S(x, y, z):
    """A size (width x, height y, depth z) in the game's axes, as Blender's per-axis size."""
    return Vector((x, z, y))


def output_path():
    argv = sys.argv
    if "--" not in argv or argv.index("--") + 1 >= len(argv):
        raise SystemExit("usage: blender -b --factory-startup --python SCRIPT -- OUT.glb")
    return argv[argv.index("--") + 1]


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 30
    return scene


# ---- materials and textures ------------------------------------------------------------------

_materials = {}


def material(name, rgba, roughness=0.7, metallic=0.0, image=None, emissive=False):
    """A principled material, reused by name. `image` (a Blender image) becomes its base texture."""
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = rgba
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    if emissive:
        bsdf.inputs["Emission"].default_value = rgba
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if rgba[3] < 1:  # see-through: exported as blended
        m.blend_method = "BLEND"
        bsdf.inputs["Alpha"].default_value = rgba[3]
    if image is not None:
        tex = m.node_tree.nodes.new("ShaderNodeTexImage")
        tex.name = "Image Texture"
        tex.image = image
        tex.interpolation = "Linear"
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    _materials[name] = m
    return m


def image(name, width, height, pixel):
    """A generated image packed into the file: pixel(u, v) -> (r, g, b, a) in 0..1, v = 0 on top."""
    img = bpy.data.images.new(name, width=width, height=height, alpha=True)
    px = []
    for row in range(height):
        v = 1.0 - (row + 0.5) / height  # Blender stores the bottom row first
        for col in range(width):
            px.extend(pixel((col + 0.5) / width, v))
    img.pixels = px
    img.pack()
    return img


# ---- parts -----------------------------------------------------------------------------------

def _object(name, mesh, parent):
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    if parent is not None:
        obj.parent = parent
    return obj


def empty(name, at=(0, 0, 0), parent=None):
    """A named node with no mesh (a seat, an alighting spot, a pivot), at `at` in its parent's axes."""
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    if parent is not None:
        obj.parent = parent
    obj.location = P(*at)
    return obj


def _finish(obj, mats, bevel, segments, smooth):
    for m in mats:
        obj.data.materials.append(m)
    if bevel > 0:
        mod = obj.modifiers.new("bevel", "BEVEL")
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = "ANGLE"
        mod.harden_normals = False
    if smooth:
        for poly in obj.data.polygons:
            poly.use_smooth = True
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(40)
    return obj


def box(name, mats, at, size, parent=None, bevel=0.0, segments=2, rot=(0, 0, 0)):
    """A box of `size` metres centred on `at`, edges rounded by `bevel` metres."""
    bm = bmesh.new()
    bm.loops.layers.uv.new("uv")
    bmesh.ops.create_cube(bm, size=1.0, calc_uvs=True)
    bmesh.ops.scale(bm, vec=S(*size), verts=bm.verts)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = _object(name, mesh, parent)
    obj.location = P(*at)
    obj.rotation_euler = game_euler(*rot)
    return _finish(obj, _list(mats), bevel, segments, bevel > 0)


def cylinder(name, mats, at, diameter, length, axis="y", parent=None, bevel=0.0, vertices=16, rot=(0, 0, 0)):
    """A cylinder along the game axis `axis`, centred on `at`."""
    bm = bmesh.new()
    bm.loops.layers.uv.new("uv")
    bmesh.ops.create_cone(bm, cap_ends=True, calc_uvs=True, segments=vertices, radius1=diameter / 2, radius2=diameter / 2,
                          depth=length)
    # Blender's cylinder runs along its z, the game's y.
    if axis == "x":
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.radians(90), 3, "Y"))
    elif axis == "z":
        bmesh.ops.rotate(bm, verts=bm.verts, matrix=Matrix.Rotation(math.radians(90), 3, "X"))
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = _object(name, mesh, parent)
    obj.location = P(*at)
    obj.rotation_euler = game_euler(*rot)
    _finish(obj, _list(mats), bevel, 2, True)
    return obj


def sphere(name, mats, at, size, parent=None, segments=12, rings=8):
    """An ellipsoid of `size` metres (x, y, z in the game's axes)."""
    bm = bmesh.new()
    bm.loops.layers.uv.new("uv")
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=0.5, calc_uvs=True)
    bmesh.ops.scale(bm, vec=S(*size), verts=bm.verts)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = _object(name, mesh, parent)
    obj.location = P(*at)
    return _finish(obj, _list(mats), 0, 0, True)


def game_euler(x, y, z):
    """Game Euler degrees (pitch x, yaw y, roll z) as a Blender rotation of the same turn."""
    # A turn about the game's x is about Blender's -x; about y (up) is about Blender's z; about z
    # (forward) is about Blender's -y. Mirrored axes also reverse the sense: x keeps, y and z flip.
    return Euler((math.radians(x), math.radians(z), -math.radians(y)), "XZY")


def tube(name, mats, points, radius, parent=None, sides=8, closed=False):
    """A round tube through `points` (game axes): frames, rails, posts, handlebars, mudguard arcs."""
    curve = bpy.data.curves.new(name, "CURVE")
    curve.dimensions = "3D"
    curve.bevel_depth = radius
    curve.bevel_resolution = max(0, sides // 4 - 1)
    curve.use_fill_caps = True
    spline = curve.splines.new("POLY")
    spline.points.add(len(points) - 1)
    for i, p in enumerate(points):
        v = P(*p)
        spline.points[i].co = (v.x, v.y, v.z, 1)
    spline.use_cyclic_u = closed
    obj = bpy.data.objects.new(name, curve)
    bpy.context.scene.collection.objects.link(obj)
    for o in bpy.context.selected_objects:
        o.select_set(False)
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    bpy.ops.object.convert(target="MESH")
    obj = bpy.context.view_layer.objects.active
    obj.name = name
    for m in _list(mats):
        obj.data.materials.append(m)
    for poly in obj.data.polygons:
        poly.use_smooth = True
    if parent is not None:
        obj.parent = parent
    return obj


def arc(center, radius, start_deg, end_deg, steps=10, plane="yz", x=0.0):
    """Points on an arc in the game's y-z plane (a mudguard over a wheel), angles from +z toward +y."""
    pts = []
    for i in range(steps + 1):
        a = math.radians(start_deg + (end_deg - start_deg) * i / steps)
        pts.append((x, center[1] + radius * math.sin(a), center[2] + radius * math.cos(a)))
    return pts


def tyre(name, rubber, hub, radius, width, parent=None, at=(0, 0, 0)):
    """A wheel: a rounded tyre and a hub, its axle along the game's x, centred on the node."""
    node = empty(name, at, parent)
    bpy.ops.mesh.primitive_torus_add(major_radius=radius - width * 0.5, minor_radius=width * 0.5,
                                     major_segments=20, minor_segments=8)
    t = bpy.context.view_layer.objects.active
    t.name = name + "_tyre"
    t.scale = (1, 1, 1)
    t.rotation_euler = (0, math.radians(90), 0)
    t.data.materials.append(rubber)
    for poly in t.data.polygons:
        poly.use_smooth = True
    h = cylinder(name + "_hub", hub, (0, 0, 0), radius * 1.15, width * 0.8, axis="x",
                 vertices=12)
    wheel = join(name + "_mesh", [t, h])
    bake_colors(wheel)
    wheel.parent = node
    wheel.location = (0, 0, 0)
    return node


def assign_faces(obj, material_index, predicate):
    """Gives the faces whose centre (game axes) passes `predicate` another material slot."""
    for poly in obj.data.polygons:
        c = poly.center
        if predicate(-c.x, c.z, -c.y):
            poly.material_index = material_index


def side_uv(obj, z0, z1, y0, y1):
    """Texture coordinates for a vehicle's paintwork: u along its length (z0 front .. z1 back), v up its
    side from y0 (the sill, at the texture's v = 0) to y1, so the body texture's band and panel lines
    run along the vehicle."""
    mesh = obj.data
    # One set of coordinates, this one: the file's first is what the game reads.
    while len(mesh.uv_layers) > 1:
        mesh.uv_layers.remove(mesh.uv_layers[-1])
    if not mesh.uv_layers:
        mesh.uv_layers.new(name="uv")
    mesh.uv_layers.active_index = 0
    uv = mesh.uv_layers[0].data
    world = obj.matrix_world
    for loop in mesh.loops:
        w = world @ mesh.vertices[loop.vertex_index].co
        gy, gz = w.z, -w.y
        u = (gz - z0) / (z1 - z0)
        v = (gy - y0) / (y1 - y0)
        uv[loop.index].uv = (u, 1.0 - v)  # Blender's v runs up, the file's down


def _list(mats):
    return mats if isinstance(mats, (list, tuple)) else [mats]


def join(name, objects, parent=None):
    """Merges parts into one mesh node (fewer draws), keeping their materials as slots."""
    for o in bpy.context.selected_objects:
        o.select_set(False)
    for o in objects:
        bpy.context.view_layer.objects.active = o
        for mod in list(o.modifiers):
            bpy.ops.object.modifier_apply(modifier=mod.name)
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.object.join()
    obj = objects[0]
    obj.name = name
    obj.data.name = name
    if obj.parent is None and parent is None:
        # A top node: its origin goes to the model's origin, so that nodes hung under it with
        # positions in the model's axes land where they are meant to.
        obj.data.transform(obj.matrix_world)
        obj.matrix_world = Matrix.Identity(4)
    if parent is not None:
        world = obj.matrix_world.copy()
        obj.parent = parent
        obj.matrix_world = world
    return obj


PALETTE = 16  # the palette texture's edge: up to 256 flat colours per model
_palette = {}
_palette_image = None


def _palette_material():
    global _palette_image
    if _palette_image is None:
        _palette_image = bpy.data.images.new("palette", width=PALETTE, height=PALETTE, alpha=True)
        m = material("plain", (1, 1, 1, 1), image=_palette_image)
        m.node_tree.nodes["Image Texture"].interpolation = "Closest"
    return _materials["plain"]


def _palette_uv(rgba):
    key = tuple(round(float(c), 4) for c in rgba)
    if key not in _palette:
        if len(_palette) >= PALETTE * PALETTE:
            raise SystemExit("more flat colours than the palette holds")
        _palette[key] = len(_palette)
    i = _palette[key]
    col, row = i % PALETTE, i // PALETTE  # row 0 on top, as the game reads the texture
    return ((col + 0.5) / PALETTE, 1.0 - (row + 0.5) / PALETTE)


def _write_palette():
    if _palette_image is None:
        return
    px = [0.0] * (PALETTE * PALETTE * 4)
    for rgba, i in _palette.items():
        col, row = i % PALETTE, i // PALETTE
        at = ((PALETTE - 1 - row) * PALETTE + col) * 4  # Blender stores the bottom row first
        px[at:at + 4] = list(rgba)
    _palette_image.pixels = px
    _palette_image.pack()


def bake_colors(obj, first=None):
    """Puts an object's flat material colours into one shared palette texture: each face samples
    its colour's texel, so a many-coloured part is one mesh with one material ("plain") and one
    draw in the game. Textured and glowing materials keep their own slots."""
    mesh = obj.data
    while len(mesh.uv_layers) > 1:
        mesh.uv_layers.remove(mesh.uv_layers[-1])
    if not mesh.uv_layers:
        mesh.uv_layers.new(name="uv")
    uv = mesh.uv_layers[0].data
    plain = _palette_material()
    keep = lambda mat: mat is not None and (mat == plain or _texture_of(mat) is not None or _glows(mat))
    slots = list(mesh.materials)
    kept = [mat for mat in slots if keep(mat) and mat != plain]
    # `first` (a kept material) leads: the game dresses the first part of a mesh.
    lead = [first] if first is not None and first in kept else []
    kept = lead + [mat for mat in kept if mat not in lead]
    old_index = [poly.material_index for poly in mesh.polygons]
    for poly in mesh.polygons:
        mat = slots[poly.material_index] if poly.material_index < len(slots) else None
        if mat is not None and keep(mat):
            continue
        rgba = (1, 1, 1, 1) if mat is None else tuple(
            mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value)
        at = _palette_uv(rgba)
        for li in poly.loop_indices:
            uv[li].uv = at
    # (Clearing the slots resets every face's index, so they are set again afterwards.)
    order = lead + [plain] + [mat for mat in kept if mat not in lead]
    mesh.materials.clear()
    for mat in order:
        mesh.materials.append(mat)
    for poly, i in zip(mesh.polygons, old_index):
        mat = slots[i] if i < len(slots) else None
        poly.material_index = order.index(mat) if mat in order else order.index(plain)
    return obj


def _texture_of(mat):
    if not mat.use_nodes:
        return None
    for n in mat.node_tree.nodes:
        if n.type == "TEX_IMAGE":
            return n
    return None


def _glows(mat):
    if not mat.use_nodes:
        return False
    e = mat.node_tree.nodes["Principled BSDF"].inputs["Emission Strength"].default_value
    c = mat.node_tree.nodes["Principled BSDF"].inputs["Emission"].default_value
    return e > 0 and (c[0] + c[1] + c[2]) > 0


def share_mesh(name, source, at, parent=None):
    """Another node showing `source`'s mesh (the file stores it once, the game draws them together)."""
    node = empty(name, at, parent)
    for child in source.children:
        copy = bpy.data.objects.new(child.name, child.data)
        bpy.context.scene.collection.objects.link(copy)
        copy.parent = node
        copy.matrix_parent_inverse = child.matrix_parent_inverse.copy()
        copy.location = child.location
        copy.rotation_euler = child.rotation_euler
    return node


# ---- skeletons and clips ---------------------------------------------------------------------

def armature(name, bones, parent=None):
    """An armature node with bones [(name, parent name or None, head, tail)] in the game's axes,
    relative to the armature. Bones become the skin's joints, named as given."""
    data = bpy.data.armatures.new(name)
    arm = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(arm)
    if parent is not None:
        arm.parent = parent
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    for bone_name, parent_name, head, tail in bones:
        b = data.edit_bones.new(bone_name)
        b.head = P(*head)
        b.tail = P(*tail)
        if parent_name:
            b.parent = data.edit_bones[parent_name]
            b.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return arm


def skin(obj, arm, weights):
    """Binds a mesh to an armature. weights(x, y, z) -> {bone name: weight} per vertex (game axes)."""
    groups = {}
    for v in obj.data.vertices:
        w = obj.matrix_world @ v.co
        for bone, value in weights(-w.x, w.z, -w.y).items():
            if value <= 0:
                continue
            if bone not in groups:
                groups[bone] = obj.vertex_groups.new(name=bone)
            groups[bone].add([v.index], value, "REPLACE")
    world = obj.matrix_world.copy()
    obj.parent = arm
    obj.matrix_world = world
    mod = obj.modifiers.new("skin", "ARMATURE")
    mod.object = arm
    return obj


def _segment_distance(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.dot(ab), 1e-9)))
    return (p - (a + ab * t)).length


def skin_parts(obj, arm, part_bones):
    """Binds a joined mesh to an armature. part_bones: {vertex group of a part: [bone names]}; each
    vertex of a part is shared among that part's bones by nearness to each bone (heads to tails),
    so limbs bend smoothly at their joints and a hand never follows a thigh it hangs beside."""
    bones = arm.data.bones
    groups = {}
    for v in obj.data.vertices:
        part = None
        for g in v.groups:
            name = obj.vertex_groups[g.group].name
            if name in part_bones:
                part = name
        if part is None:
            continue
        w = obj.matrix_world @ v.co
        near = []
        for bone in part_bones[part]:
            b = bones[bone]
            head = arm.matrix_world @ b.head_local
            tail = arm.matrix_world @ b.tail_local
            d = _segment_distance(w, head, tail)
            near.append((1.0 / (d ** 4 + 1e-5), bone))
        near.sort(reverse=True)
        near = near[:3]
        total = sum(x for x, _ in near)
        for x, bone in near:
            if x / total < 0.02:
                continue
            if bone not in groups:
                groups[bone] = obj.vertex_groups.new(name=bone) if bone not in obj.vertex_groups else obj.vertex_groups[bone]
            groups[bone].add([v.index], x / total, "REPLACE")
    for part in part_bones:
        if part in obj.vertex_groups and part not in groups:
            obj.vertex_groups.remove(obj.vertex_groups[part])
    world = obj.matrix_world.copy()
    obj.parent = arm
    obj.matrix_world = world
    mod = obj.modifiers.new("skin", "ARMATURE")
    mod.object = arm
    return obj


def mark_part(obj, name):
    """Puts every vertex of a part in a vertex group `name`, so that it can be told apart after joining."""
    g = obj.vertex_groups.new(name=name)
    g.add([v.index for v in obj.data.vertices], 1.0, "REPLACE")
    return obj


def wrap_uv(obj, around=2.0, per_metre=2.5, center=(0, 0, 0)):
    """Coordinates for a repeating cloth pattern: u around the body (`around` repeats a turn), v up it."""
    mesh = obj.data
    while len(mesh.uv_layers) > 1:
        mesh.uv_layers.remove(mesh.uv_layers[-1])
    if not mesh.uv_layers:
        mesh.uv_layers.new(name="uv")
    uv = mesh.uv_layers[0].data
    for loop in mesh.loops:
        w = obj.matrix_world @ mesh.vertices[loop.vertex_index].co
        gx, gy, gz = -w.x - center[0], w.z, -w.y - center[2]
        u = (math.atan2(gx, gz) / (2 * math.pi) + 0.5) * around
        uv[loop.index].uv = (u, gy * per_metre)


def clip(arm, name, frames, keys):
    """An animation clip on an armature, stored on its own NLA track so that it exports as its own
    animation. keys: {bone name: [(frame, (pitch, yaw, roll) game degrees)]}; bones rotate about
    their heads. `frames` is the clip's last frame (30 per second)."""
    arm.animation_data_create()
    action = bpy.data.actions.new(name)
    arm.animation_data.action = action
    for bone_name, track in keys.items():
        pb = arm.pose.bones[bone_name]
        pb.rotation_mode = "QUATERNION"
        rest = arm.data.bones[bone_name].matrix_local.to_3x3()
        for frame, euler in track:
            # A turn given in the armature's (game) axes, expressed in the bone's own rest axes.
            turn = game_euler(*euler).to_matrix()
            pb.rotation_quaternion = (rest.inverted() @ turn @ rest).to_quaternion()
            pb.keyframe_insert("rotation_quaternion", frame=frame, group=bone_name)
    action.frame_range = (0, frames)
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    strip = track.strips.new(name, 0, action)
    strip.action_frame_end = frames
    arm.animation_data.action = None
    for pb in arm.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
    return action


# ---- export ----------------------------------------------------------------------------------

def export(path, animations=False):
    _write_palette()
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_apply=True,
        export_yup=True,
        export_texcoords=True,
        export_normals=True,
        export_colors=False,
        export_materials="EXPORT",
        export_image_format="AUTO",
        export_cameras=False,
        export_lights=False,
        export_skins=animations,
        export_animations=animations,
        export_nla_strips=True,
        export_force_sampling=True,
        export_frame_step=1,
        export_def_bones=True,
        export_extras=False,
    )
