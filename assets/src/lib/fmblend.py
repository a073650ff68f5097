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
    if image is not None:
        tex = m.node_tree.nodes.new("ShaderNodeTexImage")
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


def assign_faces(obj, material_index, predicate):
    """Gives the faces whose centre (game axes) passes `predicate` another material slot."""
    for poly in obj.data.polygons:
        c = poly.center
        if predicate(-c.x, c.z, -c.y):
            poly.material_index = material_index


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
    if parent is not None:
        world = obj.matrix_world.copy()
        obj.parent = parent
        obj.matrix_world = world
    return obj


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
