"""A weathered boulder about 1.6 m across and 1 m high: a lumpy faceted stone, bedded a little into
the ground (its base lies 0.2 m below the origin). Node "lod0" up close; "lod1" a coarser lump."""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import bmesh
import bpy
import fmblend as fb
from mathutils import Vector


def lump(name, mat, subdivisions, seed):
    rng = random.Random(seed)
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdivisions, radius=0.5)
    for v in bm.verts:
        v.co *= 0.8 + 0.35 * rng.random()
    bmesh.ops.scale(bm, vec=fb.S(1.7, 1.2, 1.4), verts=bm.verts)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = fb.P(0, 0.4, 0)
    obj.data.materials.append(mat)
    return obj


fb.reset()
stone = fb.material("stone", (0.50, 0.48, 0.45, 1), roughness=0.95)
root = fb.empty("rock", (0, 0, 0))
fb.join("lod0", [lump("near", stone, 2, 7)], parent=root)
fb.join("lod1", [lump("far", stone, 1, 7)], parent=root)
fb.export(fb.output_path())
