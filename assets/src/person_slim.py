"""A slim man in a shirt and trousers (the first passenger, pedestrians)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
import fmblend as fb
import person

person.build(person.Build(height=1.0, shoulders=0.2, waist=0.16, depth=0.1,
                          skin=(0.62, 0.44, 0.31, 1), trousers=(0.2, 0.22, 0.3, 1)),
             lambda u, v: (0.9, 0.9, 0.92, 1))
fb.export(fb.output_path(), animations=True)
