"""Wind past the cab: a 1 s seamless loop of soft, low rushing noise.
Writes assets/audio/wind.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

rush = fa.sox_samples("synth", 1.5, "pinknoise", "lowpass", 600, "lowpass", 900, seconds=1.25, warmup=0.25)
fa.encode(fa.normalise(fa.crossfade_loop(rush, fa.RATE), 0.6), fa.out_path(), quality=4)
