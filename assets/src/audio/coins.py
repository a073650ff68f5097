"""Coins: two bright chimes, 0.5 s (the city loops it while the fare counts up).
Writes assets/audio/coins.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

t = np.arange(int(0.5 * fa.RATE)) / fa.RATE


def chime(freq, start):
    u = np.clip(t - start, 0, None)
    on = t >= start
    return on * np.exp(-u * 9) * (np.sin(2 * np.pi * freq * u) + 0.3 * np.sin(2 * np.pi * freq * 2.76 * u))


ring = fa.sox_samples("synth", 0.5, "pluck", 2637, "fade", "q", 0, 0.5, 0.3, seconds=0.5)
mix = chime(1318.5, 0.0) + chime(1760.0, 0.09) + 0.2 * ring
fa.encode(fa.normalise(mix, 0.8), fa.out_path(), quality=4)
