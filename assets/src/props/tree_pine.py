"""A pine for the offroad hills, about 7 m tall: a straight trunk with three stacked cones of
needles. Node "lod0" up close; "lod1" one cone and a square trunk for the distance."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import bmesh
import bpy
import fmblend as fb


def cone(name, mat, base_y, height, radius, sides):
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=sides, radius1=radius, radius2=0.0, depth=height)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = fb.P(0, base_y + height / 2, 0)
    obj.data.materials.append(mat)
    return obj


fb.reset()
bark = fb.material("bark", (0.33, 0.23, 0.15, 1), roughness=0.9)
needles = fb.material("needles", (0.13, 0.32, 0.17, 1), roughness=0.8)
root = fb.empty("pine", (0, 0, 0))

near = [cone("trunk", bark, 0, 2.2, 0.2, 6),
        cone("low", needles, 1.2, 3.0, 1.9, 9),
        cone("middle", needles, 2.8, 2.6, 1.5, 9),
        cone("top", needles, 4.3, 2.6, 1.05, 8)]
fb.join("lod0", near, parent=root)

far = [cone("trunkfar", bark, 0, 2.0, 0.2, 4), cone("crownfar", needles, 1.2, 5.8, 1.9, 6)]
fb.join("lod1", far, parent=root)
fb.export(fb.output_path())
