"""Tyres scrubbing over the ground: a 1 s seamless loop of fluttering noise.
Writes assets/audio/skid.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

scrub = fa.sox_samples("synth", 1.5, "whitenoise", "synth", "sine", "amod", 9, 70, "bandpass", 1800, "1.5q",
                       seconds=1.25, warmup=0.25)
fa.encode(fa.normalise(fa.crossfade_loop(scrub, fa.RATE), 0.7), fa.out_path(), quality=4)
