"""A brake's squeal over tyre grit: a 1 s seamless loop (the kit fades it with the brake).
Writes assets/audio/brake.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

squeal = fa.sox_samples("synth", 1.5, "sine", 2300, "synth", "sine", "fmod", 7, "synth", "sine", "amod", 3, 60,
                        seconds=1.25, warmup=0.25)
grit = fa.sox_samples("synth", 1.5, "pinknoise", "highpass", 1500, "lowpass", 5000, seconds=1.25, warmup=0.25)
mix = 0.45 * squeal + 0.35 * fa.normalise(grit, 1.0)
fa.encode(fa.normalise(fa.crossfade_loop(mix, fa.RATE), 0.7), fa.out_path(), quality=4)
