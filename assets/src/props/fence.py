"""A stretch of farm fence, 3 m long: two weathered posts (at x = 0 and x = 3) and two rails between
them. Laid end to end along a track they make a fence. Node "lod0" bevelled up close; "lod1" plain."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import fmblend as fb

fb.reset()
wood = fb.material("fencewood", (0.45, 0.34, 0.22, 1), roughness=0.9)
root = fb.empty("fence", (0, 0, 0))


def stretch(suffix, bevel):
    parts = [fb.box("post" + suffix, wood, (0, 0.55, 0), (0.14, 1.3, 0.14), bevel=bevel),
             fb.box("postend" + suffix, wood, (3, 0.55, 0), (0.14, 1.3, 0.14), bevel=bevel),
             fb.box("railtop" + suffix, wood, (1.5, 0.95, 0.09), (3.1, 0.1, 0.05), bevel=bevel),
             fb.box("raillow" + suffix, wood, (1.5, 0.5, 0.09), (3.1, 0.1, 0.05), bevel=bevel)]
    return fb.join("lod" + suffix, parts, parent=root)


stretch("0", 0.02)
stretch("1", 0.0)
fb.export(fb.output_path())
