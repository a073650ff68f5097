"""A woman in a long tunic over loose trousers, her hair in a bun (the companion passenger,
pedestrians)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import fmblend as fb
import person

person.build(person.Build(height=0.95, shoulders=0.18, waist=0.16, depth=0.1, tunic=True, bun=True,
                          skin=(0.6, 0.42, 0.3, 1), trousers=(0.42, 0.16, 0.2, 1), shoes=(0.3, 0.12, 0.1, 1)),
             lambda u, v: (0.9, 0.88, 0.85, 1))
fb.export(fb.output_path(), animations=True)
