"""A splash into water, 1.2 s: a burst of hiss that closes down while bubbles rise.
Writes assets/audio/splash.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

hiss = fa.sox_samples("synth", 1.2, "whitenoise", "lowpass", 3000, "fade", "q", 0.03, 1.2, 1.0, seconds=1.2)
bubbles = fa.sox_samples("synth", 1.2, "sine", "300-900", "synth", "sine", "amod", 18, 0, "fade", "q", 0.1, 1.2, 0.9,
                         seconds=1.2)
thump = fa.sox_samples("synth", 0.3, "sine", "120-50", "fade", "q", 0.005, 0.3, 0.28, seconds=1.2)
t = np.arange(len(hiss)) / fa.RATE
mix = fa.normalise(hiss, 1.0) * np.exp(-t * 3.0) + 0.35 * bubbles + 0.6 * thump
fa.encode(fa.normalise(mix, 0.85), fa.out_path(), quality=4)
