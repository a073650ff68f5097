"""A low bush, about 1.3 m high and 2 m across: three faceted clumps of leaves. Node "lod0" up
close; "lod1" one clump for the distance."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import bmesh
import bpy
import fmblend as fb


def clump(name, mat, at, size, subdivisions):
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdivisions, radius=0.5)
    bmesh.ops.scale(bm, vec=fb.S(*size), verts=bm.verts)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = fb.P(*at)
    obj.data.materials.append(mat)
    return obj


fb.reset()
dark = fb.material("bushdark", (0.20, 0.38, 0.13, 1), roughness=0.85)
light = fb.material("bushlight", (0.33, 0.50, 0.18, 1), roughness=0.85)
root = fb.empty("bush", (0, 0, 0))
near = [clump("middle", dark, (0, 0.55, 0), (1.6, 1.3, 1.5), 1),
        clump("left", light, (-0.7, 0.4, 0.3), (1.1, 0.9, 1.0), 1),
        clump("right", dark, (0.6, 0.4, -0.35), (1.0, 0.85, 1.1), 1)]
fb.join("lod0", near, parent=root)
fb.join("lod1", [clump("far", dark, (0, 0.5, 0), (2.0, 1.2, 1.7), 0)], parent=root)
fb.export(fb.output_path())
