"""A broad, heavier man in a long shirt (pedestrians, passengers)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import fmblend as fb
import person

person.build(person.Build(height=0.97, shoulders=0.23, waist=0.21, depth=0.14,
                          skin=(0.5, 0.34, 0.23, 1), hair=(0.12, 0.1, 0.09, 1), trousers=(0.3, 0.26, 0.2, 1)),
             lambda u, v: (0.85, 0.85, 0.85, 1))
fb.export(fb.output_path(), animations=True)
