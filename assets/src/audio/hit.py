"""A pedestrian knocked over, 0.6 s: a dull body thud and a scuff of cloth, softer than a crash.
Writes assets/audio/hit.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

thud = fa.sox_samples("synth", 0.35, "sine", "140-55", "fade", "q", 0.003, 0.35, 0.3, seconds=0.6)
scuff = fa.sox_samples("synth", 0.6, "brownnoise", "lowpass", 900, "fade", "q", 0.01, 0.6, 0.5, seconds=0.6)
t = np.arange(len(thud)) / fa.RATE
mix = thud + 0.5 * fa.normalise(scuff, 1.0) * np.exp(-t * 7)
fa.encode(fa.normalise(mix, 0.85), fa.out_path(), quality=4)
