"""A traffic car's horn, 0.7 s: two reedy tones a major third apart, as a car's twin horn.
Writes assets/audio/horn.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

horn = fa.sox_samples("synth", 0.7, "square", 415, "square", "mix", 523, "gain", -12, "lowpass", 2500, "overdrive", 8,
                      "fade", "q", 0.02, 0.7, 0.08, seconds=0.7)
fa.encode(fa.normalise(horn, 0.6), fa.out_path(), quality=4)
