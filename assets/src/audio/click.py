"""A short UI tick, 0.06 s. Writes assets/audio/click.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

tick = fa.sox_samples("synth", 0.06, "sine", 1800, "synth", "whitenoise", "mix", "fade", "q", 0.001, 0.06, 0.055,
                      seconds=0.06)
t = np.arange(len(tick)) / fa.RATE
fa.encode(fa.normalise(tick * np.exp(-t * 80), 0.7), fa.out_path(), quality=4)
