"""The city auto-rickshaw: a rounded three-wheeler with a narrow nose over one front wheel
(headlamp, mudguard, handlebar behind the windscreen), a tub body behind on two wheels, a bench
seat across the back, and a canvas canopy over driver and passengers, open at the sides. The
driver sits in front with his hands on the grips.

Fits the game's physics: chassis box 1.3 x 1.3 x 2.6 m centred 1.0 m up; wheels of 0.2 m radius,
the front one at z 1.0, the rear pair at z -0.9, 1.15 m apart. Seated passengers' feet rest at
seat1 / seat2 (x -+0.28, y 0.45, z -0.6) with the bench and backrest where their hips and backs come
(leaning back 19 degrees) and the canopy clear above their heads.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import fmblend as fb
import rickshaw

fb.reset()
m = rickshaw.materials()

# The paintwork: the tub, the nose tapering over the front wheel, the dash under the windscreen.
# The tub's rounding shows all round from the chase camera; the dash's lower edges hide in the tub.
tub = fb.box("tub", m["paint"], (0, 0.62, -0.45), (1.3, 0.56, 1.65), bevel=0.22, segments=3)
nose = fb.box("nose", m["paint"], (0, 0.8, 0.9), (0.72, 0.62, 0.7), bevel=0.2, segments=3, rot=(-8, 0, 0))
dash = rickshaw.round_box("dash", m["paint"], (0, 1.0, 0.55), (1.1, 0.3, 0.22), 0.08, segments=2)
body = fb.join("body", [tub, nose, dash])

# Trim (the variant's colour): the canvas canopy, its rear panel, the front mudguard, a rub strip.
trim = [
    fb.box("roof", m["trim"], (0, 2.0, -0.3), (1.36, 0.14, 2.0), bevel=0.06, segments=2),
    fb.box("rearcanvas", m["trim"], (0, 1.45, -1.24), (1.3, 1.06, 0.05), bevel=0.02, segments=1),
    fb.tube("guard_front", m["trim"], fb.arc((0, 0.2, 1.0), 0.27, -30, 150, 8), 0.05),
    fb.tube("strip", m["trim"], [(-0.66, 0.7, 0.3), (-0.66, 0.7, -1.2), (0.66, 0.7, -1.2), (0.66, 0.7, 0.3)], 0.025),
]
body = fb.join("body", [body] + trim)
fb.side_uv(body, 1.25, -1.3, 0.35, 1.2)

# What does not move, one mesh: windscreen frame and glass, canopy bars, bench and backrest, the
# driver's seat, lamps, the fork, the floor.
chassis = [
    fb.tube("screenframe", m["chrome"], [(-0.55, 1.12, 0.62), (-0.58, 1.93, 0.5), (0.58, 1.93, 0.5), (0.55, 1.12, 0.62)],
            0.02),
    fb.box("windscreen", m["glass"], (0, 1.5, 0.56), (1.1, 0.74, 0.02), rot=(-8, 0, 0)),
    fb.tube("fork", m["frame"], [(0, 0.2, 1.0), (0, 0.55, 0.92)], 0.03),
    fb.box("floor", m["frame"], (0, 0.4, -0.3), (1.16, 0.04, 1.9)),
    fb.box("bench", m["seat"], (0, 0.79, -0.75), (1.2, 0.12, 0.5), bevel=0.05, segments=1),
    rickshaw.round_box("backrest", m["seat"], (0, 1.15, -1.0), (1.2, 0.5, 0.1), 0.04, segments=2, rot=(-19, 0, 0)),
    fb.box("driverseat", m["seat"], (0, 0.92, 0.2), (0.6, 0.12, 0.4), bevel=0.045, segments=1),
    fb.cylinder("headlamp", m["lamp"], (0, 0.98, 1.27), 0.16, 0.06, axis="z", vertices=10, rot=(-8, 0, 0)),
    fb.cylinder("lampring", m["chrome"], (0, 0.98, 1.24), 0.19, 0.05, axis="z", vertices=10, rot=(-8, 0, 0)),
    fb.box("rearwindow", m["window"], (0, 1.58, -1.27), (0.72, 0.3, 0.02)),
    *rickshaw.number_plate((0, 0.6, -1.3), m),
    fb.box("tail_left", m["taillamp"], (-0.5, 0.75, -1.29), (0.12, 0.08, 0.03)),
    fb.box("tail_right", m["taillamp"], (0.5, 0.75, -1.29), (0.12, 0.08, 0.03)),
]
for x in (-0.64, 0.64):
    chassis.append(fb.tube("bar", m["frame"], [(x, 0.85, -1.2), (x, 1.95, -1.2)], 0.02, sides=4))
    chassis.append(fb.tube("bar", m["frame"], [(x, 0.9, 0.45), (x * 0.95, 1.95, 0.45)], 0.02, sides=4))
fb.bake_colors(fb.join("chassis", chassis, parent=body))

rickshaw.wheels(body, m, 0.2, 1.0, -0.9, 1.15, width=0.13)
rickshaw.handlebar(body, m, (0, 1.15, 0.68), 0.6, 25)
rickshaw.driver(body, m, (0, 1.0, 0.2), (-0.28, 1.19, 0.64), (0.28, 1.19, 0.64), 0.5, 0.42)

fb.empty("seat1", (-0.28, 0.45, -0.6), body)
fb.empty("seat2", (0.28, 0.45, -0.6), body)
fb.export(fb.output_path())
