"""The offroad motorcycle rickshaw: a motorcycle's narrow front (one wheel on a raked fork, handlebar,
headlamp, mudguard, tank and saddle) pulling a rounded passenger cabin on two wheels (bench seat,
backrest, canopy on four posts). The driver sits on the saddle, hands on the grips.

Fits the game's physics: chassis box 1.2 x 1.2 x 2.5 m centred 1.15 m up; wheels of 0.3 m radius,
the front one at z 1.1, the rear pair at z -0.85, 1.2 m apart. The passengers' feet rest at
seat1 / seat2 (x -+0.28, y 0.62, z -0.55), with the bench and backrest where their hips and backs
come (leaning back 19 degrees) and the canopy clear above their heads.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import fmblend as fb
import rickshaw

fb.reset()
m = rickshaw.materials()

# The paintwork, one node the game repaints: leg shield and tank in front, the cabin's tub behind.
# The cabin's rounding is what the chase camera sees most of, down to the tub's lower edges against
# the ground; tank and cowl sit behind the driver.
tub = fb.box("tub", m["paint"], (0, 0.78, -0.6), (1.28, 0.5, 1.3), bevel=0.16, segments=3)
back = rickshaw.round_box("backpanel", m["paint"], (0, 1.18, -1.2), (1.28, 0.42, 0.12), 0.05)
tank = rickshaw.round_box("tank", m["paint"], (0, 0.98, 0.52), (0.34, 0.24, 0.5), 0.11, segments=2)
cowl = rickshaw.round_box("cowl", m["paint"], (0, 0.92, 0.92), (0.3, 0.42, 0.14), 0.06, segments=2, rot=(-20, 0, 0))
body = fb.join("body", [tub, back, tank, cowl])

# Trim (the variant's colour): mudguards over the three wheels, the tub's rim, the canopy's edge.
# (Eight steps bend an arc within 7 mm of round, where fewer show their corners in the garage; the
# front one is thin enough to be square in section.)
trim = [fb.tube("guard_front", m["trim"], fb.arc((0, 0.3, 1.1), 0.38, -40, 140, 8), 0.03, sides=4)]
for x in (-0.6, 0.6):
    trim.append(fb.tube("guard", m["trim"], fb.arc((0, 0.3, -0.85), 0.37, -10, 170, 8, x=x), 0.05))
trim.append(fb.tube("rim", m["trim"], [(-0.66, 1.06, 0.02), (-0.66, 1.06, -1.22), (0.66, 1.06, -1.22),
                                         (0.66, 1.06, 0.02)], 0.03))
trim.append(fb.tube("canopyedge", m["trim"], [(-0.69, 2.14, 0.15), (0.69, 2.14, 0.15)], 0.03))
body = fb.join("body", [body] + trim)
fb.side_uv(body, 1.1, -1.3, 0.5, 1.2)  # the band along the tub's upper side

# Everything else that does not move, in one mesh of vertex colours (one draw) plus the lamps:
# fork, spine, pegs, engine, exhaust, canopy posts, bench, backrest, saddle, canopy roof.
chassis = [
    fb.tube("fork", m["frame"], [(0, 0.3, 1.1), (0, 1.12, 0.88)], 0.03),
    fb.tube("spine", m["frame"], [(0, 1.05, 0.9), (0, 0.7, 0.45), (0, 0.58, 0.05)], 0.04, sides=4),  # under the tank
    fb.tube("pegs", m["frame"], [(-0.24, 0.45, 0.55), (0.24, 0.45, 0.55)], 0.02, sides=4),
    fb.box("engine", m["frame"], (0, 0.55, 0.42), (0.3, 0.28, 0.4)),  # black, in the shadow of the tank
    fb.tube("exhaust", m["chrome"], [(0.18, 0.45, 0.45), (0.3, 0.4, 0.1), (0.34, 0.42, -0.4)], 0.035),
    # Bench and backrest where a seated passenger's hips and back come (leaning back 19 degrees).
    fb.box("bench", m["seat"], (0, 0.96, -0.7), (1.12, 0.12, 0.5), bevel=0.05, segments=1),
    rickshaw.round_box("backrest", m["seat"], (0, 1.32, -0.95), (1.12, 0.5, 0.1), 0.04, segments=2, rot=(-19, 0, 0)),
    fb.box("saddle", m["seat"], (0, 1.1, 0.22), (0.3, 0.1, 0.42), bevel=0.045, segments=1),
    # The canopy: a rounded roof well above a seated passenger's head (about 1.95 m).
    fb.box("roof", m["canopy"], (0, 2.2, -0.6), (1.38, 0.12, 1.5), bevel=0.05, segments=2),
    fb.cylinder("headlamp", m["lamp"], (0, 1.0, 1.07), 0.17, 0.08, axis="z", vertices=8),
    fb.cylinder("lampring", m["chrome"], (0, 1.0, 1.03), 0.2, 0.06, axis="z", vertices=8),
    *rickshaw.number_plate((0, 0.75, -1.27), m),
    fb.box("tail_left", m["taillamp"], (-0.5, 0.9, -1.26), (0.12, 0.08, 0.03)),
    fb.box("tail_right", m["taillamp"], (0.5, 0.9, -1.26), (0.12, 0.08, 0.03)),
]
for x in (-0.62, 0.62):
    for z in (-1.2, 0.0):
        chassis.append(fb.tube("post", m["frame"], [(x, 1.05, z), (x, 2.15, z * 0.96)], 0.022, sides=4))
fb.bake_colors(fb.join("chassis", chassis, parent=body))

rickshaw.wheels(body, m, 0.3, 1.1, -0.85, 1.2)
rickshaw.handlebar(body, m, (0, 1.16, 0.9), 0.66, 20)
# Grips in the vehicle's axes: the bar's ends, 0.33 m out, a little behind the column's top.
rickshaw.driver(body, m, (0, 1.2, 0.22), (-0.31, 1.2, 0.86), (0.31, 1.2, 0.86), 0.56, 0.45)

fb.empty("seat1", (-0.28, 0.62, -0.55), body)
fb.empty("seat2", (0.28, 0.62, -0.55), body)
fb.export(fb.output_path())
