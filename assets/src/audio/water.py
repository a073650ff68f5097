"""Lapping water: a 2 s seamless loop of slow swells of filtered noise with a little gurgle.
Writes assets/audio/water.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

swell = fa.sox_samples("synth", 2.75, "brownnoise", "synth", "sine", "amod", 1, 40, "lowpass", 1200,
                       seconds=2.5, warmup=0.25)
gurgle = fa.sox_samples("synth", 2.75, "pinknoise", "bandpass", 500, "3q", "tremolo", 6, 80, seconds=2.5, warmup=0.25)
mix = 0.8 * fa.normalise(swell, 1.0) + 0.25 * fa.normalise(gurgle, 1.0)
fa.encode(fa.normalise(fa.crossfade_loop(mix, 2 * fa.RATE), 0.6), fa.out_path(), quality=4)
