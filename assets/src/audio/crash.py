"""A crash, 0.8 s: a deep thump under rattling sheet metal and a clank.
Writes assets/audio/crash.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

thump = fa.sox_samples("synth", 0.5, "sine", "90-35", "fade", "q", 0.002, 0.5, 0.45, seconds=0.8)
rattle = fa.sox_samples("synth", 0.8, "whitenoise", "synth", "square", "amod", 27, 50, "bandpass", 2200, "1q",
                        seconds=0.8)
clank = fa.sox_samples("synth", 0.8, "pluck", 587, "pluck", "mix", 831, "pluck", "mix", 1243, seconds=0.8)
t = np.arange(len(rattle)) / fa.RATE
mix = 1.0 * thump + 0.5 * fa.normalise(rattle, 1.0) * np.exp(-t * 6) + 0.3 * fa.normalise(clank, 1.0) * np.exp(-t * 5)
fa.encode(fa.normalise(mix, 0.9), fa.out_path(), quality=4)
