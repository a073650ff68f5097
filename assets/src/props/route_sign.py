"""A route marker for the offroad tracks: a yellow board with a dark arrow pointing up (straight
on) on a post, the board's face toward -z (the driver coming along +z). Its foot is the origin;
the board's middle is 1.5 m up. Node "lod0" up close; "lod1" plainer for the distance."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import fmblend as fb

fb.reset()
post = fb.material("signpost", (0.30, 0.30, 0.32, 1), roughness=0.6, metallic=0.3)
board = fb.material("signboard", (1.0, 0.80, 0.10, 1), roughness=0.5)
mark = fb.material("signarrow", (0.10, 0.09, 0.08, 1), roughness=0.5)
root = fb.empty("routesign", (0, 0, 0))


def sign(suffix, bevel):
    parts = [fb.cylinder("post" + suffix, post, (0, 0.75, 0.04), 0.09, 1.5, vertices=8 if bevel else 4),
             fb.box("board" + suffix, board, (0, 1.5, 0), (1.1, 0.9, 0.06), bevel=bevel),
             # The arrow: a head over a shaft, standing just proud of the board's face.
             fb.box("shaft" + suffix, mark, (0, 1.33, -0.035), (0.2, 0.4, 0.02)),
             fb.box("headleft" + suffix, mark, (-0.13, 1.6, -0.036), (0.42, 0.14, 0.02), rot=(0, 0, 40)),
             fb.box("headright" + suffix, mark, (0.13, 1.6, -0.036), (0.42, 0.14, 0.02), rot=(0, 0, -40))]
    return fb.join("lod" + suffix, parts, parent=root)


sign("0", 0.03)
sign("1", 0.0)
fb.export(fb.output_path())
