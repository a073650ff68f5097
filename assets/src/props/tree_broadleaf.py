"""A broadleaf tree for the offroad hills, about 6 m tall: a tapering trunk under a crown of three
faceted leaf clumps in two greens. Node "lod0" is the tree up close; "lod1" the same outline in a
fifth of the triangles, for the distance."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import bmesh
import bpy
import fmblend as fb


def clump(name, mats, at, size, subdivisions):
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdivisions, radius=0.5)
    bmesh.ops.scale(bm, vec=fb.S(*size), verts=bm.verts)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = fb.P(*at)
    for m in mats:
        obj.data.materials.append(m)
    return obj


def trunk(name, bark, sides):
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=sides, radius1=0.22, radius2=0.12, depth=3.0)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = fb.P(0, 1.5, 0)
    obj.data.materials.append(bark)
    return obj


fb.reset()
bark = fb.material("bark", (0.36, 0.25, 0.16, 1), roughness=0.9)
leaves = fb.material("leaves", (0.24, 0.46, 0.16, 1), roughness=0.8)
light = fb.material("leaveslight", (0.36, 0.56, 0.20, 1), roughness=0.8)
root = fb.empty("tree", (0, 0, 0))

near = [trunk("trunk", bark, 7),
        clump("crown", [leaves], (0, 4.2, 0), (3.6, 2.8, 3.4), 1),
        clump("crownleft", [light], (-0.9, 3.5, 0.4), (2.2, 1.9, 2.2), 1),
        clump("crownright", [leaves], (0.9, 3.7, -0.5), (2.3, 2.0, 2.1), 1)]
fb.join("lod0", near, parent=root)

far = [trunk("trunkfar", bark, 4), clump("crownfar", [leaves], (0, 4.0, 0), (3.8, 3.2, 3.6), 0)]
fb.join("lod1", far, parent=root)
fb.export(fb.output_path())
